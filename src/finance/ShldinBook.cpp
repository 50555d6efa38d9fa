#include "finance/ShldinBook.h"

#include "data/Database.h"
#include "finance/FinanceQuery.h"
#include "finance/ShldinFundCalc.h"
#include "sales/SalesOptions.h"
#include "core/Common.h"
#include "core/Errors.h"

#include <QElapsedTimer>
#include <cmath>

namespace {
using K = TFieldKind;

// Receivables raised less advance payments and money received before the period.
double OpeningBalance(TDatabase& db, int clientId, const QDate& beginDate) {
    if (!beginDate.isValid()) {
        return 0;
    }
    TShldinFundCalc calc(&db);
    calc.Calc(clientId, -1, QDate(), beginDate.addDays(-1));
    double prefund = 0, received = 0, receivable = 0;
    calc.GetFunds(clientId, prefund, received, receivable);
    return receivable - prefund - received;
}

QString Criteria(TDatabase& db, const QString& alias, int clientId, const QDate& begin,
                 const QDate& end) {
    QString c = QStringLiteral(" and %1ClientId=%2").arg(alias).arg(clientId);
    if (begin.isValid()) {
        c += QStringLiteral(" and %1BizDate>=%2").arg(alias, db.DateLiteral(begin));
    }
    if (end.isValid()) {
        c += QStringLiteral(" and %1BizDate<=%2").arg(alias, db.DateLiteral(end));
    }
    return c;
}

QVariant DateOf(const QVariant& v) {
    const QDateTime d = TDatabase::ParseDateTime(v);
    return d.isValid() ? QVariant(d) : QVariant();
}

// The common columns of a statement row and its running balance: a positive amount raises
// the receivable, anything else lowers it (0 shows as 0 in OutFund); the balance is rounded
// to two decimals after each row and the next row starts from the rounded value.
struct TBookCols {
    int BizDate, Brief, InFund, OutFund, Balance, BillId, TypeId, BillCode, BillNote, HouseName;
};

template <class S> TBookCols ColsOf(const S* s) {
    return {s->BizDateFld->Index(),  s->BriefFld->Index(),    s->InFundFld->Index(),
            s->OutFundFld->Index(),  s->BalanceFld->Index(),  s->BillIdFld->Index(),
            s->TypeIdFld->Index(),   s->BillCodeFld->Index(), s->BillNoteFld->Index(),
            s->HouseNameFld->Index()};
}

QVector<QVariant> OpeningRow(int fieldCount, const TBookCols& k, const QDate& begin,
                             double balance) {
    QVector<QVariant> r(fieldCount);
    r[k.TypeId] = -1;
    if (begin.isValid()) {
        r[k.BizDate] = begin.addDays(-1).startOfDay();
    }
    r[k.Brief] = QStringLiteral("结存");
    r[k.Balance] = balance; // as computed; rounding starts with the first document
    return r;
}

// Query columns shared by both statements: 0 date, 1 brief, 2 signed amount, 3 kind, 4 bill
// id, 5 (not read), 6 bill time, 7 order key, 8 code, 9 note, 10 department.
void FillCommon(QVector<QVariant>& r, const TBookCols& k, const QSqlQuery& q, double& balance) {
    r[k.BizDate] = DateOf(q.value(0));
    r[k.Brief] = q.value(1).toString();
    const double amount = q.value(2).toDouble();
    if (amount > 0) {
        r[k.InFund] = amount;
        balance += amount;
    } else {
        r[k.OutFund] = std::fabs(amount);
        balance -= std::fabs(amount);
    }
    balance = RoundDecimal(balance, 2);
    r[k.Balance] = balance;
    r[k.TypeId] = q.value(3).toInt();
    r[k.BillId] = q.value(4).toInt();
    r[k.BillCode] = q.value(8).toString();
    r[k.BillNote] = q.value(9).toString();
    r[k.HouseName] = q.value(10).toString();
}

QString Nulls(int n) {
    QStringList l;
    for (int i = 0; i < n; ++i) {
        l << QStringLiteral("null");
    }
    return l.join(QStringLiteral(", "));
}

} // namespace

// ---------------------------------------------------------------------------------------------

TShldinBook::TShldinBook(TDatabase* db, QObject* parent) : TQzClientDataSet(parent), m_db(db) {
    BizDateFld =
        AddFieldDef(K::DateTime, QStringLiteral("BizDate"), QStringLiteral("日期"), true, 0);
    BriefFld =
        AddFieldDef(K::WideString, QStringLiteral("Brief"), QStringLiteral("摘要"), true, 30);
    InFundFld =
        AddFieldDef(K::Float, QStringLiteral("InFund"), QStringLiteral("应收款|增加"), true, 0);
    OutFundFld =
        AddFieldDef(K::Float, QStringLiteral("OutFund"), QStringLiteral("应收款|减少"), true, 0);
    BalanceFld = AddFieldDef(K::Float, QStringLiteral("BalanceFund"), QStringLiteral("应收款|结余"),
                             true, 0);
    BillIdFld = AddFieldDef(K::Integer, QStringLiteral("BillId"), QString(), false, 0);
    TypeIdFld = AddFieldDef(K::Integer, QStringLiteral("TypeId"), QString(), false, 0);
    BillCodeFld =
        AddFieldDef(K::WideString, QStringLiteral("BillCode"), QStringLiteral("编号"), true, 30);
    BillNoteFld =
        AddFieldDef(K::WideString, QStringLiteral("BillNote"), QStringLiteral("备注"), true, 50);
    HouseNameFld =
        AddFieldDef(K::WideString, QStringLiteral("HouseName"), QStringLiteral("部门"), true, 30);
    for (TField* f : {InFundFld, OutFundFld, BalanceFld}) {
        f->SetDisplayFormat(QStringLiteral(",0.00"));
    }
    CreateDataSet();
}

void TShldinBook::OpenBook(int clientId, const QDate& beginDate, const QDate& endDate) {
    QElapsedTimer timer;
    timer.start();
    TDatabase& db = SessionOf(m_db);
    const TBookCols k = ColsOf(this);
    double balance = OpeningBalance(db, clientId, beginDate);
    QVector<QVector<QVariant>> rows;
    rows << OpeningRow(FieldCount(), k, beginDate, balance);

    const QString c = Criteria(db, QString(), clientId, beginDate, endDate);
    // the first part names the columns the order refers to (on the server engine a union
    // takes its column names from there); Sub puts a receipt before its own discount
    const QString sql =
        QStringLiteral(
            "select BizDate as BizDate, saletype.Name as Brief, saletype.Sign*TotalFund as Fund, "
            "1 as TypeId, sale.Id as BillId, 1 as Kind, BillTime as BillTime, 0 as OrderId, "
            "Code, sale.[Note], warehouse.Name, 0 as Sub from sale, saletype, warehouse "
            "where sale.TypeId=saletype.Id and sale.HouseId=warehouse.Id %1"
            " union all select BizDate, '应收 ' || shouldin_item.Name, Sign*Fund, 3, shouldin.Id, "
            "Sign, BillTime, 0, Code, shouldin.[Note], null, 0 from shouldin, shouldin_item "
            "where ItemId=shouldin_item.Id %1"
            " union all select BizDate, '收款 ', -Sign*(PayFund+OtherFund+Prefund), 2, "
            "receipt.Id, 0, BillTime, 1, Code, receipt.[Note], null, 0 from receipt where 1=1 %1"
            " union all select BizDate, '折扣 ', -Sign*DisFund, 2, receipt.Id, 0, BillTime, 1, "
            "Code, receipt.[Note], null, 1 from receipt where DisFund>0 %1"
            " order by BizDate, BillTime, OrderId, BillId, Sub")
            .arg(c);

    DisableControls();
    try {
        try {
            QSqlQuery q = ReadQuery(db, sql);
            while (q.next()) {
                QVector<QVariant> r(FieldCount());
                FillCommon(r, k, q, balance);
                rows << std::move(r);
            }
        } catch (const EAbort&) {
            LoadRows(std::move(rows));
            throw;
        }
        LoadRows(std::move(rows));
        First();
    } catch (...) {
        EnableControls();
        m_lostTime = double(timer.nsecsElapsed()) / 1e6;
        throw;
    }
    EnableControls();
    m_lostTime = double(timer.nsecsElapsed()) / 1e6;
}

// ---------------------------------------------------------------------------------------------

TShldinBookdl::TShldinBookdl(TDatabase* db, QObject* parent) : TQzClientDataSet(parent), m_db(db) {
    const TSalesOptions& o = SalesOptions();
    BizDateFld =
        AddFieldDef(K::DateTime, QStringLiteral("BizDate"), QStringLiteral("日期"), true, 0);
    BriefFld =
        AddFieldDef(K::WideString, QStringLiteral("Brief"), QStringLiteral("摘要"), true, 30);
    WareIdFld = AddFieldDef(K::Integer, QStringLiteral("WareId"), QString(), false, 0);
    WareLookIdFld = AddFieldDef(K::WideString, QStringLiteral("WareLookId"),
                                QStringLiteral("助查码"), true, 50);
    WareCodeFld =
        AddFieldDef(K::WideString, QStringLiteral("WareCode"), o.WareCodeCaption, true, 50);
    WareNameFld =
        AddFieldDef(K::WideString, QStringLiteral("WareName"), o.WareNameCaption, true, 50);
    WarePartNoFld =
        AddFieldDef(K::WideString, QStringLiteral("WarePartNo"), o.WarePartNoCaption, true, 250);
    WareBrandFld =
        AddFieldDef(K::WideString, QStringLiteral("WareBrand"), o.WareBrandCaption, true, 50);
    WarePackageFld =
        AddFieldDef(K::WideString, QStringLiteral("WarePackage"), o.WarePackageCaption, true, 50);
    WareUnitFld =
        AddFieldDef(K::WideString, QStringLiteral("WareUnit"), o.WareUnitCaption, true, 30);
    WareColorFld =
        AddFieldDef(K::WideString, QStringLiteral("WareColor"), o.WareColorCaption, true, 30);
    WareSizeFld =
        AddFieldDef(K::WideString, QStringLiteral("WareSize"), o.WareSizeCaption, true, 30);
    WarePropFld =
        AddFieldDef(K::WideString, QStringLiteral("WareProp"), o.WarePropCaption, true, 30);
    UnitNameFld =
        AddFieldDef(K::WideString, QStringLiteral("UnitName"), QStringLiteral("单位"), true, 50);
    QtyFld = AddFieldDef(K::Float, QStringLiteral("Qty"), QStringLiteral("数量"), true, 0);
    PriceFld = AddFieldDef(K::Float, QStringLiteral("Price"), QStringLiteral("单价"), true, 0);
    InFundFld =
        AddFieldDef(K::Float, QStringLiteral("InFund"), QStringLiteral("应收款|增加"), true, 0);
    OutFundFld =
        AddFieldDef(K::Float, QStringLiteral("OutFund"), QStringLiteral("应收款|减少"), true, 0);
    BalanceFld = AddFieldDef(K::Float, QStringLiteral("BalanceFund"), QStringLiteral("应收款|结余"),
                             true, 0);
    InvDateFld =
        AddFieldDef(K::DateTime, QStringLiteral("InvDate"), QStringLiteral("发票日期"), true, 0);
    InvNoFld =
        AddFieldDef(K::WideString, QStringLiteral("InvNo"), QStringLiteral("发票号码"), true, 50);
    BillIdFld = AddFieldDef(K::Integer, QStringLiteral("BillId"), QString(), false, 0);
    TypeIdFld = AddFieldDef(K::Integer, QStringLiteral("TypeId"), QString(), false, 0);
    BillCodeFld =
        AddFieldDef(K::WideString, QStringLiteral("BillCode"), QStringLiteral("编号"), true, 30);
    BillNoteFld =
        AddFieldDef(K::WideString, QStringLiteral("BillNote"), QStringLiteral("备注"), true, 50);
    HouseNameFld =
        AddFieldDef(K::WideString, QStringLiteral("HouseName"), QStringLiteral("部门"), true, 30);
    dlNoteFld =
        AddFieldDef(K::WideString, QStringLiteral("dlNote"), QStringLiteral("明细备注"), true, 50);
    for (TField* f : {InFundFld, OutFundFld, BalanceFld}) {
        f->SetDisplayFormat(QStringLiteral(",0.00"));
    }
    CreateDataSet();
}

void TShldinBookdl::OpenBook(int clientId, const QDate& beginDate, const QDate& endDate) {
    QElapsedTimer timer;
    timer.start();
    TDatabase& db = SessionOf(m_db);
    const TBookCols k = ColsOf(this);
    double balance = OpeningBalance(db, clientId, beginDate);
    QVector<QVector<QVariant>> rows;
    rows << OpeningRow(FieldCount(), k, beginDate, balance);

    const QString c = Criteria(db, QStringLiteral("m."), clientId, beginDate, endDate);
    // columns 11 to 27: goods and invoice of a delivery line; 28: the line key that keeps the
    // lines of one delivery in their order (and a receipt before its discount)
    const QString sql =
        QStringLiteral(
            "select m.BizDate as BizDate, t.Name as Brief, t.Sign*d.Qty*d.Price*d.Discount as "
            "Fund, "
            "1 as TypeId, m.Id as BillId, 1 as Kind, m.BillTime as BillTime, 0 as OrderId, "
            "m.Code, m.[Note], h.Name, d.WareId, d.Qty, d.Price, d.dlNote, d.UnitName, w.LookId, "
            "w.Code, w.Name, w.PartNo, w.Brand, w.Package, w.[Unit], d.WareColor, d.[WareSize], "
            "d.WareProp, im.InvDate, im.InvNo, d.dlId as LineId "
            "from sale m inner join saledl d on m.Id=d.MastId "
            "left join saletype t on m.TypeId=t.Id left join warehouse h on m.HouseId=h.Id "
            "left join ware w on w.Id=d.WareId left join slinvfrmdl id on id.SaledlId=d.dlId "
            "left join slinvfrm im on im.Id=id.MastId where 1=1 %1"
            " union all select BizDate, saletype.Name || ' 运费', saletype.Sign*Transcosts, 1, "
            "m.Id, 1, BillTime, 1, Code, m.[Note], warehouse.Name, %2, 0 "
            "from sale m, saletype, warehouse where m.TypeId=saletype.Id "
            "and m.HouseId=warehouse.Id and Transcosts>0 %1"
            " union all select BizDate, saletype.Name || ' 折让', -1*saletype.Sign*DiscountFund, "
            "1, m.Id, 1, BillTime, 2, Code, m.[Note], warehouse.Name, %2, 0 "
            "from sale m, saletype, warehouse where m.TypeId=saletype.Id "
            "and m.HouseId=warehouse.Id and DiscountFund>0 %1"
            " union all select BizDate, '应收 ' || shouldin_item.Name, Sign*Fund, 3, m.Id, Sign, "
            "BillTime, 0, Code, m.[Note], null, %2, 0 from shouldin m, shouldin_item "
            "where m.ItemId=shouldin_item.Id %1"
            " union all select BizDate, '收款 ', -Sign*(PayFund+OtherFund+Prefund), 2, m.Id, 0, "
            "BillTime, 1, Code, m.[Note], null, %2, 0 from receipt m where 1=1 %1"
            " union all select BizDate, '折扣 ', -Sign*DisFund, 2, m.Id, 0, BillTime, 1, Code, "
            "m.[Note], null, %2, 1 from receipt m where DisFund>0 %1"
            " order by BizDate, BillTime, OrderId, BillId, LineId")
            .arg(c, Nulls(17));

    DisableControls();
    try {
        try {
            QSqlQuery q = ReadQuery(db, sql);
            while (q.next()) {
                QVector<QVariant> r(FieldCount());
                FillCommon(r, k, q, balance);
                r[WareIdFld->Index()] = q.value(11).isNull() ? QVariant() : q.value(11).toInt();
                if (!q.value(12).isNull()) {
                    r[QtyFld->Index()] = q.value(12).toDouble();
                }
                if (!q.value(13).isNull()) {
                    r[PriceFld->Index()] = q.value(13).toDouble();
                }
                r[dlNoteFld->Index()] = q.value(14).toString();
                r[UnitNameFld->Index()] = q.value(15).toString();
                r[WareLookIdFld->Index()] = q.value(16).toString();
                r[WareCodeFld->Index()] = q.value(17).toString();
                r[WareNameFld->Index()] = q.value(18).toString();
                r[WarePartNoFld->Index()] = q.value(19).toString();
                r[WareBrandFld->Index()] = q.value(20).toString();
                r[WarePackageFld->Index()] = q.value(21).toString();
                r[WareUnitFld->Index()] = q.value(22).toString();
                r[WareColorFld->Index()] = q.value(23).toString();
                r[WareSizeFld->Index()] = q.value(24).toString();
                r[WarePropFld->Index()] = q.value(25).toString();
                r[InvDateFld->Index()] = DateOf(q.value(26));
                r[InvNoFld->Index()] = q.value(27).toString();
                rows << std::move(r);
            }
        } catch (const EAbort&) {
            LoadRows(std::move(rows));
            throw;
        }
        LoadRows(std::move(rows));
        First();
    } catch (...) {
        EnableControls();
        m_lostTime = double(timer.nsecsElapsed()) / 1e6;
        throw;
    }
    EnableControls();
    m_lostTime = double(timer.nsecsElapsed()) / 1e6;
}
