/*
 * Loads, saves and drops sales quotations, which have a head in quotationfrm and lines in
 * quotationfrmdl, through the generic stored-bill machinery. kQuotKind hands the table names to
 * the store. LoadBill reads the head and its lines into an RQuot. SaveBill passes SaveGoodsBill
 * the insert and update statements and the parameter builders for the head and the lines, and
 * DropBill deletes through the store by Id. Beyond the common goods head, quotations add only
 * TimeLimit.
 */
#include "sales/QuotBill.h"

#include <QSqlQuery>

namespace {

const TBillKind kQuotKind{QStringLiteral("quotationfrm"), QStringLiteral("quotationfrmdl"),
                          QStringLiteral("CD"), 58};

// The common head parameters plus TimeLimit, which both head statements bind.
TDBParams MasterParams(const RQuot& b) {
    TDBParams p = GoodsHeadParams(b);
    p << DBParam(QStringLiteral("TimeLimit"), ParamOf(b.TimeLimit));
    return p;
}

// Lines bind only the common goods-line parameters.
TDBParams LineParams(const RQuotdl& l) {
    TDBParams p = GoodsLineParams(l);
    return p;
}

} // namespace

TQuotBill::TQuotBill(TDatabase* db, const TOperator* op) : TStoredBill<RQuot>(kQuotKind, db, op) {}

// Returns false and leaves bill unchanged when the head row is missing or comes back more than
// once.
bool TQuotBill::LoadBill(int id, RQuot& bill) const {
    TDatabase& db = m_store.Db();
    QSqlQuery m = db.Query(
        QStringLiteral(
            "select m.Id, m.Code, m.OldCode, m.BizDate, m.HouseId, m.SalemanId, m.ClientId, "
            "m.TimeLimit, m.TotalFund, m.Billman, m.Checkman, m.BillTime, m.CheckTime, m.[Note], "
            "m.Revision, h.Name as HouseName, u.Name as ClientName, e.Name as SalemanName "
            "from quotationfrm m left join warehouse h on h.Id=m.HouseId "
            "left join client u on u.Id=m.ClientId left join employee e on e.Id=m.SalemanId "
            "where m.Id=:Id"),
        {DBParam(QStringLiteral("Id"), id)});
    if (!m.next()) {
        return false;
    }
    const TColumns c(m);
    RQuot b;
    ReadGoodsHead(m, c, b);
    b.TimeLimit = DateTimeOf(m.value(c["TimeLimit"]));
    if (m.next()) {
        return false; // the bill exists only when exactly one row comes back
    }

    // Lines come back in dlId order; a head without lines yields a bill with an empty Lines list.
    QSqlQuery d = db.Query(
        QStringLiteral(
            "select d.dlId, d.MastId, d.WareId, d.WareColor, d.[WareSize], d.WareProp, "
            "d.UnitRate, d.UnitName, d.Qty, d.Price, d.Fund, d.dlNote, w.Code as WareCode, "
            "w.Name as WareName, w.PartNo as WarePartNo, w.Brand as WareBrand, "
            "w.Package as WarePackage, w.[Unit] as WareUnit "
            "from quotationfrmdl d left join ware w on d.WareId=w.Id "
            "where d.MastId=:MastId order by d.dlId"),
        {DBParam(QStringLiteral("MastId"), id)});
    const TColumns k(d);
    while (d.next()) {
        RQuotdl l;
        ReadGoodsLine(d, k, l);
        b.Lines << l;
    }
    // bill is replaced only after the head and all lines have been read.
    bill = std::move(b);
    return true;
}

// The head update matches Id, Billman and a null CheckTime together, so a checked quotation, or
// one whose stored Billman differs, has no row updated. Inserts carry Id and dlId explicitly.
bool TQuotBill::SaveBill(RQuot& bill, QString& message, const TAfterSave& afterSave) const {
    // The line update matches both dlId and MastId, so a line id belonging to another quotation
    // changes nothing.
    return SaveGoodsBill<RQuot, RQuotdl>(
        m_store, bill, message, afterSave,
        QStringLiteral("insert into quotationfrm(Code, OldCode, BizDate, ClientId, SalemanId, "
                       "HouseId, TotalFund, Billman, BillTime, [Note], TimeLimit, Id) "
                       "values(:Code, :OldCode, :BizDate, :ClientId, :SalemanId, :HouseId, "
                       ":TotalFund, :Billman, :BillTime, :Note, :TimeLimit, :Id)"),
        QStringLiteral(
            "update quotationfrm set Code=:Code, OldCode=:OldCode, BizDate=:BizDate, "
            "ClientId=:ClientId, SalemanId=:SalemanId, HouseId=:HouseId, "
            "TotalFund=:TotalFund, BillTime=:BillTime, [Note]=:Note, "
            "TimeLimit=:TimeLimit where Id=:Id and Billman=:Billman and CheckTime is null"),
        MasterParams,
        QStringLiteral(
            "insert into quotationfrmdl(MastId, WareId, WareColor, [WareSize], WareProp, "
            "UnitRate, UnitName, Qty, Price, Fund, dlNote, dlId) "
            "values(:MastId, :WareId, :WareColor, :WareSize, :WareProp, :UnitRate, "
            ":UnitName, :Qty, :Price, :Fund, :dlNote, :dlId)"),
        QStringLiteral("update quotationfrmdl set WareId=:WareId, WareColor=:WareColor, "
                       "[WareSize]=:WareSize, WareProp=:WareProp, UnitRate=:UnitRate, "
                       "UnitName=:UnitName, Qty=:Qty, Price=:Price, Fund=:Fund, dlNote=:dlNote "
                       "where dlId=:dlId and MastId=:MastId"),
        LineParams);
}

// Only the Id of the quotation is used.
bool TQuotBill::DropBill(const RQuot& bill, QString& message) const {
    return m_store.Drop(bill.Id, message);
}
