/*
 * Declares the fields of the bill-line data sets and converts between their rows and line records.
 * The TGoodsLineSet constructor adds the shared fields in a fixed order, and LineRow rebuilds a
 * row in that same order, with the discount slot present only when the kind has one. Each kind's
 * constructor then appends its own fields and calls CreateDataSet. Reading goes through ReadLines,
 * which calls PostPending and then ReadLine for each row. Writing goes through WriteLines, which
 * builds each row with LineRow plus the kind's extra values and passes all of them to LoadLines,
 * so the declaration order must match LineRow and the extra lambdas.
 */
#include "sales/SaledlSet.h"

#include "sales/SalesOptions.h"

using K = TFieldKind;

// ---------------------------------------------------------------- the shared fields

TGoodsLineSet::TGoodsLineSet(bool withDiscount, QObject* parent) : TQzClientDataSet(parent) {
    // The goods captions are taken from the current settings once, at the moment each field is
    // declared.
    const TSalesOptions& o = SalesOptions();
    // The three ids are declared without a caption, unlike the goods texts that follow.
    dlIdFld = AddFieldDef(K::Integer, QStringLiteral("dlId"), QString(), false, 0);
    MastIdFld = AddFieldDef(K::Integer, QStringLiteral("MastId"), QString(), false, 0);
    WareIdFld = AddFieldDef(K::Integer, QStringLiteral("WareId"), QString(), false, 0);
    WareCodeFld =
        AddFieldDef(K::WideString, QStringLiteral("WareCode"), o.WareCodeCaption, true, 30);
    WareNameFld =
        AddFieldDef(K::WideString, QStringLiteral("WareName"), o.WareNameCaption, true, 50);
    WarePartNoFld =
        AddFieldDef(K::WideString, QStringLiteral("WarePartNo"), o.WarePartNoCaption, true, 200);
    WareBrandFld =
        AddFieldDef(K::WideString, QStringLiteral("WareBrand"), o.WareBrandCaption, true, 30);
    WarePackageFld =
        AddFieldDef(K::WideString, QStringLiteral("WarePackage"), o.WarePackageCaption, true, 20);
    WareUnitFld =
        AddFieldDef(K::WideString, QStringLiteral("WareUnit"), o.WareUnitCaption, true, 20);
    // LineRow puts the colour, size and prop values directly after WareUnit, so the fields added
    // here must take those three positions, before UnitRate.
    AddWareSpecFieldDefs(*this, 10);
    UnitRateFld = AddFieldDef(K::Float, QStringLiteral("UnitRate"), QString(), false, 0);
    UnitNameFld =
        AddFieldDef(K::WideString, QStringLiteral("UnitName"), QStringLiteral("单位"), true, 20);
    QtyFld = AddFieldDef(K::Float, QStringLiteral("Qty"), QStringLiteral("数量"), true, 0);
    PriceFld = AddFieldDef(K::Float, QStringLiteral("Price"), QStringLiteral("单价"), true, 0);
    // The discount sits between Price and Fund. LineRow inserts its value at the same point only
    // when DiscountFld is set, so rows of a kind without a discount are one column shorter.
    if (withDiscount) {
        DiscountFld =
            AddFieldDef(K::Float, QStringLiteral("Discount"), QStringLiteral("折率"), true, 0);
    }
    FundFld = AddFieldDef(K::Currency, QStringLiteral("Fund"), QStringLiteral("金额"), true, 0);
    dlNoteFld =
        AddFieldDef(K::WideString, QStringLiteral("dlNote"), QStringLiteral("备注"), true, 50);
}

// Posts a pending edit so that what is typed counts.
void TGoodsLineSet::PostPending() {
    // Without this post, ReadLines would read the stored values and lose what is still being typed
    // into the current row.
    if (State() == TDataSetState::Edit || State() == TDataSetState::Insert) {
        Post();
    }
}

void TGoodsLineSet::ReadLine(int row, RGoodsLine& l) const {
    // Values are read by row and field index, so reading every row does not move the cursor.
    auto v = [&](const TField* f) -> const QVariant& { return ValueAt(row, f->Index()); };
    l.dlId = v(dlIdFld).toInt();
    l.MastId = v(MastIdFld).toInt();
    l.WareId = v(WareIdFld).toInt();
    l.WareCode = v(WareCodeFld).toString();
    l.WareName = v(WareNameFld).toString();
    l.WarePartNo = v(WarePartNoFld).toString();
    l.WareBrand = v(WareBrandFld).toString();
    l.WarePackage = v(WarePackageFld).toString();
    l.WareUnit = v(WareUnitFld).toString();
    l.WareColor = v(WareColorFld).toString();
    l.WareSize = v(WareSizeFld).toString();
    l.WareProp = v(WarePropFld).toString();
    l.UnitRate = v(UnitRateFld).toDouble();
    l.UnitName = v(UnitNameFld).toString();
    // Qty, Price and Fund go into the nullable NFloat type; on the way back, V turns an empty
    // NFloat into a null QVariant.
    l.Qty = NFloatOf(v(QtyFld));
    l.Price = NFloatOf(v(PriceFld));
    l.Fund = NFloatOf(v(FundFld));
    l.dlNote = v(dlNoteFld).toString();
}

QVector<QVariant> TGoodsLineSet::LineRow(const RGoodsLine& l, const NFloat& discount) const {
    // Each position here must match the declaration order in the constructor; a field declared
    // there without a value here would shift every later column.
    QVector<QVariant> row{l.dlId,     l.MastId,     l.WareId,    l.WareCode,
                          l.WareName, l.WarePartNo, l.WareBrand, l.WarePackage,
                          l.WareUnit, l.WareColor,  l.WareSize,  l.WareProp,
                          l.UnitRate, l.UnitName,   V(l.Qty),    V(l.Price)};
    if (DiscountFld) {
        row << V(discount);
    }
    // Fund and dlNote follow the optional discount, as they do in the constructor.
    row << V(l.Fund) << l.dlNote;
    return row;
}

void TGoodsLineSet::LoadLines(QVector<QVector<QVariant>> rows) {
    // A pending edit or insert is cancelled, not posted, so anything typed but not yet posted is
    // dropped when the rows are replaced.
    if (State() != TDataSetState::Browse) {
        Cancel();
    }
    // Every existing row is replaced by the given ones.
    LoadRows(std::move(rows));
    // The cursor moves to the first loaded row.
    First();
}

// ---------------------------------------------------------------- deliveries

TSaledlSet::TSaledlSet(QObject* parent) : TGoodsLineSet(true, parent) {
    // The delivery's own fields come after dlNote, in the order OrdlId, OrdCode, CostPrice,
    // InnerPrice, ProfitRate. The lambdas in AsDatas and SetAsDatas read and append them in this
    // same order.
    OrdlIdFld = AddFieldDef(K::Integer, QStringLiteral("OrdlId"), QString(), false, 0);
    OrdCodeFld =
        AddFieldDef(K::WideString, QStringLiteral("OrdCode"), QStringLiteral("订单号"), true, 30);
    CostPriceFld =
        AddFieldDef(K::Float, QStringLiteral("CostPrice"), QStringLiteral("入库价"), false, 0);
    InnerPriceFld =
        AddFieldDef(K::Float, QStringLiteral("InnerPrice"), QStringLiteral("结算价"), false, 0);
    ProfitRateFld =
        AddFieldDef(K::Integer, QStringLiteral("ProfitRate"), QStringLiteral("提成率"), false, 0);
    // CreateDataSet comes only after every field, shared and own, has been declared.
    CreateDataSet();
}

RSaledls TSaledlSet::AsDatas() {
    return ReadLines<RSaledl>([this](int r, RSaledl& l) {
        // OrdlId and ProfitRate are read as nullable integers, so an empty cell stays empty
        // instead of becoming 0.
        l.OrdlId = NIntOf(ValueAt(r, OrdlIdFld->Index()));
        l.OrdCode = ValueAt(r, OrdCodeFld->Index()).toString();
        l.CostPrice = NFloatOf(ValueAt(r, CostPriceFld->Index()));
        l.InnerPrice = NFloatOf(ValueAt(r, InnerPriceFld->Index()));
        l.ProfitRate = NIntOf(ValueAt(r, ProfitRateFld->Index()));
    });
}

void TSaledlSet::SetAsDatas(const RSaledls& lines) {
    WriteLines<RSaledl>(lines, [](const RSaledl& l, QVector<QVariant>& row) {
        // These five values are appended after dlNote, matching the declaration order in the
        // constructor.
        row << V(l.OrdlId) << l.OrdCode << V(l.CostPrice) << V(l.InnerPrice) << V(l.ProfitRate);
    });
}

// ---------------------------------------------------------------- orders

TOrderdlSet::TOrderdlSet(QObject* parent) : TGoodsLineSet(true, parent) {
    // Orders have a discount but no fields of their own, so ReadLines and WriteLines run without
    // an extra step.
    CreateDataSet();
}

ROrderdls TOrderdlSet::AsDatas() {
    return ReadLines<ROrderdl>();
}

void TOrderdlSet::SetAsDatas(const ROrderdls& lines) {
    WriteLines<ROrderdl>(lines);
}

// ---------------------------------------------------------------- quotations

TQuotdlSet::TQuotdlSet(QObject* parent) : TGoodsLineSet(false, parent) {
    // Quotations are built without a discount, so DiscountFld stays null and their rows have no
    // discount column.
    CreateDataSet();
}

RQuotdls TQuotdlSet::AsDatas() {
    return ReadLines<RQuotdl>();
}

void TQuotdlSet::SetAsDatas(const RQuotdls& lines) {
    WriteLines<RQuotdl>(lines);
}
