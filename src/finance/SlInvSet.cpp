/*
 * Defines the criteria, the header query and the in-memory line set for sales invoices.
 * TSlInvWhere holds the finder's criteria fields, and TSlInvSet::Search reads them, turns each one
 * that is set into a condition and opens one select on slinvfrm joined to the client and employee
 * names. TSlInvdlSet holds the lines the invoice window edits: AsDatas and SetAsDatas convert
 * between its rows and RSlInvdl records, addressing cells by each field's Index. A blank numeric
 * cell and an NFloat with no value map onto each other, so an unset quantity or price stays unset
 * instead of becoming 0.
 */
#include "finance/SlInvSet.h"

#include "data/StampFields.h"
#include "sales/SalesOptions.h"

namespace {
using K = TFieldKind;

QVariant Value(const NFloat& v) {
    return v ? QVariant(*v) : QVariant();
}
NFloat FloatAt(const QVariant& v) {
    return v.isNull() ? NFloat() : NFloat(v.toDouble());
}
} // namespace

TSlInvWhere::TSlInvWhere(QObject* parent) : TCustomWhere(parent) {
    BillIdFld = AddFieldDef(K::Integer, QStringLiteral("BillId"), QString(), false, 0);
    BeginDateFld = AddFieldDef(K::DateTime, QStringLiteral("BeginDate"),
                               QStringLiteral("开票日期(始)"), true, 0);
    EndDateFld = AddFieldDef(K::DateTime, QStringLiteral("EndDate"), QStringLiteral("开票日期(止)"),
                             true, 0);
    ClientIdFld = AddFieldDef(K::Integer, QStringLiteral("ClientId"), QString(), false, 0);
    HandmanIdFld = AddFieldDef(K::Integer, QStringLiteral("HandmanId"), QString(), false, 0);
    CodeFld = AddFieldDef(K::WideString, QStringLiteral("Code"), QStringLiteral("编号"), true, 50);
    InvCodeFld =
        AddFieldDef(K::WideString, QStringLiteral("InvCode"), QStringLiteral("发票代码"), true, 50);
    InvNoFld =
        AddFieldDef(K::WideString, QStringLiteral("InvNo"), QStringLiteral("发票号码"), true, 50);
    ChecksFld = AddFieldDef(K::Boolean, QStringLiteral("Checks"), QString(), false, 0);
    CreateCriteria();
}

TSlInvSet::TSlInvSet(TDatabase* db, QObject* parent) : TQuerySet(db, parent) {
    IdFld = AddField(K::Integer, QStringLiteral("Id"), -1, false, QStringLiteral("ID"));
    CodeFld = AddField(K::WideString, QStringLiteral("Code"), 20, true, QStringLiteral("编号"));
    InvCodeFld =
        AddField(K::WideString, QStringLiteral("InvCode"), 50, true, QStringLiteral("发票代码"));
    InvNoFld =
        AddField(K::WideString, QStringLiteral("InvNo"), 50, true, QStringLiteral("发票号码"));
    InvDateFld = AddField(K::DateTime, QStringLiteral("InvDate"), -1, true, QStringLiteral("日期"));
    AddKeyName(*this, ClientIdFld, ClientNameFld, QStringLiteral("Client"), 50,
               QStringLiteral("供货商"));
    TotalFundFld =
        AddField(K::Float, QStringLiteral("TotalFund"), -1, true, QStringLiteral("金额"));
    AddKeyName(*this, HandmanIdFld, HandmanNameFld, QStringLiteral("Handman"), 50,
               QStringLiteral("经手人"));
    NoteFld = AddField(K::WideString, QStringLiteral("Note"), 50, true, QStringLiteral("备注"));
    BillmanFld =
        AddField(K::WideString, QStringLiteral("Billman"), 20, true, QStringLiteral("制单人"));
    BillTimeFld =
        AddField(K::DateTime, QStringLiteral("BillTime"), -1, true, QStringLiteral("制单时间"));
    CheckmanFld =
        AddField(K::WideString, QStringLiteral("Checkman"), 20, true, QStringLiteral("审核人"));
    CheckTimeFld =
        AddField(K::DateTime, QStringLiteral("CheckTime"), -1, true, QStringLiteral("审核时间"));
}

int TSlInvSet::Search(TSlInvWhere& w) {
    // Commits a value still being edited in the criteria, so the fields read below hold what was
    // typed.
    w.ApplyEdit();
    const TDatabase& db = Db();
    QString c;
    TCustomWhere::AddKey(c, QStringLiteral("m.Id"), w.BillIdFld);
    // Both bounds apply to m.InvDate, and either may be left Null for an open-ended range.
    TCustomWhere::AddDateFrom(c, db, QStringLiteral("m.InvDate"), w.BeginDateFld);
    TCustomWhere::AddDateTo(c, db, QStringLiteral("m.InvDate"), w.EndDateFld);
    // A client or handler criterion of 0 or less adds nothing, so the -1 that an invoice uses for
    // "none" cannot be searched for here.
    TCustomWhere::AddKey(c, QStringLiteral("m.ClientId"), w.ClientIdFld);
    TCustomWhere::AddKey(c, QStringLiteral("m.HandmanId"), w.HandmanIdFld);
    TCustomWhere::AddContains(c, QStringLiteral("m.Code"), w.CodeFld);
    TCustomWhere::AddContains(c, QStringLiteral("m.InvCode"), w.InvCodeFld);
    TCustomWhere::AddContains(c, QStringLiteral("m.InvNo"), w.InvNoFld);
    // The checked state comes from CheckTime, not from a flag column: a null CheckTime means
    // unchecked. The fragment starts with " and" so it chains after the fragments added above.
    if (!w.ChecksFld->IsNull()) {
        c += w.ChecksFld->AsBoolean() ? QStringLiteral(" and (not m.CheckTime is null)")
                                      : QStringLiteral(" and m.CheckTime is null");
    }
    // Left joins keep invoices whose client or handler has no matching row; their names come back
    // null. With no criteria set, WhereClause adds no condition and every invoice is listed.
    return Open(QStringLiteral("select m.Id, m.Code, m.InvCode, m.InvNo, m.InvDate, m.ClientId, "
                               "m.TotalFund, m.HandmanId, m.[Note], m.Billman, m.BillTime, "
                               "m.Checkman, m.CheckTime, h.Name as ClientName, "
                               "e.Name as HandmanName from slinvfrm m "
                               "left join client h on m.ClientId=h.Id "
                               "left join employee e on m.HandmanId=e.Id%1 order by m.Id")
                    .arg(TCustomWhere::WhereClause(c)));
}

TSlInvdlSet::TSlInvdlSet(QObject* parent) : TQzClientDataSet(parent) {
    // The ware captions come from the sales options, so the column titles follow the same settings
    // as the other sales windows.
    const TSalesOptions& o = SalesOptions();
    dlIdFld = AddFieldDef(K::Integer, QStringLiteral("dlId"), QStringLiteral("dlId"), false, 0);
    MastIdFld =
        AddFieldDef(K::Integer, QStringLiteral("MastId"), QStringLiteral("MastId"), false, 0);
    SaledlIdFld = AddFieldDef(K::Integer, QStringLiteral("SaledlId"), QString(), false, 0);
    WareIdFld = AddFieldDef(K::Integer, QStringLiteral("WareId"), QString(), false, 0);
    WareLookIdFld = AddFieldDef(K::WideString, QStringLiteral("WareLookId"),
                                QStringLiteral("助查码"), true, 50);
    WareNameFld =
        AddFieldDef(K::WideString, QStringLiteral("WareName"), o.WareNameCaption, true, 50);
    WareCodeFld =
        AddFieldDef(K::WideString, QStringLiteral("WareCode"), o.WareCodeCaption, true, 50);
    WarePartNoFld =
        AddFieldDef(K::WideString, QStringLiteral("WarePartNo"), o.WarePartNoCaption, true, 50);
    WareBrandFld =
        AddFieldDef(K::WideString, QStringLiteral("WareBrand"), o.WareBrandCaption, true, 50);
    WarePackageFld =
        AddFieldDef(K::WideString, QStringLiteral("WarePackage"), o.WarePackageCaption, true, 50);
    WareUnitFld =
        AddFieldDef(K::WideString, QStringLiteral("WareUnit"), QStringLiteral("单位"), true, 50);
    // the settings have no caption of their own for the barcode
    WareBarcodeFld =
        AddFieldDef(K::WideString, QStringLiteral("WareBarcode"), QStringLiteral("条码"), true, 50);
    UnitRateFld = AddFieldDef(K::Float, QStringLiteral("UnitRate"), QString(), false, 0);
    UnitNameFld = AddFieldDef(K::WideString, QStringLiteral("UnitName"), QStringLiteral("包装单位"),
                              true, 20);
    // This call sets the WareColorFld, WareSizeFld and WarePropFld members that AsDatas and
    // SetAsDatas read and write.
    AddWareSpecFieldDefs(*this, 30);
    QtyFld = AddFieldDef(K::Float, QStringLiteral("Qty"), QStringLiteral("数量"), true, 0);
    PriceFld = AddFieldDef(K::Float, QStringLiteral("Price"), QStringLiteral("单价"), true, 0);
    FundFld = AddFieldDef(K::Float, QStringLiteral("Fund"), QStringLiteral("金额"), true, 0);
    // Only the display is rounded to two decimals; the stored Fund keeps its full value.
    FundFld->SetDisplayFormat(QStringLiteral("0.00"));
    TaxFld = AddFieldDef(K::Float, QStringLiteral("Tax"), QStringLiteral("税率"), true, 0);
    PurePriceFld =
        AddFieldDef(K::Float, QStringLiteral("PurePrice"), QStringLiteral("去税价"), true, 0);
    dlNoteFld =
        AddFieldDef(K::WideString, QStringLiteral("dlNote"), QStringLiteral("备注"), true, 50);
    OrderCodeFld =
        AddFieldDef(K::WideString, QStringLiteral("OrderCode"), QStringLiteral("订单号"), true, 20);
    PlanCodeFld =
        AddFieldDef(K::WideString, QStringLiteral("PlanCode"), QStringLiteral("计划号"), true, 20);
    AppCodeFld =
        AddFieldDef(K::WideString, QStringLiteral("AppCode"), QStringLiteral("申请号"), true, 20);
    // Comes after the last field definition, because the definitions fix each field's Index, which
    // the row conversions below rely on.
    CreateDataSet();
}

// Returns nothing when the set is not active, the same result as an invoice with no lines.
RSlInvdls TSlInvdlSet::AsDatas() {
    RSlInvdls out;
    if (!Active()) {
        return out;
    }
    // Without this Post, the row being typed would be missing its latest edits, or missing
    // entirely if it was just inserted.
    if (State() == TDataSetState::Edit || State() == TDataSetState::Insert) {
        Post();
    }
    // read through the view, so that the cursor and attached controls stay as they are
    const int n = RecordCount();
    out.reserve(n);
    for (int r = 0; r < n; ++r) {
        auto v = [&](const TField* f) -> const QVariant& { return ValueAt(r, f->Index()); };
        RSlInvdl l;
        // A null id cell gives 0 through toInt, which RSlInvdl treats as a line not saved yet.
        l.dlId = v(dlIdFld).toInt();
        l.MastId = v(MastIdFld).toInt();
        l.SaledlId = v(SaledlIdFld).toInt();
        l.WareId = v(WareIdFld).toInt();
        l.WareLookId = v(WareLookIdFld).toString();
        l.WareName = v(WareNameFld).toString();
        l.WareCode = v(WareCodeFld).toString();
        l.WarePartNo = v(WarePartNoFld).toString();
        l.WareBrand = v(WareBrandFld).toString();
        l.WarePackage = v(WarePackageFld).toString();
        l.WareUnit = v(WareUnitFld).toString();
        l.WareBarcode = v(WareBarcodeFld).toString();
        l.WareColor = v(WareColorFld).toString();
        l.WareSize = v(WareSizeFld).toString();
        l.WareProp = v(WarePropFld).toString();
        // The numeric cells go through FloatAt so that a blank stays unset, for example an empty
        // Tax cell, rather than becoming 0.
        l.UnitRate = FloatAt(v(UnitRateFld));
        l.UnitName = v(UnitNameFld).toString();
        l.Qty = FloatAt(v(QtyFld));
        l.Price = FloatAt(v(PriceFld));
        l.Fund = FloatAt(v(FundFld));
        l.Tax = FloatAt(v(TaxFld));
        l.PurePrice = FloatAt(v(PurePriceFld));
        l.dlNote = v(dlNoteFld).toString();
        l.OrderCode = v(OrderCodeFld).toString();
        l.PlanCode = v(PlanCodeFld).toString();
        l.AppCode = v(AppCodeFld).toString();
        out << l;
    }
    return out;
}

// Builds every row before touching the set, so the old rows are replaced in one step; an empty
// lines vector leaves the set with no rows.
void TSlInvdlSet::SetAsDatas(const RSlInvdls& lines) {
    QVector<QVector<QVariant>> rows;
    rows.reserve(lines.size());
    for (const RSlInvdl& l : lines) {
        // Each row is sized to FieldCount, so any field no member is written to below stays null.
        QVector<QVariant> r(FieldCount());
        r[dlIdFld->Index()] = l.dlId;
        r[MastIdFld->Index()] = l.MastId;
        r[SaledlIdFld->Index()] = l.SaledlId;
        r[WareIdFld->Index()] = l.WareId;
        r[WareLookIdFld->Index()] = l.WareLookId;
        r[WareNameFld->Index()] = l.WareName;
        r[WareCodeFld->Index()] = l.WareCode;
        r[WarePartNoFld->Index()] = l.WarePartNo;
        r[WareBrandFld->Index()] = l.WareBrand;
        r[WarePackageFld->Index()] = l.WarePackage;
        r[WareUnitFld->Index()] = l.WareUnit;
        r[WareBarcodeFld->Index()] = l.WareBarcode;
        // Numeric members go through Value, so an unset UnitRate or Qty loads as a blank cell, not
        // 0.
        r[UnitRateFld->Index()] = Value(l.UnitRate);
        r[UnitNameFld->Index()] = l.UnitName;
        r[WareColorFld->Index()] = l.WareColor;
        r[WareSizeFld->Index()] = l.WareSize;
        r[WarePropFld->Index()] = l.WareProp;
        r[QtyFld->Index()] = Value(l.Qty);
        r[PriceFld->Index()] = Value(l.Price);
        r[FundFld->Index()] = Value(l.Fund);
        r[TaxFld->Index()] = Value(l.Tax);
        r[PurePriceFld->Index()] = Value(l.PurePrice);
        r[dlNoteFld->Index()] = l.dlNote;
        r[OrderCodeFld->Index()] = l.OrderCode;
        r[PlanCodeFld->Index()] = l.PlanCode;
        r[AppCodeFld->Index()] = l.AppCode;
        rows << r;
    }
    // Close drops the previous rows, LoadRows takes the new batch, and First moves the cursor to
    // the first line.
    Close();
    LoadRows(std::move(rows));
    First();
}
