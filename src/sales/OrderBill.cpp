/*
 * Loads, saves and deletes sales orders (tables orderfrm and orderfrmdl) through the shared
 * goods-bill helpers, and builds a new order from a quotation. The order-only columns TypeId,
 * TimeLimit and Discount are added on top of the common ones. Master and line parameters extend
 * the common lists, so the insert and update statements here must name both sets.
 */
#include "sales/OrderBill.h"

#include <QSqlQuery>

namespace {

const TBillKind kOrderKind{QStringLiteral("orderfrm"), QStringLiteral("orderfrmdl"),
                           QStringLiteral("CD"), 55};

// The common parameters plus the two order-only master columns. Their names must match the
// placeholders in SaveBill's statements.
TDBParams MasterParams(const ROrder& b) {
    TDBParams p = GoodsHeadParams(b);
    p << DBParam(QStringLiteral("TypeId"), ParamOf(b.TypeId));
    p << DBParam(QStringLiteral("TimeLimit"), ParamOf(b.TimeLimit));
    return p;
}

TDBParams LineParams(const ROrderdl& l) {
    TDBParams p = GoodsLineParams(l);
    p << DBParam(QStringLiteral("Discount"), ParamOf(l.Discount));
    return p;
}

} // namespace

TOrderBill::TOrderBill(TDatabase* db, const TOperator* op)
    : TStoredBill<ROrder>(kOrderKind, db, op) {}

bool TOrderBill::LoadBill(int id, ROrder& bill) const {
    TDatabase& db = m_store.Db();
    QSqlQuery m = db.Query(
        QStringLiteral(
            "select m.Id, m.Code, m.OldCode, m.BizDate, m.HouseId, m.SalemanId, m.ClientId, "
            "m.TypeId, m.TimeLimit, m.TotalFund, m.Billman, m.Checkman, m.BillTime, m.CheckTime, "
            "m.[Note], m.Revision, h.Name as HouseName, u.Name as ClientName, e.Name as "
            "SalemanName, "
            "t.Name as TypeName "
            "from orderfrm m left join warehouse h on h.Id=m.HouseId "
            "left join client u on u.Id=m.ClientId left join employee e on e.Id=m.SalemanId "
            "left join orderfrmtype t on t.Id=m.TypeId where m.Id=:Id"),
        {DBParam(QStringLiteral("Id"), id)});
    // No row means there is no such order, and bill is left as it was.
    if (!m.next()) {
        return false;
    }
    const TColumns c(m);
    ROrder b;
    ReadGoodsHead(m, c, b);
    b.TypeId = NIntOf(m.value(c["TypeId"]));
    b.TypeName = m.value(c["TypeName"]).toString();
    b.TimeLimit = DateTimeOf(m.value(c["TimeLimit"]));
    // More than one master row for one Id is refused too. bill is assigned only at the end, so any
    // false return leaves it untouched.
    if (m.next()) {
        return false;
    }

    QSqlQuery d = db.Query(
        QStringLiteral("select d.dlId, d.MastId, d.WareId, d.WareColor, d.[WareSize], d.WareProp, "
                       "d.UnitName, d.UnitRate, d.Qty, d.Price, d.Discount, d.Fund, d.dlNote, "
                       "w.Code as WareCode, w.Name as WareName, w.PartNo as WarePartNo, "
                       "w.Brand as WareBrand, w.Package as WarePackage, w.[Unit] as WareUnit "
                       "from orderfrmdl d left join ware w on d.WareId=w.Id "
                       "where d.MastId=:MastId order by d.dlId"),
        {DBParam(QStringLiteral("MastId"), id)});
    const TColumns k(d);
    // Lines are collected in dlId order.
    while (d.next()) {
        ROrderdl l;
        ReadGoodsLine(d, k, l);
        l.Discount = NFloatOf(d.value(k["Discount"]));
        b.Lines << l;
    }
    bill = std::move(b);
    return true;
}

bool TOrderBill::SaveBill(ROrder& bill, QString& message, const TAfterSave& afterSave) const {
    // The master update touches a row only while it is unchecked (CheckTime null) and its Billman
    // equals the bill's; Billman itself is never updated. Line updates are keyed by both dlId and
    // MastId.
    return SaveGoodsBill<ROrder, ROrderdl>(
        m_store, bill, message, afterSave,
        QStringLiteral("insert into orderfrm(Code, OldCode, BizDate, ClientId, SalemanId, HouseId, "
                       "TypeId, TotalFund, Billman, BillTime, [Note], TimeLimit, Id) "
                       "values(:Code, :OldCode, :BizDate, :ClientId, :SalemanId, :HouseId, "
                       ":TypeId, :TotalFund, :Billman, :BillTime, :Note, :TimeLimit, :Id)"),
        QStringLiteral(
            "update orderfrm set Code=:Code, OldCode=:OldCode, BizDate=:BizDate, "
            "ClientId=:ClientId, SalemanId=:SalemanId, HouseId=:HouseId, "
            "TypeId=:TypeId, TotalFund=:TotalFund, BillTime=:BillTime, [Note]=:Note, "
            "TimeLimit=:TimeLimit where Id=:Id and Billman=:Billman and CheckTime is null"),
        MasterParams,
        QStringLiteral("insert into orderfrmdl(MastId, WareId, WareColor, [WareSize], WareProp, "
                       "UnitName, UnitRate, Qty, Price, Discount, Fund, dlNote, dlId) "
                       "values(:MastId, :WareId, :WareColor, :WareSize, :WareProp, :UnitName, "
                       ":UnitRate, :Qty, :Price, :Discount, :Fund, :dlNote, :dlId)"),
        QStringLiteral("update orderfrmdl set WareId=:WareId, WareColor=:WareColor, "
                       "[WareSize]=:WareSize, WareProp=:WareProp, UnitName=:UnitName, "
                       "UnitRate=:UnitRate, Qty=:Qty, Price=:Price, Discount=:Discount, "
                       "Fund=:Fund, dlNote=:dlNote where dlId=:dlId and MastId=:MastId"),
        LineParams);
}

bool TOrderBill::DropBill(const ROrder& bill, QString& message) const {
    return m_store.Drop(bill.Id, message);
}

ROrder TOrderBill::NewFromQuotation(const RQuot& quot) const {
    ROrder o;
    StartFromHead(quot, o, m_store.Op().LoginId);
    // With Discount 1.0, Fund = Qty × Price × Discount equals Qty × Price; for example 4 × 2.5 ×
    // 1.0 = 10.
    o.TypeId = 1;
    for (const RQuotdl& q : quot.Lines) {
        ROrderdl l;
        // TakeGoods leaves dlId and MastId at 0, so every copied line is unsaved.
        l.TakeGoods(q);
        l.Discount = 1.0;
        o.Lines << l;
    }
    return o;
}
