/*
 * Collects the price history of one goods item from quotations, orders and deliveries. OpenForWare
 * fills one select template once per bill kind, joins the three with union all and opens the
 * result. AsRecord copies the current row into an RSalePrice for the caller.
 */
#include "sales/SalePriceSet.h"

namespace {
using K = TFieldKind;
}

TSalePriceSet::TSalePriceSet(TDatabase* db, QObject* parent) : TQuerySet(db, parent) {
    BizDateFld = AddField(K::DateTime, QStringLiteral("BizDate"), -1, true, QStringLiteral("日期"));
    BizTypeFld =
        AddField(K::WideString, QStringLiteral("BizType"), 30, true, QStringLiteral("类别"));
    PriceFld = AddField(K::Float, QStringLiteral("Price"), -1, true, QStringLiteral("单价"));
    QtyFld = AddField(K::Float, QStringLiteral("Qty"), -1, true, QStringLiteral("数量"));
    UnitNameFld =
        AddField(K::WideString, QStringLiteral("UnitName"), 30, true, QStringLiteral("单位"));
    ClientNameFld =
        AddField(K::WideString, QStringLiteral("ClientName"), 50, true, QStringLiteral("客户"));
    dlNoteFld = AddField(K::WideString, QStringLiteral("dlNote"), 50, true, QStringLiteral("备注"));
    BillIdFld = AddField(K::Integer, QStringLiteral("BillId"), -1, false, QString());
    BillKindFld = AddField(K::Integer, QStringLiteral("BillKind"), -1, false, QString());
}

// BillKind is both a column and the tie-breaker within a day. Sorting it ascending puts orders (0)
// before deliveries (1) before quotations (5). For example, a quotation and a delivery on the same
// day list the delivery first.
int TSalePriceSet::OpenForWare(int wareId) {
    // the day of a date-time, so that bills of one day sort by kind whatever their time
    const QString day = Db().Engine() == TEngine::Postgres
                            ? QStringLiteral("cast(m.BizDate as date)")
                            : QStringLiteral("substr(m.BizDate,1,10)");
    const QString branch = QStringLiteral(
        "select m.BizDate, %1 as BizDay, '%2' as BizType, d.Price, d.Qty, d.UnitName, "
        "c.Name as ClientName, d.dlNote, m.Id as BillId, %3 as BillKind "
        "from %4 m inner join %5 d on m.Id=d.MastId left join client c on c.Id=m.ClientId "
        "where d.WareId=%6");
    // The id is inserted as a number, so the same text serves all three branches.
    const QString id = QString::number(wareId);
    const QString sql =
        branch.arg(day, QStringLiteral("报价"), QStringLiteral("5"), QStringLiteral("quotationfrm"),
                   QStringLiteral("quotationfrmdl"), id) +
        QStringLiteral(" union all ") +
        branch.arg(day, QStringLiteral("订单"), QStringLiteral("0"), QStringLiteral("orderfrm"),
                   QStringLiteral("orderfrmdl"), id) +
        QStringLiteral(" union all ") +
        branch.arg(day, QStringLiteral("发货"), QStringLiteral("1"), QStringLiteral("sale"),
                   QStringLiteral("saledl"), id) +
        QStringLiteral(" order by BizDay desc, BillKind, BizDate desc, BillId desc");
    return Open(sql);
}

RSalePrice TSalePriceSet::AsRecord() const {
    RSalePrice r;
    // An inactive or empty set yields the default record: a null date, empty texts and zeros.
    if (!Active() || IsEmpty()) {
        return r;
    }
    r.BizDate = BizDateFld->AsDateTime();
    r.BizType = BizTypeFld->AsString();
    r.Price = PriceFld->AsFloat();
    r.Qty = QtyFld->AsFloat();
    r.UnitName = UnitNameFld->AsString();
    r.ClientName = ClientNameFld->AsString();
    r.dlNote = dlNoteFld->AsString();
    r.BillId = BillIdFld->AsInteger();
    r.BillKind = BillKindFld->AsInteger();
    return r;
}
