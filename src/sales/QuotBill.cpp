#include "sales/QuotBill.h"

#include <QSqlQuery>

namespace {

const TBillKind kQuotKind{QStringLiteral("quotationfrm"), QStringLiteral("quotationfrmdl"),
                          QStringLiteral("CD"), 58};

TDBParams MasterParams(const RQuot& b) {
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
            DBParam(QStringLiteral("TimeLimit"), ParamOf(b.TimeLimit)),
            DBParam(QStringLiteral("Id"), b.Id)};
}

TDBParams LineParams(const RQuotdl& l) {
    return {DBParam(QStringLiteral("MastId"), l.MastId),
            DBParam(QStringLiteral("WareId"), l.WareId),
            DBParam(QStringLiteral("WareColor"), l.WareColor),
            DBParam(QStringLiteral("WareSize"), l.WareSize),
            DBParam(QStringLiteral("WareProp"), l.WareProp),
            DBParam(QStringLiteral("UnitRate"), l.UnitRate),
            DBParam(QStringLiteral("UnitName"), l.UnitName),
            DBParam(QStringLiteral("Qty"), ParamOf(l.Qty)),
            DBParam(QStringLiteral("Price"), ParamOf(l.Price)),
            DBParam(QStringLiteral("Fund"), ParamOf(l.Fund)),
            DBParam(QStringLiteral("dlNote"), l.dlNote),
            DBParam(QStringLiteral("dlId"), l.dlId)};
}

} // namespace

TQuotBill::TQuotBill(TDatabase* db, const TOperator* op) : TStoredBill<RQuot>(kQuotKind, db, op) {}

bool TQuotBill::LoadBill(int id, RQuot& bill) const {
    TDatabase& db = m_store.Db();
    QSqlQuery m = db.Query(
        QStringLiteral(
            "select m.Id, m.Code, m.OldCode, m.BizDate, m.HouseId, m.SalemanId, m.ClientId, "
            "m.TimeLimit, m.TotalFund, m.Billman, m.Checkman, m.BillTime, m.CheckTime, m.[Note], "
            "h.Name as HouseName, u.Name as ClientName, e.Name as SalemanName "
            "from quotationfrm m left join warehouse h on h.Id=m.HouseId "
            "left join client u on u.Id=m.ClientId left join employee e on e.Id=m.SalemanId "
            "where m.Id=:Id"),
        {DBParam(QStringLiteral("Id"), id)});
    if (!m.next()) {
        return false;
    }
    const TColumns c(m);
    RQuot b;
    b.Id = m.value(c["Id"]).toInt();
    b.Code = m.value(c["Code"]).toString();
    b.OldCode = m.value(c["OldCode"]).toString();
    b.BizDate = DateTimeOf(m.value(c["BizDate"]));
    b.HouseId = NIntOf(m.value(c["HouseId"]));
    b.SalemanId = NIntOf(m.value(c["SalemanId"]));
    b.ClientId = NIntOf(m.value(c["ClientId"]));
    b.HouseName = m.value(c["HouseName"]).toString();
    b.SalemanName = m.value(c["SalemanName"]).toString();
    b.ClientName = m.value(c["ClientName"]).toString();
    b.TimeLimit = DateTimeOf(m.value(c["TimeLimit"]));
    b.TotalFund = m.value(c["TotalFund"]).toDouble();
    b.Billman = m.value(c["Billman"]).toString();
    b.Checkman = m.value(c["Checkman"]).toString();
    b.BillTime = DateTimeOf(m.value(c["BillTime"]));
    b.CheckTime = DateTimeOf(m.value(c["CheckTime"]));
    b.Note = m.value(c["Note"]).toString();
    if (m.next()) {
        return false; // the bill exists only when exactly one row comes back
    }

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
        l.Fund = NFloatOf(d.value(k["Fund"]));
        l.dlNote = d.value(k["dlNote"]).toString();
        b.Lines << l;
    }
    bill = std::move(b);
    return true;
}

bool TQuotBill::SaveBill(RQuot& bill, QString& message, const TAfterSave& afterSave) const {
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

bool TQuotBill::DropBill(const RQuot& bill, QString& message) const {
    return m_store.Drop(bill.Id, message);
}
