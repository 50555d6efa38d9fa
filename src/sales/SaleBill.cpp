#include "sales/SaleBill.h"

#include <QSet>
#include <QSqlQuery>

namespace {

const TBillKind kSaleKind{QStringLiteral("sale"), QStringLiteral("saledl"), QStringLiteral("CG"),
                          17};

TDBParams MasterParams(const RSale& b) {
    return {DBParam(QStringLiteral("Code"), b.Code),
            DBParam(QStringLiteral("OldCode"), b.OldCode),
            DBParam(QStringLiteral("BizDate"), ParamOf(b.BizDate)),
            DBParam(QStringLiteral("ClientId"), ParamOf(b.ClientId)),
            DBParam(QStringLiteral("SalemanId"), ParamOf(b.SalemanId)),
            DBParam(QStringLiteral("HouseId"), ParamOf(b.HouseId)),
            DBParam(QStringLiteral("TypeId"), ParamOf(b.TypeId)),
            DBParam(QStringLiteral("DiscountFund"), b.DiscountFund),
            DBParam(QStringLiteral("TotalFund"), b.TotalFund),
            DBParam(QStringLiteral("Billman"), b.Billman),
            DBParam(QStringLiteral("BillTime"), ParamOf(b.BillTime)),
            DBParam(QStringLiteral("Note"), b.Note),
            DBParam(QStringLiteral("Conveyancer"), b.Conveyancer),
            DBParam(QStringLiteral("Transcosts"), b.Transcosts),
            DBParam(QStringLiteral("Transcode"), b.Transcode),
            DBParam(QStringLiteral("Id"), b.Id)};
}

TDBParams LineParams(const RSaledl& l) {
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
            DBParam(QStringLiteral("OrdlId"), ParamOf(l.OrdlId)),
            DBParam(QStringLiteral("CostPrice"), ParamOf(l.CostPrice)),
            DBParam(QStringLiteral("InnerPrice"), ParamOf(l.InnerPrice)),
            DBParam(QStringLiteral("ProfitRate"), ParamOf(l.ProfitRate)),
            DBParam(QStringLiteral("dlId"), l.dlId)};
}

QDateTime NowToTheSecond() {
    const QDateTime now = QDateTime::currentDateTime();
    return QDateTime(now.date(),
                     QTime(now.time().hour(), now.time().minute(), now.time().second()));
}

} // namespace

TSaleBill::TSaleBill(TDatabase* db, const TOperator* op) : TStoredBill<RSale>(kSaleKind, db, op) {}

bool TSaleBill::LoadBill(int id, RSale& bill) const {
    TDatabase& db = m_store.Db();
    QSqlQuery m = db.Query(
        QStringLiteral(
            "select m.Id, m.Code, m.OldCode, m.BizDate, m.HouseId, m.SalemanId, m.ClientId, "
            "m.TypeId, m.DiscountFund, m.TotalFund, m.Conveyancer, m.Transcode, m.Transcosts, "
            "m.Billman, m.Checkman, m.BillTime, m.CheckTime, m.[Note], h.Name as HouseName, "
            "u.Name as ClientName, e.Name as SalemanName, t.Name as TypeName "
            "from sale m left join warehouse h on h.Id=m.HouseId "
            "left join client u on u.Id=m.ClientId left join employee e on e.Id=m.SalemanId "
            "left join saletype t on t.Id=m.TypeId where m.Id=:Id"),
        {DBParam(QStringLiteral("Id"), id)});
    if (!m.next()) {
        return false;
    }
    const TColumns c(m);
    RSale b;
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
    b.DiscountFund = m.value(c["DiscountFund"]).toDouble();
    b.TotalFund = m.value(c["TotalFund"]).toDouble();
    b.Conveyancer = m.value(c["Conveyancer"]).toString();
    b.Transcode = m.value(c["Transcode"]).toString();
    b.Transcosts = m.value(c["Transcosts"]).toDouble();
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
            "d.UnitName, d.UnitRate, d.Qty, d.Price, d.Discount, d.Fund, d.dlNote, d.OrdlId, "
            "d.CostPrice, d.InnerPrice, d.ProfitRate, w.Code as WareCode, w.Name as WareName, "
            "w.PartNo as WarePartNo, w.Brand as WareBrand, w.Package as WarePackage, "
            "w.[Unit] as WareUnit, om.Code as OrdCode "
            "from saledl d left join ware w on d.WareId=w.Id "
            "left join orderfrmdl od on od.dlId=d.OrdlId "
            "left join orderfrm om on om.Id=od.MastId "
            "where d.MastId=:MastId order by d.dlId"),
        {DBParam(QStringLiteral("MastId"), id)});
    const TColumns k(d);
    while (d.next()) {
        RSaledl l;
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
        // the number as stored, fractions included, so that a reload and save keeps it
        l.UnitRate = d.value(k["UnitRate"]).toDouble();
        l.UnitName = d.value(k["UnitName"]).toString();
        l.Qty = NFloatOf(d.value(k["Qty"]));
        l.Price = NFloatOf(d.value(k["Price"]));
        l.Discount = NFloatOf(d.value(k["Discount"]));
        l.Fund = NFloatOf(d.value(k["Fund"]));
        l.dlNote = d.value(k["dlNote"]).toString();
        l.OrdlId = NIntOf(d.value(k["OrdlId"]));
        l.OrdCode = d.value(k["OrdCode"]).toString();
        l.CostPrice = NFloatOf(d.value(k["CostPrice"]));
        l.InnerPrice = NFloatOf(d.value(k["InnerPrice"]));
        l.ProfitRate = NIntOf(d.value(k["ProfitRate"]));
        b.Lines << l;
    }
    bill = std::move(b);
    return true;
}

bool TSaleBill::SaveBill(RSale& bill, QString& message, const TAfterSave& afterSave) const {
    return SaveGoodsBill<RSale, RSaledl>(
        m_store, bill, message, afterSave,
        QStringLiteral("insert into sale(Code, OldCode, BizDate, ClientId, SalemanId, HouseId, "
                       "TypeId, DiscountFund, TotalFund, Billman, BillTime, [Note], Conveyancer, "
                       "Transcosts, Transcode, Id) "
                       "values(:Code, :OldCode, :BizDate, :ClientId, :SalemanId, :HouseId, "
                       ":TypeId, :DiscountFund, :TotalFund, :Billman, :BillTime, :Note, "
                       ":Conveyancer, :Transcosts, :Transcode, :Id)"),
        QStringLiteral("update sale set Code=:Code, OldCode=:OldCode, BizDate=:BizDate, "
                       "ClientId=:ClientId, SalemanId=:SalemanId, HouseId=:HouseId, "
                       "TypeId=:TypeId, DiscountFund=:DiscountFund, TotalFund=:TotalFund, "
                       "BillTime=:BillTime, [Note]=:Note, Conveyancer=:Conveyancer, "
                       "Transcosts=:Transcosts, Transcode=:Transcode "
                       "where Id=:Id and Billman=:Billman and CheckTime is null"),
        MasterParams,
        QStringLiteral("insert into saledl(MastId, WareId, WareColor, [WareSize], WareProp, "
                       "UnitName, UnitRate, Qty, Price, Discount, Fund, dlNote, OrdlId, "
                       "CostPrice, InnerPrice, ProfitRate, dlId) "
                       "values(:MastId, :WareId, :WareColor, :WareSize, :WareProp, :UnitName, "
                       ":UnitRate, :Qty, :Price, :Discount, :Fund, :dlNote, :OrdlId, :CostPrice, "
                       ":InnerPrice, :ProfitRate, :dlId)"),
        QStringLiteral("update saledl set WareId=:WareId, WareColor=:WareColor, "
                       "[WareSize]=:WareSize, WareProp=:WareProp, UnitName=:UnitName, "
                       "UnitRate=:UnitRate, Qty=:Qty, Price=:Price, Discount=:Discount, "
                       "Fund=:Fund, dlNote=:dlNote, OrdlId=:OrdlId, CostPrice=:CostPrice, "
                       "InnerPrice=:InnerPrice, ProfitRate=:ProfitRate "
                       "where dlId=:dlId and MastId=:MastId"),
        LineParams);
}

bool TSaleBill::DropBill(const RSale& bill, QString& message) const {
    return m_store.Drop(bill.Id, message);
}

void TSaleBill::NewFromOrder(const ROrder& order, RSale& sale) const {
    RSale s;
    s.BizDate = NowToTheSecond();
    s.BillTime = s.BizDate;
    s.HouseId = order.HouseId;
    s.SalemanId = order.SalemanId;
    s.ClientId = order.ClientId;
    s.HouseName = order.HouseName;
    s.SalemanName = order.SalemanName;
    s.ClientName = order.ClientName;
    s.TotalFund = order.TotalFund;
    s.TypeId = 1;
    s.Billman = m_store.Op().LoginId;

    // Cost, settlement price and commission come from the goods as for any line made in the
    // bill window; without them the profit of these lines would count the whole amount.
    struct TWarePrices {
        NFloat CostPrice;
        NFloat InnerPrice;
        NInt ProfitRate;
    };
    QHash<int, TWarePrices> prices;
    QStringList ids;
    QSet<int> seen;
    for (const ROrderdl& l : order.Lines) {
        if (!seen.contains(l.WareId)) {
            seen.insert(l.WareId);
            ids << QString::number(l.WareId);
        }
    }
    if (!ids.isEmpty()) {
        QSqlQuery q = m_store.Db().Query(
            QStringLiteral(
                "select Id, CostPrice, InnerPrice, ProfitRate from ware where Id in (%1)")
                .arg(ids.join(QLatin1Char(','))));
        while (q.next()) {
            prices.insert(q.value(0).toInt(),
                          {NFloatOf(q.value(1)), NFloatOf(q.value(2)), NIntOf(q.value(3))});
        }
    }

    for (const ROrderdl& o : order.Lines) {
        RSaledl l;
        l.WareId = o.WareId;
        l.WareCode = o.WareCode;
        l.WareName = o.WareName;
        l.WarePartNo = o.WarePartNo;
        l.WareBrand = o.WareBrand;
        l.WarePackage = o.WarePackage;
        l.WareUnit = o.WareUnit;
        l.WareColor = o.WareColor;
        l.WareSize = o.WareSize;
        l.WareProp = o.WareProp;
        l.UnitRate = o.UnitRate;
        l.UnitName = o.UnitName;
        l.Qty = o.Qty; // the full ordered quantity, whatever was delivered already
        l.Price = o.Price;
        l.Discount = o.Discount;
        l.Fund = o.Fund;
        l.dlNote = o.dlNote;
        l.OrdlId = o.dlId;
        l.OrdCode = order.Code;
        const auto it = prices.constFind(o.WareId);
        if (it != prices.constEnd()) {
            l.CostPrice = it->CostPrice;
            l.InnerPrice = it->InnerPrice;
            l.ProfitRate = it->ProfitRate;
        }
        s.Lines << l;
    }
    sale = std::move(s);
}
