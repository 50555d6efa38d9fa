/*
 * Lists quotation lines joined with their quotation, client, quoting employee, warehouse and
 * goods, and looks up the last price quoted for a goods item to a client. The constructor declares
 * the fields in the order the list shows them. Search turns a TQuotWhere into conditions over the
 * joined select and opens it. LastQuotedPrice runs its own query on a session and needs no
 * instance.
 */
#include "sales/QuotDetails.h"

#include "core/Errors.h"
#include "data/Criteria.h"

namespace {
using K = TFieldKind;
}

// Each field name matches a column name or alias of the select in Search, such as QuotmanName for
// the employee's name.
TQuotDetails::TQuotDetails(TDatabase* db, QObject* parent) : TRecordSet(db, parent) {
    BillIdFld = AddField(K::Integer, QStringLiteral("Id"), -1, true, QStringLiteral("ID"));
    AddDocumentFields(*this);
    AddHouseClientFields(*this);
    TimeLimitFld =
        AddField(K::DateTime, QStringLiteral("TimeLimit"), -1, true, QStringLiteral("有效期限"));
    AddWareFields(*this);
    AddWareSpecFields(*this);
    UnitNameFld =
        AddField(K::WideString, QStringLiteral("UnitName"), 30, true, QStringLiteral("单位"));
    QtyFld = AddField(K::Float, QStringLiteral("Qty"), -1, true, QStringLiteral("数量"));
    PriceFld = AddField(K::Float, QStringLiteral("Price"), -1, true, QStringLiteral("单价"));
    FundFld = AddField(K::Currency, QStringLiteral("Fund"), -1, true, QStringLiteral("金额"));
    dlNoteFld =
        AddField(K::WideString, QStringLiteral("dlNote"), 50, true, QStringLiteral("细表备注"));
    SalemanIdFld = AddField(K::Integer, QStringLiteral("SalemanId"), -1, false, QString());
    QuotmanNameFld =
        AddField(K::WideString, QStringLiteral("QuotmanName"), 30, true, QStringLiteral("报价人"));
    AddStampFields(*this, QStringLiteral("主表备注"));
}

int TQuotDetails::Search(TQuotWhere* where) {
    // A null criteria object gives 0 without building conditions or running a query, so the set is
    // left as it was.
    if (!where) {
        return 0;
    }
    TQuotWhere& w = *where;
    w.ApplyEdit();
    // the list's own order of the criteria
    static const TCriteria table{
        {"BillId", TMatch::Key, "m.Id"},           {"BeginDate", TMatch::DateFrom, "m.BizDate"},
        {"EndDate", TMatch::DateTo, "m.BizDate"},  {"ClientId", TMatch::Key, "m.ClientId"},
        {"SalemanId", TMatch::Key, "m.SalemanId"}, {"HouseId", TMatch::Key, "m.HouseId"},
        {"Code", TMatch::Contains, "m.Code"},      {"BillCode", TMatch::Contains, "m.OldCode"},
        {"Note", TMatch::Contains, "m.[Note]"},    {"WareId", TMatch::Key, "d.WareId"},
        {"WareCodeX", TMatch::Contains, "w.Code"}, {"WareLookIdX", TMatch::Contains, "w.LookId"},
        {"WareNameX", TMatch::Contains, "w.Name"}, {"WarecataCode", TMatch::Prefix, "a.Code"}};
    // The criteria names map onto the select's aliases: m is the quotation, d its line, w the
    // goods and a the goods class.
    const QString c = CriteriaConditions(w, Db(), table);
    // The inner join leaves out quotations that have no lines. Ordering by m.Id then d.dlId keeps
    // each quotation's lines together in their stored order. The 1=1 keeps the where clause valid
    // when c is empty.
    return Open(
        QStringLiteral(
            "select m.Id, m.Code, m.OldCode, m.BizDate, m.HouseId, m.ClientId, m.TimeLimit, "
            "m.SalemanId, m.Billman, m.BillTime, m.Checkman, m.CheckTime, m.[Note], d.WareId, "
            "d.WareColor, d.[WareSize], d.WareProp, d.UnitName, d.Qty, d.Price, d.Fund, "
            "d.dlNote, c.Name as ClientName, e.Name as QuotmanName, h.Name as HouseName, "
            "w.LookId as WareLookId, w.Code as WareCode, w.Name as WareName, "
            "w.PartNo as WarePartNo, w.Brand as WareBrand, w.Package as WarePackage, "
            "w.[Unit] as WareUnit "
            "from quotationfrm m inner join quotationfrmdl d on m.Id=d.MastId "
            "left join client c on c.Id=m.ClientId left join employee e on e.Id=m.SalemanId "
            "left join warehouse h on h.Id=m.HouseId left join ware w on w.Id=d.WareId "
            "left join wareclass a on a.Id=w.ClassId where 1=1%1 order by m.Id, d.dlId")
            .arg(c));
}

NFloat TQuotDetails::LastQuotedPrice(int clientId, int wareId, TDatabase* db) {
    TDatabase* s = &SessionOf(db);
    QSqlQuery q = s->Query(
        QStringLiteral("select d.Price from quotationfrm m inner join quotationfrmdl d "
                       "on m.Id=d.MastId where m.ClientId=:ClientId and d.WareId=:WareId "
                       "order by m.BizDate desc, d.dlId desc limit 1"),
        {DBParam(QStringLiteral("ClientId"), clientId), DBParam(QStringLiteral("WareId"), wareId)});
    // No row means this goods item was never quoted to this client.
    if (!q.next()) {
        return std::nullopt;
    }
    return NFloatOf(q.value(0));
}
