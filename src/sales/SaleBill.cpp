/*
 * Loads, saves and drops delivery bills through the bill store, checks a bill's lines against the
 * order lines they deliver, and starts a new delivery from an order. kSaleKind names the master
 * and line tables for the store. MasterParams and LineParams add the sale-only columns to the
 * common head and line parameters. SaveBill hands both builders to SaveGoodsBill with four
 * statements, whose placeholders they fill. OrderOverruns and NewFromOrder only read the database
 * and build their results from the record passed in.
 */
#include "sales/SaleBill.h"

#include "sales/SalesOptions.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace {

// Gives the store the tables sale and saledl; the remaining string and number are passed to the
// store as they stand.
const TBillKind kSaleKind{QStringLiteral("sale"), QStringLiteral("saledl"), QStringLiteral("CG"),
                          17};

// The parameter names match the placeholders of both master statements in SaveBill; the optional
// TypeId goes through ParamOf.
TDBParams MasterParams(const RSale& b) {
    TDBParams p = GoodsHeadParams(b);
    p << DBParam(QStringLiteral("TypeId"), ParamOf(b.TypeId));
    p << DBParam(QStringLiteral("DiscountFund"), b.DiscountFund);
    p << DBParam(QStringLiteral("Conveyancer"), b.Conveyancer);
    p << DBParam(QStringLiteral("Transcosts"), b.Transcosts);
    p << DBParam(QStringLiteral("Transcode"), b.Transcode);
    return p;
}

// Adds the optional line values, each through ParamOf, under the placeholder names used by both
// line statements.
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

// Reads into a local record and moves it into bill only at the end, so on any false return bill
// keeps what it had.
bool TSaleBill::LoadBill(int id, RSale& bill) const {
    TDatabase& db = m_store.Db();
    QSqlQuery m = db.Query(
        QStringLiteral(
            "select m.Id, m.Code, m.OldCode, m.BizDate, m.HouseId, m.SalemanId, m.ClientId, "
            "m.TypeId, m.DiscountFund, m.TotalFund, m.Conveyancer, m.Transcode, m.Transcosts, "
            "m.Billman, m.Checkman, m.BillTime, m.CheckTime, m.[Note], m.Revision, h.Name as "
            "HouseName, "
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

    // Lines come in dlId order. OrdCode is reached through the order line to its order, and it is
    // empty for a line not made against an order.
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

// The master update touches the row only while it is unchecked and its Billman equals the Billman
// passed. A line update changes a dlId only when that line belongs to this bill's MastId.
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
    // Delegates to the store, passing only the bill's key.
    return m_store.Drop(bill.Id, message);
}

QVector<ROrderOverrun> TSaleBill::OrderOverruns(const RSale& bill) const {
    QVector<ROrderOverrun> result;
    QHash<int, double> taken; // order line → base units this bill takes
    QStringList ids;
    for (const RSaledl& l : bill.Lines) {
        if (l.OrdlId && *l.OrdlId > 0) {
            if (!taken.contains(*l.OrdlId)) {
                ids << QString::number(*l.OrdlId);
            }
            taken[*l.OrdlId] += l.Qty.value_or(0) * (l.UnitRate > 0 ? l.UnitRate : 1.0);
        }
    }
    // When no line refers to an order line there is nothing to check and no query runs.
    if (ids.isEmpty()) {
        return result;
    }
    TDatabase& db = m_store.Db();
    // A bill without a type is looked up as type 0. If the type's Sign is missing, zero or
    // negative, the result is empty, because such a bill takes nothing from an order.
    const QVariant sign = db.ScalarValue(QStringLiteral("select Sign from saletype where Id=:Id"),
                                         {DBParam(QStringLiteral("Id"), bill.TypeId.value_or(0))});
    if (sign.isNull() || sign.toInt() <= 0) {
        return result;
    }
    // what each order line lacks, without this bill's own stored lines
    QHash<int, double> outstanding;
    QHash<int, QString> codes;
    QSqlQuery q = db.Query(
        QStringLiteral(
            "select d.dlId, d.Qty*d.UnitRate, m.Code, (select sum(sd.Qty*sd.UnitRate*st.Sign) "
            "from saledl sd inner join sale sm on sm.Id=sd.MastId "
            "left join saletype st on st.Id=sm.TypeId where sd.OrdlId=d.dlId and sd.MastId<>:Id) "
            "from orderfrmdl d inner join orderfrm m on m.Id=d.MastId where d.dlId in (%1)")
            .arg(ids.join(QLatin1Char(','))),
        {DBParam(QStringLiteral("Id"), bill.Id)});
    while (q.next()) {
        const int id = q.value(0).toInt();
        outstanding.insert(id, q.value(1).toDouble() - q.value(3).toDouble());
        codes.insert(id, q.value(2).toString());
    }
    // Lines whose order line the query did not return are skipped. Every line of an order line
    // whose total exceeds what is outstanding is reported, not only the line that crosses the
    // limit.
    for (int i = 0; i < bill.Lines.size(); ++i) {
        const RSaledl& l = bill.Lines[i];
        if (!l.OrdlId || !outstanding.contains(*l.OrdlId)) {
            continue;
        }
        const double left = outstanding.value(*l.OrdlId);
        // Continuing the example, say 48 base units were ordered and 10 were delivered elsewhere.
        // Then 38 are outstanding, and 46 − 38 = 8 > 0, so both lines are named.
        if (RoundQty(taken.value(*l.OrdlId) - left) <= 0) {
            continue;
        }
        ROrderOverrun o;
        o.Row = i + 1;
        o.WareCode = l.WareCode;
        o.OrdCode = codes.value(*l.OrdlId);
        // The outstanding amount is converted back into the line's unit and never goes below 0.
        // The 38 base units show as 38 / 12, rounded by RoundQty, on the UnitRate 12 line, and as
        // 38 on the UnitRate 1 line.
        o.Outstanding = RoundQty(std::max(0.0, left) / (l.UnitRate > 0 ? l.UnitRate : 1.0));
        result << o;
    }
    return result;
}

void TSaleBill::NewFromOrder(const ROrder& order, RSale& sale) const {
    RSale s;
    // StartFromHead fills the head from the order, together with the operator's login id. The
    // result is built locally and moved into sale at the end.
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
    // Each goods item is queried once, however many order lines carry it.
    for (const ROrderdl& l : order.Lines) {
        if (!seen.contains(l.WareId)) {
            seen.insert(l.WareId);
            ids << QString::number(l.WareId);
        }
    }
    // An order without lines makes no query and gives a sale without lines.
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
        // When the ware query did not return a goods item, its line keeps cost, settlement price
        // and commission empty.
        if (it != prices.constEnd()) {
            l.CostPrice = it->CostPrice;
            l.InnerPrice = it->InnerPrice;
            l.ProfitRate = it->ProfitRate;
        }
        s.Lines << l;
    }
    sale = std::move(s);
}
