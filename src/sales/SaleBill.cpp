#include "sales/SaleBill.h"

#include <QSet>
#include <QSqlQuery>

namespace {

const TBillKind kSaleKind{QStringLiteral("sale"), QStringLiteral("saledl"), QStringLiteral("CG"),
                          17};

TDBParams MasterParams(const RSale& b) {
    TDBParams p = GoodsHeadParams(b);
    p << DBParam(QStringLiteral("TypeId"), ParamOf(b.TypeId));
    p << DBParam(QStringLiteral("DiscountFund"), b.DiscountFund);
    p << DBParam(QStringLiteral("Conveyancer"), b.Conveyancer);
    p << DBParam(QStringLiteral("Transcosts"), b.Transcosts);
    p << DBParam(QStringLiteral("Transcode"), b.Transcode);
    return p;
}

TDBParams LineParams(const RSaledl& l) {
    TDBParams p = GoodsLineParams(l);
    p << DBParam(QStringLiteral("Discount"), ParamOf(l.Discount));
    p << DBParam(QStringLiteral("OrdlId"), ParamOf(l.OrdlId));
    p << DBParam(QStringLiteral("CostPrice"), ParamOf(l.CostPrice));
    p << DBParam(QStringLiteral("InnerPrice"), ParamOf(l.InnerPrice));
    p << DBParam(QStringLiteral("ProfitRate"), ParamOf(l.ProfitRate));
    return p;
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
    ReadGoodsHead(m, c, b);
    b.TypeId = NIntOf(m.value(c["TypeId"]));
    b.TypeName = m.value(c["TypeName"]).toString();
    b.DiscountFund = m.value(c["DiscountFund"]).toDouble();
    b.Conveyancer = m.value(c["Conveyancer"]).toString();
    b.Transcode = m.value(c["Transcode"]).toString();
    b.Transcosts = m.value(c["Transcosts"]).toDouble();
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
        ReadGoodsLine(d, k, l);
        l.Discount = NFloatOf(d.value(k["Discount"]));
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
    StartFromHead(order, s, m_store.Op().LoginId);
    s.TypeId = 1;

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
        l.TakeGoods(o); // the full ordered quantity, whatever was delivered already
        l.Discount = o.Discount;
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
