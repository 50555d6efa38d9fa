#include "sales/OrderBill.h"

#include <QSqlQuery>

namespace {

const TBillKind kOrderKind{QStringLiteral("orderfrm"), QStringLiteral("orderfrmdl"),
                           QStringLiteral("CD"), 55};

TDBParams MasterParams(const ROrder& b) {
    return {DBParam(QStringLiteral("Code"), b.Code),
            DBParam(QStringLiteral("OldCode"), b.OldCode),
            DBParam(QStringLiteral("BizDate"), ParamOf(b.BizDate)),
            DBParam(QStringLiteral("ClientId"), ParamOf(b.ClientId)),
            DBParam(QStringLiteral("SalemanId"), ParamOf(b.SalemanId)),
            DBParam(QStringLiteral("HouseId"), ParamOf(b.HouseId)),
            DBParam(QStringLiteral("TypeId"), ParamOf(b.TypeId)),
            DBParam(QStringLiteral("TotalFund"), b.TotalFund),
            DBParam(QStringLiteral("Billman"), b.Billman),
            DBParam(QStringLiteral("BillTime"), ParamOf(b.BillTime)),
            DBParam(QStringLiteral("Note"), b.Note),
            DBParam(QStringLiteral("TimeLimit"), ParamOf(b.TimeLimit)),
            DBParam(QStringLiteral("Id"), b.Id)};
}

TDBParams LineParams(const ROrderdl& l) {
    return {DBParam(QStringLiteral("MastId"), l.MastId),
            DBParam(QStringLiteral("WareId"), l.WareId),
            DBParam(QStringLiteral("WareColor"), l.WareColor),
            DBParam(QStringLiteral("WareSize"), l.WareSize),
            DBParam(QStringLiteral("WareProp"), l.WareProp),
            DBParam(QStringLiteral("UnitName"), l.UnitName),
            DBParam(QStringLiteral("UnitRate"), l.UnitRate),
            DBParam(QStringLiteral("Qty"), ParamOf(l.Qty)),
            DBParam(QStringLiteral("Price"), ParamOf(l.Price)),
            DBParam(QStringLiteral("Discount"), ParamOf(l.Discount)),
            DBParam(QStringLiteral("Fund"), ParamOf(l.Fund)),
            DBParam(QStringLiteral("dlNote"), l.dlNote),
            DBParam(QStringLiteral("dlId"), l.dlId)};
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
            "m.[Note], h.Name as HouseName, u.Name as ClientName, e.Name as SalemanName, "
            "t.Name as TypeName "
            "from orderfrm m left join warehouse h on h.Id=m.HouseId "
            "left join client u on u.Id=m.ClientId left join employee e on e.Id=m.SalemanId "
            "left join orderfrmtype t on t.Id=m.TypeId where m.Id=:Id"),
        {DBParam(QStringLiteral("Id"), id)});
    if (!m.next()) {
        return false;
    }
    const TColumns c(m);
    ROrder b;
    b.Id = m.value(c["Id"]).toInt();
    b.Code = m.value(c["Code"]).toString();
    b.OldCode = m.value(c["OldCode"]).toString();
    b.BizDate = DateTimeOf(m.value(c["BizDate"]));
    b.HouseId = NIntOf(m.value(c["HouseId"]));
    b.SalemanId = NIntOf(m.value(c["SalemanId"]));
    b.ClientId = NIntOf(m.value(c["ClientId"]));
    b.TypeId = NIntOf(m.value(c["TypeId"]));
    b.HouseName = m.value(c["HouseName"]).toString();
    b.SalemanName = m.value(c["SalemanName"]).toString();
    b.ClientName = m.value(c["ClientName"]).toString();
    b.TypeName = m.value(c["TypeName"]).toString();
    b.TimeLimit = DateTimeOf(m.value(c["TimeLimit"]));
    b.TotalFund = m.value(c["TotalFund"]).toDouble();
    b.Billman = m.value(c["Billman"]).toString();
    b.Checkman = m.value(c["Checkman"]).toString();
    b.BillTime = DateTimeOf(m.value(c["BillTime"]));
    b.CheckTime = DateTimeOf(m.value(c["CheckTime"]));
    b.Note = m.value(c["Note"]).toString();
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
    while (d.next()) {
        ROrderdl l;
        l.dlId = d.value(k["dlId"]).toInt();
        l.MastId = d.value(k["MastId"]).toInt();
        l.WareId = d.value(k["WareId"]).toInt();
        l.WareCode = d.value(k["WareCode"]).toString();
        l.WareName = d.value(k["WareName"]).toString();
        l.WarePartNo = d.value(k["WarePartNo"]).toString();
        l.WareBrand = d.value(k["WareBrand"]).toString();
        l.WarePackage = d.value(k["WarePackage"]).toString();
        l.WareUnit = d.value(k["WareUnit"]).toString();
        l.WareColor = d.value(k["WareColor"]).toString();
        l.WareSize = d.value(k["WareSize"]).toString();
        l.WareProp = d.value(k["WareProp"]).toString();
        l.UnitRate = d.value(k["UnitRate"]).toDouble();
        l.UnitName = d.value(k["UnitName"]).toString();
        l.Qty = NFloatOf(d.value(k["Qty"]));
        l.Price = NFloatOf(d.value(k["Price"]));
        l.Discount = NFloatOf(d.value(k["Discount"]));
        l.Fund = NFloatOf(d.value(k["Fund"]));
        l.dlNote = d.value(k["dlNote"]).toString();
        b.Lines << l;
    }
    bill = std::move(b);
    return true;
}

bool TOrderBill::SaveBill(ROrder& bill, QString& message, const TAfterSave& afterSave) const {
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
    const QDateTime now = QDateTime::currentDateTime();
    o.BizDate =
        QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
    o.BillTime = o.BizDate;
    o.HouseId = quot.HouseId;
    o.SalemanId = quot.SalemanId;
    o.ClientId = quot.ClientId;
    o.HouseName = quot.HouseName;
    o.SalemanName = quot.SalemanName;
    o.ClientName = quot.ClientName;
    o.TotalFund = quot.TotalFund;
    o.TypeId = 1;
    o.Billman = m_store.Op().LoginId;
    for (const RQuotdl& q : quot.Lines) {
        ROrderdl l;
        l.WareId = q.WareId;
        l.WareCode = q.WareCode;
        l.WareName = q.WareName;
        l.WarePartNo = q.WarePartNo;
        l.WareBrand = q.WareBrand;
        l.WarePackage = q.WarePackage;
        l.WareUnit = q.WareUnit;
        l.WareColor = q.WareColor;
        l.WareSize = q.WareSize;
        l.WareProp = q.WareProp;
        l.UnitRate = q.UnitRate;
        l.UnitName = q.UnitName;
        l.Qty = q.Qty;
        l.Price = q.Price;
        l.Discount = 1.0;
        l.Fund = q.Fund;
        l.dlNote = q.dlNote;
        o.Lines << l;
    }
    return o;
}
