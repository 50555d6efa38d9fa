#include "sales/SaleGathering.h"

#include "shell/Errors.h"

#include <QSqlQuery>
#include <cmath>

namespace {
using K = TFieldKind;

// Amounts are held as currency: whole ten-thousandths, so that a bill paid in full balances
// to exactly 0.
qint64 Currency(const QVariant& v) { return v.isNull() ? 0 : std::llround(v.toDouble() * 10000); }
QVariant FromCurrency(qint64 v) { return QVariant(double(v) / 10000); }
} // namespace

TSaleGathering::TSaleGathering(TDatabase* db, QObject* parent)
    : TQzClientDataSet(parent), m_db(db) {
    BillIdFld = AddFieldDef(K::Integer, QStringLiteral("Id"), QStringLiteral("BillId"), true, 0);
    CodeFld = AddFieldDef(K::WideString, QStringLiteral("Code"), QStringLiteral("编号"), true, 20);
    BizDateFld =
        AddFieldDef(K::DateTime, QStringLiteral("BizDate"), QStringLiteral("日期"), true, 0);
    HouseIdFld = AddFieldDef(K::Integer, QStringLiteral("HouseId"), QString(), false, 0);
    HouseNameFld =
        AddFieldDef(K::WideString, QStringLiteral("HouseName"), QStringLiteral("部门"), true, 50);
    ClientIdFld = AddFieldDef(K::Integer, QStringLiteral("ClientId"), QString(), false, 0);
    ClientNameFld = AddFieldDef(K::WideString, QStringLiteral("ClientName"),
                                QStringLiteral("客户名称"), true, 50);
    SalemanIdFld = AddFieldDef(K::Integer, QStringLiteral("SalemanId"), QString(), false, 0);
    SalemanNameFld = AddFieldDef(K::WideString, QStringLiteral("SalemanName"),
                                 QStringLiteral("销售员"), true, 30);
    TypeIdFld = AddFieldDef(K::Integer, QStringLiteral("TypeId"), QString(), false, 0);
    TypeNameFld =
        AddFieldDef(K::WideString, QStringLiteral("TypeName"), QStringLiteral("类别"), true, 20);
    NoteFld = AddFieldDef(K::WideString, QStringLiteral("Note"), QStringLiteral("备注"), true, 50);
    TotalFundFld =
        AddFieldDef(K::Currency, QStringLiteral("TotalFund"), QStringLiteral("金额"), true, 0);
    PaymentFundFld =
        AddFieldDef(K::Currency, QStringLiteral("PaymentFund"), QStringLiteral("收款"), true, 0);
    DiscountFundFld =
        AddFieldDef(K::Currency, QStringLiteral("DiscountFund"), QStringLiteral("折扣"), true, 0);
    BalanceFundFld =
        AddFieldDef(K::Currency, QStringLiteral("BalanceFund"), QStringLiteral("结余"), true, 0);
    CreateDataSet();
}

TDatabase& TSaleGathering::Db() const {
    TDatabase* db = m_db ? m_db : Database;
    if (!db) {
        throw EQzError(QStringLiteral("数据库尚未连接."));
    }
    return *db;
}

void TSaleGathering::Calculate(TSaleWhere& w) {
    w.ApplyEdit();
    TDatabase& db = Db();
    QString master;
    TCustomWhere::AddDateFrom(master, db, QStringLiteral("m.BizDate"), w.BeginDateFld);
    TCustomWhere::AddDateTo(master, db, QStringLiteral("m.BizDate"), w.EndDateFld);
    TCustomWhere::AddKey(master, QStringLiteral("m.ClientId"), w.ClientIdFld);
    TCustomWhere::AddKey(master, QStringLiteral("m.HouseId"), w.HouseIdFld);
    TCustomWhere::AddKey(master, QStringLiteral("m.SalemanId"), w.SalemanIdFld);
    TCustomWhere::AddKey(master, QStringLiteral("m.TypeId"), w.TypeIdFld);
    const QString goods = SaleGoodsConditions(w.WareIdFld, w.WareClassIdFld, w.WareCodeXFld,
                                              w.WareLookIdXFld, w.WareNameXFld);
    // a bill without lines is never listed; with goods criteria, only bills with such a line
    const QString lines =
        goods.isEmpty()
            ? QStringLiteral("exists (select 1 from saledl d where d.MastId=m.Id)")
            : QStringLiteral("exists (select 1 from saledl d inner join ware w on w.Id=d.WareId "
                             "left join wareclass a on a.Id=w.ClassId where d.MastId=m.Id%1)")
                  .arg(goods);
    // receipt lines name the delivery by its bill number
    QSqlQuery q = db.Query(
        QStringLiteral(
            "select m.Id, m.Code, m.BizDate, m.HouseId, m.ClientId, m.SalemanId, m.TypeId, "
            "t.Sign*m.TotalFund as TotalFund, m.[Note], t.Name as TypeName, h.Name as HouseName, "
            "c.Name as ClientName, e.Name as SalemanName, r.PayFund, r.DisFund "
            "from sale m left join saletype t on m.TypeId=t.Id "
            "left join warehouse h on h.Id=m.HouseId left join client c on c.Id=m.ClientId "
            "left join employee e on e.Id=m.SalemanId "
            "left join (select d.SaleCode, sum(rm.Sign*d.dlPayFund) as PayFund, "
            "sum(rm.Sign*d.dlDisFund) as DisFund from receiptdl d inner join receipt rm "
            "on d.MastId=rm.Id group by d.SaleCode) r on r.SaleCode=m.Code "
            "where %1%2 order by m.Id")
            .arg(lines, master));
    QVector<QVector<QVariant>> rows;
    while (q.next()) {
        const qint64 total = Currency(q.value(7));
        const qint64 paid = Currency(q.value(13));
        const qint64 discount = Currency(q.value(14));
        rows.append({q.value(0), q.value(1), q.value(2), q.value(3), q.value(10), q.value(4),
                     q.value(11), q.value(5), q.value(12), q.value(6), q.value(9), q.value(8),
                     q.value(7).isNull() ? QVariant() : FromCurrency(total),
                     q.value(13).isNull() ? QVariant() : FromCurrency(paid),
                     q.value(14).isNull() ? QVariant() : FromCurrency(discount),
                     FromCurrency(total - paid - discount)});
    }
    LoadRows(std::move(rows));
    First();
}

void TSaleGathering::OnlyOpen() {
    SetFilter(QStringLiteral("%1 <> 0").arg(BalanceFundFld->FieldName()));
    SetFiltered(true);
}
