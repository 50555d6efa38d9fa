/*
 * Lists every delivery bill that has lines, with its signed total, the payments and discounts its
 * receipts carry, and the balance left on it. The constructor declares the fields, and Calculate
 * must run before rows exist. Calculate builds one SQL statement from the TSaleWhere criteria and
 * joins each bill to its receipt lines summed per bill code. It copies each result row into the
 * fields and works out the balance in whole ten-thousandths. OnlyOpen then filters the loaded rows
 * down to bills whose balance is not 0.
 */
#include "sales/SaleGathering.h"

#include "core/Errors.h"
#include "data/StampFields.h"
#include "sales/KindConverter.h"

#include <QSqlQuery>
#include <cmath>

namespace {
using K = TFieldKind;

// Amounts are held as currency: whole ten-thousandths, so that a bill paid in full balances
// to exactly 0.
qint64 Currency(const QVariant& v) {
    // A Null amount counts as 0, so a bill with no receipts subtracts nothing. Rounding goes to
    // the nearest unit, so 12.5 becomes 125000 even when the double product lands slightly below
    // it.
    return v.isNull() ? 0 : std::llround(v.toDouble() * 10000);
}
QVariant FromCurrency(qint64 v) {
    // This is the inverse of Currency: 125000 becomes 12.5, exact to double precision.
    return QVariant(double(v) / 10000);
}
} // namespace

// Calculate writes result columns by field index through kFieldOf, so inserting or reordering
// these declarations moves the column each field receives.
TSaleGathering::TSaleGathering(TDatabase* db, QObject* parent)
    : TQzClientDataSet(parent), m_db(db) {
    BillIdFld = AddFieldDef(K::Integer, QStringLiteral("Id"), QStringLiteral("BillId"), true, 0);
    CodeFld = AddFieldDef(K::WideString, QStringLiteral("Code"), QStringLiteral("编号"), true, 20);
    BizDateFld =
        AddFieldDef(K::DateTime, QStringLiteral("BizDate"), QStringLiteral("日期"), true, 0);
    AddKeyNameDefs(*this, HouseIdFld, HouseNameFld, QStringLiteral("House"), 50,
                   QStringLiteral("部门"));
    AddKeyNameDefs(*this, ClientIdFld, ClientNameFld, QStringLiteral("Client"), 50,
                   QStringLiteral("客户名称"));
    AddKeyNameDefs(*this, SalemanIdFld, SalemanNameFld, QStringLiteral("Saleman"), 30,
                   QStringLiteral("销售员"));
    AddKeyNameDefs(*this, TypeIdFld, TypeNameFld, QStringLiteral("Type"), 20,
                   QStringLiteral("类别"));
    NoteFld = AddFieldDef(K::WideString, QStringLiteral("Note"), QStringLiteral("备注"), true, 50);
    TotalFundFld =
        AddFieldDef(K::Currency, QStringLiteral("TotalFund"), QStringLiteral("金额"), true, 0);
    PaymentFundFld =
        AddFieldDef(K::Currency, QStringLiteral("PaymentFund"), QStringLiteral("收款"), true, 0);
    DiscountFundFld =
        AddFieldDef(K::Currency, QStringLiteral("DiscountFund"), QStringLiteral("折扣"), true, 0);
    BalanceFundFld =
        AddFieldDef(K::Currency, QStringLiteral("BalanceFund"), QStringLiteral("结余"), true, 0);
    // The dataset is created only after every field definition has been added.
    CreateDataSet();
}

TDatabase& TSaleGathering::Db() const {
    return SessionOf(m_db);
}

// The WHERE clause is the lines condition followed by the master criteria. Each master criterion
// is appended as " and ...", so the lines condition must come first and must always be present.
void TSaleGathering::Calculate(TSaleWhere& w) {
    w.ApplyEdit();
    TDatabase& db = Db();
    const QString master = CriteriaConditions(w, db, kSaleCriteria);
    const QString goods = SaleGoodsConditions(w, db);
    // a bill without lines is never listed; with goods criteria, only bills with such a line
    const QString lines =
        goods.isEmpty()
            ? QStringLiteral("exists (select 1 from saledl d where d.MastId=m.Id)")
            : QStringLiteral("exists (select 1 from saledl d inner join ware w on w.Id=d.WareId%1 "
                             "where d.MastId=m.Id%2)")
                  .arg(CategoryJoin(w.WareClassIdFld), goods);
    // receipt lines name the delivery by its bill number; for one client only that client's
    // deliveries are summed (the whole receipt table is far more than one client's share)
    const QString receiptsOf =
        w.ClientIdFld->IsNull()
            ? QString()
            : QStringLiteral(" where d.SaleCode in (select s.Code from sale s where s.ClientId=%1)")
                  .arg(w.ClientIdFld->AsInteger());
    // The receipt derived table is grouped per SaleCode, so each bill joins at most one row. The
    // left join keeps bills without receipts, whose PayFund and DisFund come back Null.
    // Multiplying by Sign lets returns and reversing receipts subtract. The arg call fills %1 with
    // lines, %2 with master and %3 with receiptsOf, whatever their order in the text.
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
            "on d.MastId=rm.Id%3 group by d.SaleCode) r on r.SaleCode=m.Code "
            "where %1%2 order by m.Id")
            .arg(lines, master, receiptsOf));
    // result columns → fields; the money columns are set below
    static constexpr int kFieldOf[13] = {0, 1, 2, 3, 5, 7, 9, -1, 11, 10, 4, 6, 8};
    // Each column is converted to the kind of the field it lands in. The -1 entry skips column 7,
    // the signed total, which is handled with the other money columns.
    TKindConverter convert;
    QVector<QVector<QVariant>> rows;
    while (q.next()) {
        // Fields that no column maps to start as Null.
        QVector<QVariant> row(FieldCount());
        for (int c = 0; c < 13; ++c) {
            if (kFieldOf[c] >= 0) {
                row[kFieldOf[c]] = convert(Fields(kFieldOf[c])->Kind(), q.value(c));
            }
        }
        // Columns 13 and 14 are the summed PayFund and DisFund, which are not in kFieldOf.
        const QVariant totalValue = q.value(7);
        const QVariant paidValue = q.value(13);
        const QVariant discountValue = q.value(14);
        const qint64 total = Currency(totalValue);
        const qint64 paid = Currency(paidValue);
        const qint64 discount = Currency(discountValue);
        // A Null amount stays Null in its own field but counts as 0 in the balance. For example, a
        // total of 100 with receipts paying 60 and discounting 30 leaves a balance of 10.
        row[TotalFundFld->Index()] = totalValue.isNull() ? QVariant() : FromCurrency(total);
        row[PaymentFundFld->Index()] = paidValue.isNull() ? QVariant() : FromCurrency(paid);
        row[DiscountFundFld->Index()] =
            discountValue.isNull() ? QVariant() : FromCurrency(discount);
        // The balance is never Null. A bill with no receipts carries its whole total as the
        // balance.
        row[BalanceFundFld->Index()] = FromCurrency(total - paid - discount);
        rows.append(std::move(row));
    }
    // The computed rows replace whatever the set held before, and the cursor moves to the first
    // row.
    SetRows(std::move(rows));
    First();
}

void TSaleGathering::OnlyOpen() {
    // Because the balance is summed in integer units, a bill paid in full is exactly 0 and is
    // hidden by this filter.
    SetFilter(QStringLiteral("%1 <> 0").arg(BalanceFundFld->FieldName()));
    SetFiltered(true);
}
