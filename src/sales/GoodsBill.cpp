/*
 * Shared helpers for goods documents. They read the common master and line columns from a query by
 * column name, and they build the named parameters that each document's insert and update
 * statements bind. They also copy goods or a head from an earlier document into a new one.
 * Document code calls these first and then adds its own columns, as the order bill does with
 * TypeId, TimeLimit and Discount.
 */
#include "sales/GoodsBill.h"

#include <QSqlQuery>
#include <QTime>

void RGoodsLine::TakeGoods(const RGoodsLine& from) {
    // The keys are saved before the whole-line assignment and put back after it, so a line copied
    // into a fresh document keeps dlId 0 and MastId 0 and counts as unsaved. Only the RGoodsLine
    // part is assigned, so fields of a derived line type, such as an order's Discount, keep their
    // own values.
    const int keepId = dlId;
    const int keepMast = MastId;
    *this = from;
    dlId = keepId;
    MastId = keepMast;
}

void ReadGoodsHead(const QSqlQuery& q, const TColumns& c, RGoodsHead& b) {
    b.Id = q.value(c["Id"]).toInt();
    b.Code = q.value(c["Code"]).toString();
    b.OldCode = q.value(c["OldCode"]).toString();
    b.BizDate = DateTimeOf(q.value(c["BizDate"]));
    // Keys go through NIntOf so a null column stays null instead of becoming 0. The three names
    // come from the joins of the master select, not from the master table.
    b.HouseId = NIntOf(q.value(c["HouseId"]));
    b.SalemanId = NIntOf(q.value(c["SalemanId"]));
    b.ClientId = NIntOf(q.value(c["ClientId"]));
    b.HouseName = q.value(c["HouseName"]).toString();
    b.SalemanName = q.value(c["SalemanName"]).toString();
    b.ClientName = q.value(c["ClientName"]).toString();
    b.TotalFund = q.value(c["TotalFund"]).toDouble();
    ReadBillStamp(q, c, b);
}

void ReadGoodsLine(const QSqlQuery& d, const TColumns& k, RGoodsLine& l) {
    l.dlId = d.value(k["dlId"]).toInt();
    l.MastId = d.value(k["MastId"]).toInt();
    ReadWareText(d, k, l);
    ReadWareSpec(d, k, l);
    l.UnitRate = d.value(k["UnitRate"]).toDouble();
    l.UnitName = d.value(k["UnitName"]).toString();
    l.Qty = NFloatOf(d.value(k["Qty"]));
    l.Price = NFloatOf(d.value(k["Price"]));
    l.Fund = NFloatOf(d.value(k["Fund"]));
    l.dlNote = d.value(k["dlNote"]).toString();
}

TDBParams GoodsHeadParams(const RGoodsHead& b) {
    // Id is last in the list. The same list feeds both the insert and the update, so their
    // placeholders must carry exactly these names.
    return {DBParam(QStringLiteral("Code"), b.Code),
            DBParam(QStringLiteral("OldCode"), b.OldCode),
            DBParam(QStringLiteral("BizDate"), ParamOf(b.BizDate)),
            DBParam(QStringLiteral("ClientId"), ParamOf(b.ClientId)),
            DBParam(QStringLiteral("SalemanId"), ParamOf(b.SalemanId)),
            DBParam(QStringLiteral("HouseId"), ParamOf(b.HouseId)),
            DBParam(QStringLiteral("TotalFund"), b.TotalFund),
            DBParam(QStringLiteral("Billman"), b.Billman),
            DBParam(QStringLiteral("BillTime"), ParamOf(b.BillTime)),
            DBParam(QStringLiteral("Note"), b.Note),
            DBParam(QStringLiteral("Id"), b.Id)};
}

TDBParams GoodsLineParams(const RGoodsLine& l) {
    return {DBParam(QStringLiteral("MastId"), l.MastId),
            DBParam(QStringLiteral("WareId"), l.WareId),
            DBParam(QStringLiteral("WareColor"), l.WareColor),
            DBParam(QStringLiteral("WareSize"), l.WareSize),
            DBParam(QStringLiteral("WareProp"), l.WareProp),
            DBParam(QStringLiteral("UnitName"), l.UnitName),
            DBParam(QStringLiteral("UnitRate"), l.UnitRate),
            DBParam(QStringLiteral("Qty"), ParamOf(l.Qty)),
            DBParam(QStringLiteral("Price"), ParamOf(l.Price)),
            DBParam(QStringLiteral("Fund"), ParamOf(l.Fund)),
            DBParam(QStringLiteral("dlNote"), l.dlNote),
            DBParam(QStringLiteral("dlId"), l.dlId)};
}

// Id, Code, OldCode and Note of to are left untouched, so a fresh head stays unsaved with Id 0.
// BizDate and BillTime get the same instant.
void StartFromHead(const RGoodsHead& from, RGoodsHead& to, const QString& billman) {
    to.BizDate = NowToTheSecond();
    to.BillTime = to.BizDate;
    to.HouseId = from.HouseId;
    to.SalemanId = from.SalemanId;
    to.ClientId = from.ClientId;
    to.HouseName = from.HouseName;
    to.SalemanName = from.SalemanName;
    to.ClientName = from.ClientName;
    to.TotalFund = from.TotalFund;
    to.Billman = billman;
}
