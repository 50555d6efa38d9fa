#include "sales/SaledlSet.h"

#include "sales/SalesOptions.h"

namespace {

using K = TFieldKind;

// The goods columns every line set shares, dlId to UnitName.
template <class S> void AddGoodsFields(S& s) {
    const TSalesOptions& o = SalesOptions();
    s.dlIdFld = s.AddFieldDef(K::Integer, QStringLiteral("dlId"), QString(), false, 0);
    s.MastIdFld = s.AddFieldDef(K::Integer, QStringLiteral("MastId"), QString(), false, 0);
    s.WareIdFld = s.AddFieldDef(K::Integer, QStringLiteral("WareId"), QString(), false, 0);
    s.WareCodeFld =
        s.AddFieldDef(K::WideString, QStringLiteral("WareCode"), o.WareCodeCaption, true, 30);
    s.WareNameFld =
        s.AddFieldDef(K::WideString, QStringLiteral("WareName"), o.WareNameCaption, true, 50);
    s.WarePartNoFld =
        s.AddFieldDef(K::WideString, QStringLiteral("WarePartNo"), o.WarePartNoCaption, true, 200);
    s.WareBrandFld =
        s.AddFieldDef(K::WideString, QStringLiteral("WareBrand"), o.WareBrandCaption, true, 30);
    s.WarePackageFld =
        s.AddFieldDef(K::WideString, QStringLiteral("WarePackage"), o.WarePackageCaption, true, 20);
    s.WareUnitFld =
        s.AddFieldDef(K::WideString, QStringLiteral("WareUnit"), o.WareUnitCaption, true, 20);
    s.WareColorFld =
        s.AddFieldDef(K::WideString, QStringLiteral("WareColor"), o.WareColorCaption, true, 10);
    s.WareSizeFld =
        s.AddFieldDef(K::WideString, QStringLiteral("WareSize"), o.WareSizeCaption, true, 10);
    s.WarePropFld =
        s.AddFieldDef(K::WideString, QStringLiteral("WareProp"), o.WarePropCaption, true, 10);
    s.UnitRateFld = s.AddFieldDef(K::Float, QStringLiteral("UnitRate"), QString(), false, 0);
    s.UnitNameFld =
        s.AddFieldDef(K::WideString, QStringLiteral("UnitName"), QStringLiteral("单位"), true, 20);
}

// Posts a pending edit so that what is typed counts.
void PostPending(TDataSet& s) {
    if (s.State() == TDataSetState::Edit || s.State() == TDataSetState::Insert) {
        s.Post();
    }
}

QVariant V(const NFloat& v) {
    return v ? QVariant(*v) : QVariant();
}
QVariant V(const NInt& v) {
    return v ? QVariant(*v) : QVariant();
}

// The goods columns of one row, in AddGoodsFields order.
template <class L> QVector<QVariant> GoodsRow(const L& l) {
    return {l.dlId,       l.MastId,    l.WareId,      l.WareCode, l.WareName,
            l.WarePartNo, l.WareBrand, l.WarePackage, l.WareUnit, l.WareColor,
            l.WareSize,   l.WareProp,  l.UnitRate,    l.UnitName};
}

template <class S, class L> void ReadGoods(const S& s, int row, L& l) {
    auto v = [&](const TField* f) -> const QVariant& { return s.ValueAt(row, f->Index()); };
    l.dlId = v(s.dlIdFld).toInt();
    l.MastId = v(s.MastIdFld).toInt();
    l.WareId = v(s.WareIdFld).toInt();
    l.WareCode = v(s.WareCodeFld).toString();
    l.WareName = v(s.WareNameFld).toString();
    l.WarePartNo = v(s.WarePartNoFld).toString();
    l.WareBrand = v(s.WareBrandFld).toString();
    l.WarePackage = v(s.WarePackageFld).toString();
    l.WareUnit = v(s.WareUnitFld).toString();
    l.WareColor = v(s.WareColorFld).toString();
    l.WareSize = v(s.WareSizeFld).toString();
    l.WareProp = v(s.WarePropFld).toString();
    l.UnitRate = v(s.UnitRateFld).toDouble();
    l.UnitName = v(s.UnitNameFld).toString();
}

template <class S> NFloat FloatAt(const S& s, int row, const TField* f) {
    return NFloatOf(s.ValueAt(row, f->Index()));
}

} // namespace

// ---------------------------------------------------------------- deliveries

TSaledlSet::TSaledlSet(QObject* parent) : TQzClientDataSet(parent) {
    AddGoodsFields(*this);
    QtyFld = AddFieldDef(K::Float, QStringLiteral("Qty"), QStringLiteral("数量"), true, 0);
    PriceFld = AddFieldDef(K::Float, QStringLiteral("Price"), QStringLiteral("单价"), true, 0);
    DiscountFld =
        AddFieldDef(K::Float, QStringLiteral("Discount"), QStringLiteral("折率"), true, 0);
    FundFld = AddFieldDef(K::Currency, QStringLiteral("Fund"), QStringLiteral("金额"), true, 0);
    dlNoteFld =
        AddFieldDef(K::WideString, QStringLiteral("dlNote"), QStringLiteral("备注"), true, 50);
    OrdlIdFld = AddFieldDef(K::Integer, QStringLiteral("OrdlId"), QString(), false, 0);
    OrdCodeFld =
        AddFieldDef(K::WideString, QStringLiteral("OrdCode"), QStringLiteral("订单号"), true, 30);
    CostPriceFld =
        AddFieldDef(K::Float, QStringLiteral("CostPrice"), QStringLiteral("入库价"), false, 0);
    InnerPriceFld =
        AddFieldDef(K::Float, QStringLiteral("InnerPrice"), QStringLiteral("结算价"), false, 0);
    ProfitRateFld =
        AddFieldDef(K::Integer, QStringLiteral("ProfitRate"), QStringLiteral("提成率"), false, 0);
    CreateDataSet();
}

RSaledls TSaledlSet::AsDatas() {
    PostPending(*this);
    RSaledls out;
    out.reserve(RecordCount());
    for (int r = 0; r < RecordCount(); ++r) {
        RSaledl l;
        ReadGoods(*this, r, l);
        l.Qty = FloatAt(*this, r, QtyFld);
        l.Price = FloatAt(*this, r, PriceFld);
        l.Discount = FloatAt(*this, r, DiscountFld);
        l.Fund = FloatAt(*this, r, FundFld);
        l.dlNote = ValueAt(r, dlNoteFld->Index()).toString();
        l.OrdlId = NIntOf(ValueAt(r, OrdlIdFld->Index()));
        l.OrdCode = ValueAt(r, OrdCodeFld->Index()).toString();
        l.CostPrice = FloatAt(*this, r, CostPriceFld);
        l.InnerPrice = FloatAt(*this, r, InnerPriceFld);
        l.ProfitRate = NIntOf(ValueAt(r, ProfitRateFld->Index()));
        out << l;
    }
    return out;
}

void TSaledlSet::SetAsDatas(const RSaledls& lines) {
    if (State() != TDataSetState::Browse) {
        Cancel();
    }
    QVector<QVector<QVariant>> rows;
    rows.reserve(lines.size());
    for (const RSaledl& l : lines) {
        QVector<QVariant> row = GoodsRow(l);
        row << V(l.Qty) << V(l.Price) << V(l.Discount) << V(l.Fund) << l.dlNote << V(l.OrdlId)
            << l.OrdCode << V(l.CostPrice) << V(l.InnerPrice) << V(l.ProfitRate);
        rows << row;
    }
    LoadRows(std::move(rows));
    First();
}

// ---------------------------------------------------------------- orders

TOrderdlSet::TOrderdlSet(QObject* parent) : TQzClientDataSet(parent) {
    AddGoodsFields(*this);
    QtyFld = AddFieldDef(K::Float, QStringLiteral("Qty"), QStringLiteral("数量"), true, 0);
    PriceFld = AddFieldDef(K::Float, QStringLiteral("Price"), QStringLiteral("单价"), true, 0);
    DiscountFld =
        AddFieldDef(K::Float, QStringLiteral("Discount"), QStringLiteral("折率"), true, 0);
    FundFld = AddFieldDef(K::Currency, QStringLiteral("Fund"), QStringLiteral("金额"), true, 0);
    dlNoteFld =
        AddFieldDef(K::WideString, QStringLiteral("dlNote"), QStringLiteral("备注"), true, 50);
    CreateDataSet();
}

ROrderdls TOrderdlSet::AsDatas() {
    PostPending(*this);
    ROrderdls out;
    out.reserve(RecordCount());
    for (int r = 0; r < RecordCount(); ++r) {
        ROrderdl l;
        ReadGoods(*this, r, l);
        l.Qty = FloatAt(*this, r, QtyFld);
        l.Price = FloatAt(*this, r, PriceFld);
        l.Discount = FloatAt(*this, r, DiscountFld);
        l.Fund = FloatAt(*this, r, FundFld);
        l.dlNote = ValueAt(r, dlNoteFld->Index()).toString();
        out << l;
    }
    return out;
}

void TOrderdlSet::SetAsDatas(const ROrderdls& lines) {
    if (State() != TDataSetState::Browse) {
        Cancel();
    }
    QVector<QVector<QVariant>> rows;
    rows.reserve(lines.size());
    for (const ROrderdl& l : lines) {
        QVector<QVariant> row = GoodsRow(l);
        row << V(l.Qty) << V(l.Price) << V(l.Discount) << V(l.Fund) << l.dlNote;
        rows << row;
    }
    LoadRows(std::move(rows));
    First();
}

// ---------------------------------------------------------------- quotations

TQuotdlSet::TQuotdlSet(QObject* parent) : TQzClientDataSet(parent) {
    AddGoodsFields(*this);
    QtyFld = AddFieldDef(K::Float, QStringLiteral("Qty"), QStringLiteral("数量"), true, 0);
    PriceFld = AddFieldDef(K::Float, QStringLiteral("Price"), QStringLiteral("单价"), true, 0);
    FundFld = AddFieldDef(K::Currency, QStringLiteral("Fund"), QStringLiteral("金额"), true, 0);
    dlNoteFld =
        AddFieldDef(K::WideString, QStringLiteral("dlNote"), QStringLiteral("备注"), true, 50);
    CreateDataSet();
}

RQuotdls TQuotdlSet::AsDatas() {
    PostPending(*this);
    RQuotdls out;
    out.reserve(RecordCount());
    for (int r = 0; r < RecordCount(); ++r) {
        RQuotdl l;
        ReadGoods(*this, r, l);
        l.Qty = FloatAt(*this, r, QtyFld);
        l.Price = FloatAt(*this, r, PriceFld);
        l.Fund = FloatAt(*this, r, FundFld);
        l.dlNote = ValueAt(r, dlNoteFld->Index()).toString();
        out << l;
    }
    return out;
}

void TQuotdlSet::SetAsDatas(const RQuotdls& lines) {
    if (State() != TDataSetState::Browse) {
        Cancel();
    }
    QVector<QVector<QVariant>> rows;
    rows.reserve(lines.size());
    for (const RQuotdl& l : lines) {
        QVector<QVariant> row = GoodsRow(l);
        row << V(l.Qty) << V(l.Price) << V(l.Fund) << l.dlNote;
        rows << row;
    }
    LoadRows(std::move(rows));
    First();
}
