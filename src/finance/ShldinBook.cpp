/*
 * Builds the two client statements as in-memory data sets. OpenBook takes the balance owed before
 * the period from TShldinFundCalc as the first row, runs the subclass's Statement with the client
 * and period conditions on its alias, and walks the result adding each signed amount to a running
 * balance; ReadMore lets the detailed statement copy its extra columns. TShldinBook and
 * TShldinBookdl differ only in their fields and SQL, and OpenBook and ReadMore read the result
 * columns by position, so each Statement must keep that column layout.
 */
#include "finance/ShldinBook.h"

#include "core/Common.h"
#include "core/Errors.h"
#include "data/Database.h"
#include "finance/FinanceQuery.h"
#include "finance/ShldinFundCalc.h"
#include "sales/SalesOptions.h"

#include <QElapsedTimer>
#include <cmath>

namespace {
using K = TFieldKind;

// Receivables raised less advance payments and money received before the period.
double OpeningBalance(TDatabase& db, int clientId, const QDate& beginDate) {
    // Without a begin date the statement has no lower bound, so it starts from 0 and covers the
    // client's whole history.
    if (!beginDate.isValid()) {
        return 0;
    }
    TShldinFundCalc calc(&db);
    // Gathers the client's funds up to the day before the period begins.
    calc.Calc(clientId, -1, QDate(), beginDate.addDays(-1));
    double prefund = 0, received = 0, receivable = 0;
    calc.GetFunds(clientId, prefund, received, receivable);
    // For example receivable 1000, advance 200 and received 300 give an opening balance of 500.
    return receivable - prefund - received;
}

QString Criteria(TDatabase& db, const QString& alias, int clientId, const QDate& begin,
                 const QDate& end) {
    // The client condition is always added; the alias is empty for TShldinBook and "m." for the
    // detailed statement, giving for client 7 " and m.ClientId=7". Date bounds use the engine's
    // date literal and include both ends.
    QString c = QStringLiteral(" and %1ClientId=%2").arg(alias).arg(clientId);
    if (begin.isValid()) {
        c += QStringLiteral(" and %1BizDate>=%2").arg(alias, db.DateLiteral(begin));
    }
    if (end.isValid()) {
        c += QStringLiteral(" and %1BizDate<=%2").arg(alias, db.DateLiteral(end));
    }
    return c;
}

// An unparsable or null value becomes a null cell rather than an invalid date.
QVariant DateOf(const QVariant& v) {
    const QDateTime d = TDatabase::ParseDateTime(v);
    return d.isValid() ? QVariant(d) : QVariant();
}

// Nulls(3) gives "null, null, null"; the detailed statement uses 17 of them to fill the line
// columns in parts without lines.
QString Nulls(int n) {
    QStringList l;
    for (int i = 0; i < n; ++i) {
        l << QStringLiteral("null");
    }
    return l.join(QStringLiteral(", "));
}

} // namespace

// ---------------------------------------------------------------------------------------------

TShldinBookBase::TShldinBookBase(TDatabase* db, const QString& alias, QObject* parent)
    : TQzClientDataSet(parent), m_db(db), m_alias(alias) {}

void TShldinBookBase::AddDateBriefFields() {
    BizDateFld =
        AddFieldDef(K::DateTime, QStringLiteral("BizDate"), QStringLiteral("日期"), true, 0);
    BriefFld =
        AddFieldDef(K::WideString, QStringLiteral("Brief"), QStringLiteral("摘要"), true, 30);
}

void TShldinBookBase::AddFundFields() {
    InFundFld =
        AddFieldDef(K::Float, QStringLiteral("InFund"), QStringLiteral("应收款|增加"), true, 0);
    OutFundFld =
        AddFieldDef(K::Float, QStringLiteral("OutFund"), QStringLiteral("应收款|减少"), true, 0);
    BalanceFld = AddFieldDef(K::Float, QStringLiteral("BalanceFund"), QStringLiteral("应收款|结余"),
                             true, 0);
    // Amounts show with thousands separators and two decimals.
    for (TField* f : {InFundFld, OutFundFld, BalanceFld}) {
        f->SetDisplayFormat(QStringLiteral(",0.00"));
    }
}

void TShldinBookBase::AddBillFields() {
    BillIdFld = AddFieldDef(K::Integer, QStringLiteral("BillId"), QString(), false, 0);
    TypeIdFld = AddFieldDef(K::Integer, QStringLiteral("TypeId"), QString(), false, 0);
    BillCodeFld =
        AddFieldDef(K::WideString, QStringLiteral("BillCode"), QStringLiteral("编号"), true, 30);
    BillNoteFld =
        AddFieldDef(K::WideString, QStringLiteral("BillNote"), QStringLiteral("备注"), true, 50);
    HouseNameFld =
        AddFieldDef(K::WideString, QStringLiteral("HouseName"), QStringLiteral("部门"), true, 30);
}

// The plain statement has only the common columns, so nothing more is read.
void TShldinBookBase::ReadMore(QVector<QVariant>&, const QSqlQuery&) const {}

// The common columns of the statement: 0 date, 1 brief, 2 signed amount, 3 kind, 4 bill id,
// 5 (not read), 6 bill time, 7 order key, 8 code, 9 note, 10 department. A positive amount
// raises the receivable, anything else lowers it (0 shows as 0 in OutFund); the balance is
// rounded to two decimals after each row and the next row starts from the rounded value.
void TShldinBookBase::OpenBook(int clientId, const QDate& beginDate, const QDate& endDate) {
    QElapsedTimer timer;
    timer.start();
    TDatabase& db = SessionOf(m_db);
    double balance = OpeningBalance(db, clientId, beginDate);
    QVector<QVector<QVariant>> rows;
    {
        // The opening row has TypeId -1 and no amount; it is dated the day before the period only
        // when a begin date is given.
        QVector<QVariant> r(FieldCount());
        r[TypeIdFld->Index()] = -1;
        if (beginDate.isValid()) {
            r[BizDateFld->Index()] = beginDate.addDays(-1).startOfDay();
        }
        r[BriefFld->Index()] = QStringLiteral("结存");
        r[BalanceFld->Index()] = balance; // as computed; rounding starts with the first document
        rows << std::move(r);
    }
    const QString sql = Statement(Criteria(db, m_alias, clientId, beginDate, endDate));

    // Paired with EnableControls on every way out of this method, normal or by exception.
    DisableControls();
    try {
        // On EAbort the rows read so far are still loaded before it is rethrown; any other
        // exception leaves the data set's previous rows in place.
        try {
            QSqlQuery q = ReadQuery(db, sql);
            while (q.next()) {
                QVector<QVariant> r(FieldCount());
                r[BizDateFld->Index()] = DateOf(q.value(0));
                r[BriefFld->Index()] = q.value(1).toString();
                const double amount = q.value(2).toDouble();
                // For example balance 500 and amount -120.456: OutFund shows 120.456 and the
                // balance becomes 379.544, rounded to 379.54 before the next row.
                if (amount > 0) {
                    r[InFundFld->Index()] = amount;
                    balance += amount;
                } else {
                    r[OutFundFld->Index()] = std::fabs(amount);
                    balance -= std::fabs(amount);
                }
                balance = RoundDecimal(balance, 2);
                r[BalanceFld->Index()] = balance;
                // Column 5 is not read and columns 6 and 7 only serve the order by.
                r[TypeIdFld->Index()] = q.value(3).toInt();
                r[BillIdFld->Index()] = q.value(4).toInt();
                r[BillCodeFld->Index()] = q.value(8).toString();
                r[BillNoteFld->Index()] = q.value(9).toString();
                r[HouseNameFld->Index()] = q.value(10).toString();
                // The subclass reads its columns after the common ones.
                ReadMore(r, q);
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
        // Elapsed time in milliseconds, recorded even when loading fails.
        m_lostTime = double(timer.nsecsElapsed()) / 1e6;
        throw;
    }
    EnableControls();
    m_lostTime = double(timer.nsecsElapsed()) / 1e6;
}

// ---------------------------------------------------------------------------------------------

TShldinBook::TShldinBook(TDatabase* db, QObject* parent) : TShldinBookBase(db, QString(), parent) {
    // Field order fixes the row layout; CreateDataSet must come after every definition.
    AddDateBriefFields();
    AddFundFields();
    AddBillFields();
    CreateDataSet();
}

// Four parts: deliveries signed by their sale type, other receivables by Sign*Fund, receipts as
// -Sign times their total, and discounts as separate rows only when DisFund>0. A receipt with Sign
// 1, PayFund 100, Prefund 50 and OtherFund 0 gives -150; with Sign -1 it gives +150. OrderId 0 for
// deliveries and other receivables and 1 for receipts puts raising documents first at the same
// date and bill time. With an empty alias, ClientId and BizDate in %1 must be unambiguous in each
// part's tables.
QString TShldinBook::Statement(const QString& criteria) const {
    // the first part names the columns the order refers to (on the server engine a union
    // takes its column names from there); Sub puts a receipt before its own discount
    return QStringLiteral(
               "select BizDate as BizDate, saletype.Name as Brief, saletype.Sign*TotalFund as Fund,"
               " 1 as TypeId, sale.Id as BillId, 1 as Kind, BillTime as BillTime, 0 as OrderId,"
               " Code, sale.[Note], warehouse.Name, 0 as Sub from sale, saletype, warehouse where"
               " sale.TypeId=saletype.Id and sale.HouseId=warehouse.Id %1"
               " union all select BizDate, '应收 ' || shouldin_item.Name, Sign*Fund, 3,"
               " shouldin.Id, Sign, BillTime, 0, Code, shouldin.[Note], null, 0 from shouldin,"
               " shouldin_item where ItemId=shouldin_item.Id %1"
               " union all select BizDate, '收款 ', -Sign*(PayFund+OtherFund+Prefund), 2,"
               " receipt.Id, 0, BillTime, 1, Code, receipt.[Note], null, 0 from receipt where 1=1"
               " %1"
               " union all select BizDate, '折扣 ', -Sign*DisFund, 2, receipt.Id, 0, BillTime, 1,"
               " Code, receipt.[Note], null, 1 from receipt where DisFund>0 %1 order by BizDate,"
               " BillTime, OrderId, BillId, Sub")
        .arg(criteria);
}

// ---------------------------------------------------------------------------------------------

TShldinBookdl::TShldinBookdl(TDatabase* db, QObject* parent)
    : TShldinBookBase(db, QStringLiteral("m."), parent) {
    // Ware column captions come from the sales options.
    const TSalesOptions& o = SalesOptions();
    AddDateBriefFields();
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
    // Adds the spec fields (colour, size, property) that ReadMore fills from columns 23 to 25.
    AddWareSpecFieldDefs(*this, 30);
    UnitNameFld =
        AddFieldDef(K::WideString, QStringLiteral("UnitName"), QStringLiteral("单位"), true, 50);
    QtyFld = AddFieldDef(K::Float, QStringLiteral("Qty"), QStringLiteral("数量"), true, 0);
    PriceFld = AddFieldDef(K::Float, QStringLiteral("Price"), QStringLiteral("单价"), true, 0);
    AddFundFields();
    InvDateFld =
        AddFieldDef(K::DateTime, QStringLiteral("InvDate"), QStringLiteral("发票日期"), true, 0);
    InvNoFld =
        AddFieldDef(K::WideString, QStringLiteral("InvNo"), QStringLiteral("发票号码"), true, 50);
    AddBillFields();
    dlNoteFld =
        AddFieldDef(K::WideString, QStringLiteral("dlNote"), QStringLiteral("明细备注"), true, 50);
    CreateDataSet();
}

// Six parts: one row per delivery line (sign times quantity, price and discount), a freight row
// when Transcosts>0 with OrderId 1, an allowance row when DiscountFund>0 with OrderId 2 and
// negated, then other receivables, receipts and receipt discounts as in the plain statement. Parts
// without lines fill columns 11 to 27 with the 17 nulls of %2; LineId is 0 in them except 1 for a
// discount, which orders it after its receipt. Every part aliases its bill table m, matching the
// "m." criteria.
QString TShldinBookdl::Statement(const QString& criteria) const {
    // columns 11 to 27: goods and invoice of a delivery line; 28: the line key that keeps the
    // lines of one delivery in their order (and a receipt before its discount)
    return QStringLiteral(
               "select m.BizDate as BizDate, t.Name as Brief, t.Sign*d.Qty*d.Price*d.Discount as"
               " Fund, 1 as TypeId, m.Id as BillId, 1 as Kind, m.BillTime as BillTime, 0 as"
               " OrderId, m.Code, m.[Note], h.Name, d.WareId, d.Qty, d.Price, d.dlNote, d.UnitName,"
               " w.LookId, w.Code, w.Name, w.PartNo, w.Brand, w.Package, w.[Unit], d.WareColor,"
               " d.[WareSize], d.WareProp, im.InvDate, im.InvNo, d.dlId as LineId from sale m inner"
               " join saledl d on m.Id=d.MastId left join saletype t on m.TypeId=t.Id left join"
               " warehouse h on m.HouseId=h.Id left join ware w on w.Id=d.WareId left join"
               " slinvfrmdl id on id.SaledlId=d.dlId left join slinvfrm im on im.Id=id.MastId where"
               " 1=1 %1"
               " union all select BizDate, saletype.Name || ' 运费', saletype.Sign*Transcosts, 1,"
               " m.Id, 1, BillTime, 1, Code, m.[Note], warehouse.Name, %2, 0 from sale m, saletype,"
               " warehouse where m.TypeId=saletype.Id and m.HouseId=warehouse.Id and Transcosts>0"
               " %1"
               " union all select BizDate, saletype.Name || ' 折让', -1*saletype.Sign*DiscountFund,"
               " 1, m.Id, 1, BillTime, 2, Code, m.[Note], warehouse.Name, %2, 0 from sale m,"
               " saletype, warehouse where m.TypeId=saletype.Id and m.HouseId=warehouse.Id and"
               " DiscountFund>0 %1"
               " union all select BizDate, '应收 ' || shouldin_item.Name, Sign*Fund, 3, m.Id, Sign,"
               " BillTime, 0, Code, m.[Note], null, %2, 0 from shouldin m, shouldin_item where"
               " m.ItemId=shouldin_item.Id %1"
               " union all select BizDate, '收款 ', -Sign*(PayFund+OtherFund+Prefund), 2, m.Id, 0,"
               " BillTime, 1, Code, m.[Note], null, %2, 0 from receipt m where 1=1 %1"
               " union all select BizDate, '折扣 ', -Sign*DisFund, 2, m.Id, 0, BillTime, 1, Code,"
               " m.[Note], null, %2, 1 from receipt m where DisFund>0 %1 order by BizDate,"
               " BillTime, OrderId, BillId, LineId")
        .arg(criteria, Nulls(17));
}

void TShldinBookdl::ReadMore(QVector<QVariant>& row, const QSqlQuery& q) const {
    // Rows without a line keep WareId, Qty and Price null so they show blank.
    row[WareIdFld->Index()] = q.value(11).isNull() ? QVariant() : q.value(11).toInt();
    if (!q.value(12).isNull()) {
        row[QtyFld->Index()] = q.value(12).toDouble();
    }
    if (!q.value(13).isNull()) {
        row[PriceFld->Index()] = q.value(13).toDouble();
    }
    // columns 14 to 25: the line's texts in the statement's order
    int column = 14;
    for (const TField* f :
         {dlNoteFld, UnitNameFld, WareLookIdFld, WareCodeFld, WareNameFld, WarePartNoFld,
          WareBrandFld, WarePackageFld, WareUnitFld, WareColorFld, WareSizeFld, WarePropFld}) {
        // Texts follow the select's order: dlNote, UnitName, LookId, Code, Name, PartNo, Brand,
        // Package, Unit, colour, size, property; a null reads as an empty string.
        row[f->Index()] = q.value(column++).toString();
    }
    // Columns 26 and 27 are the invoice's date and number; a line on no invoice gets a null date.
    row[InvDateFld->Index()] = DateOf(q.value(26));
    row[InvNoFld->Index()] = q.value(27).toString();
}
