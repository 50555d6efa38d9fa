/*
 * Edits delivery bills. It adds sale type, discount, freight and carrier controls to the common
 * bill layout, computes line amounts and the footer total, and takes lines from a picker, either
 * as goods or as open order lines. OverrunList builds the bill as typed and asks the bill object
 * which lines exceed their order line's outstanding quantity. ShowOverruns puts those lines on the
 * status line, StateChanged and the lines' stateChanged signal refresh that, and CheckBeforeSave
 * asks for confirmation while any remain. m_overrunShown records whether the status line currently
 * names overruns.
 */
#include "sales/ui/SaleBillFrm.h"

#include "admin/Settings.h"
#include "core/Prompt.h"
#include "grid/ui/qzCtrls.h"
#include "grid/ui/qzDBGrids.h"
#include "master/ui/LookupCtrls.h"
#include "reports/Rep.h"
#include "sales/OrderProgress.h"
#include "sales/QuotDetails.h"
#include "sales/SaleSet.h"
#include "sales/SaledlSet.h"
#include "sales/SalesOptions.h"
#include "sales/ui/SaleFinders.h"
#include "sales/ui/SalePickerFrm.h"
#include "widgets/ModalRunner.h"

#include <QGridLayout>
#include <QLabel>

namespace {

TBillFrmDef SaleDef() {
    return {QStringLiteral("SaleBillFrm"), QStringLiteral("销售发货单"),
            QStringLiteral("销售发货单 - %1"), 16, 16};
}

TqzEdit* NumberEdit(QWidget* parent, const char* name) {
    auto* e = new TqzEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetEditType(etNumber);
    e->setAlignment(Qt::AlignRight);
    return e;
}

} // namespace

TBillFrmDef TSaleBillFrm::Definition() {
    return SaleDef();
}

TSaleBillFrm::TSaleBillFrm(QWidget* parent)
    : TBillFrmOf(SaleDef(), parent), m_lines(std::make_unique<THookedLines<TSaledlSet>>()) {
    lkpType1 = new TComboBox(pnlTop1);
    lkpType1->setObjectName(QStringLiteral("lkpType1"));
    lkpType1->LoadSaleTypes();
    edtDisFund1 = NumberEdit(pnlBottom1, "edtDisFund1");
    edtTranscosts1 = NumberEdit(pnlBottom1, "edtTranscosts1");
    edtConveyancer1 = new TqzEdit(pnlBottom1);
    edtConveyancer1->setObjectName(QStringLiteral("edtConveyancer1"));
    edtTranscode1 = new TqzEdit(pnlBottom1);
    edtTranscode1->setObjectName(QStringLiteral("edtTranscode1"));

    QGridLayout* top = TopLayout();
    Place(top, 0, 0, QStringLiteral("日期"), edtBizDate1);
    lblHouse1 = Place(top, 0, 1, QStringLiteral("部门"), lkpHouse1, btnDept1);
    lblType1 = Place(top, 0, 2, QStringLiteral("类型"), lkpType1);
    lblClient1 = Place(top, 1, 0, QStringLiteral("客户"), lkpClient1, btnClient1);
    lblSaleman1 = Place(top, 1, 1, QStringLiteral("销售"), lkpSaleman1, btnSaleman1);
    Place(top, 1, 2, QStringLiteral("单号"), edtOldCode1);
    QGridLayout* bottom = BottomLayout();
    Place(bottom, 0, 0, QStringLiteral("折让"), edtDisFund1);
    Place(bottom, 0, 1, QStringLiteral("运费"), edtTranscosts1);
    Place(bottom, 0, 2, QStringLiteral("合计"), edtTotalFund1);
    Place(bottom, 1, 0, QStringLiteral("运输商"), edtConveyancer1);
    Place(bottom, 1, 1, QStringLiteral("运单号"), edtTranscode1);
    Place(bottom, 1, 2, QStringLiteral("备注"), edtNote1);
    lblType1->setObjectName(QStringLiteral("lblType1"));

    // The five extra controls are registered through AddEditCtrl alongside the common header
    // controls.
    for (QWidget* c :
         {static_cast<QWidget*>(lkpType1), static_cast<QWidget*>(edtDisFund1),
          static_cast<QWidget*>(edtTranscosts1), static_cast<QWidget*>(edtConveyancer1),
          static_cast<QWidget*>(edtTranscode1)}) {
        AddEditCtrl(c);
    }
    // A sale type is required: when the selected type has an Id of 0 or less, this check fails.
    AddRequired(lblType1, [this] {
        RSaleType t;
        lkpType1->GetSaleType(t);
        return t.Id > 0;
    });
    RequireClientHouseSaleman(lblClient1, lblHouse1, lblSaleman1);
    for (TqzEdit* e : {edtDisFund1, edtTranscosts1}) {
        // The footer total follows the discount and freight text as it is typed.
        connect(e, &QLineEdit::textChanged, this, [this] { UpdateTotal(); });
    }

    // The last argument depends on operator right 68 and is false when there is no operator.
    SetupLines(m_lines.get(), &m_lines->OnBeforePost, 2,
               GoodsColumns() << QStringLiteral("UnitRate") << QStringLiteral("UnitName")
                              << QStringLiteral("Fund") << QStringLiteral("OrdCode"),
               Operator && Operator->HasRight(68));
    LinePost = [](TDataSet& set) {
        auto& l = static_cast<TSaledlSet&>(set);
        // The discount is a factor: 10 × 5.00 × 0.9 gives 45.00.
        l.FundFld->SetValue(
            RoundMoney(l.QtyFld->AsFloat() * l.PriceFld->AsFloat() * l.DiscountFld->AsFloat()));
    };
    // Enter walks the header, then the code box, then the lines and the footer
    SetKeyOrder({edtBizDate1, lkpHouse1, lkpType1, lkpClient1, lkpSaleman1, edtOldCode1, edtScan1,
                 DBGrid1, edtDisFund1, edtTranscosts1, edtConveyancer1, edtTranscode1, edtNote1});
    // a changed quantity updates the named over-delivered lines
    connect(m_lines.get(), &TDataSet::stateChanged, this, [this] {
        // This re-checks only while overruns are already named, not while a record is being shown,
        // when the lines return to Browse after a post or cancel, and only for a new or modified
        // bill.
        if (m_overrunShown && !IsShowing() && m_lines->State() == TDataSetState::Browse &&
            (EditState() == esNew || EditState() == esModify)) {
            RunBillCommand([this] { ShowOverruns(); });
        }
    });
    FinishWindow();
}

// A new bill keeps the default Id, while any other state carries the shown bill's Id to
// OrderOverruns.
RSale TSaleBillFrm::Typed() {
    RSale r;
    if (EditState() != esNew) {
        r.Id = m_bill.Id;
    }
    ReadRecord(r);
    return r;
}

QString TSaleBillFrm::OverrunList() {
    QStringList items;
    for (const ROrderOverrun& o : m_obj.OrderOverruns(Typed())) {
        // Each item reads like "第 2 行 A001 (未发 3)".
        items << QStringLiteral("第 %1 行 %2 (未发 %3)")
                     .arg(o.Row)
                     .arg(o.WareCode, QString::number(o.Outstanding));
    }
    return items.join(QStringLiteral(", "));
}

void TSaleBillFrm::ShowOverruns() {
    const QString list = OverrunList();
    if (!list.isEmpty()) {
        ShowNotice(QStringLiteral("超出订单未发数量: %1").arg(list));
        m_overrunShown = true;
    } else if (m_overrunShown) {
        ShowNotice(QString());
        m_overrunShown = false;
    }
}

void TSaleBillFrm::StateChanged(TEditState state) {
    m_overrunShown = false; // the state's change cleared the status line's notice
    if (state == esNew) {
        // A new bill is checked at once.
        ShowOverruns();
    }
}

bool TSaleBillFrm::CheckBeforeSave() {
    if (!TSalesBillFrm::CheckBeforeSave()) {
        return false;
    }
    const QString list = OverrunList();
    // Saving goes ahead when there are no overruns, or when the user answers Yes.
    return list.isEmpty() ||
           Prompt().YesNo(TPromptKind::Confirmation,
                          QStringLiteral("以下明细超出订单未发数量: %1, 是否保存?").arg(list));
}

TSaleBillFrm::~TSaleBillFrm() {
    // m_picker is a QPointer, so it is null if the picker was already destroyed. The grid is
    // detached before m_lines is destroyed.
    delete m_picker;
    DBGrid1->SetDataSet(nullptr);
}

void TSaleBillFrm::InitNew(RSale& bill) {
    // New deliveries default to sale type 1.
    bill.TypeId = 1;
}

void TSaleBillFrm::ShowRecord(const RSale& bill) {
    ShowHead(bill);
    // A null TypeId is passed as -1.
    lkpType1->SelectSaleType(bill.TypeId.value_or(-1));
    edtDisFund1->SetAsDouble(bill.DiscountFund);
    edtTranscosts1->SetAsDouble(bill.Transcosts);
    edtConveyancer1->setText(bill.Conveyancer);
    edtTranscode1->setText(bill.Transcode);
    m_lines->SetAsDatas(bill.Lines);
}

void TSaleBillFrm::ReadRecord(RSale& bill) {
    ReadHead(bill);
    RSaleType t;
    lkpType1->GetSaleType(t);
    // A type with an Id of 0 or less is stored as a null TypeId with an empty name.
    bill.TypeId = t.Id > 0 ? NInt(t.Id) : NInt();
    bill.TypeName = t.Id > 0 ? t.Name : QString();
    bill.DiscountFund = edtDisFund1->AsDouble();
    bill.Transcosts = edtTranscosts1->AsDouble();
    bill.Conveyancer = edtConveyancer1->text();
    bill.Transcode = edtTranscode1->text();
    bill.Lines = m_lines->AsDatas();
    // The total is lines minus discount plus freight, rounded: 1000 − 50 + 20 gives 970.
    bill.TotalFund = RoundMoney(LinesFund() - bill.DiscountFund + bill.Transcosts);
}

void TSaleBillFrm::AfterSave(const RSale& saved) {
    m_lines->SetAsDatas(saved.Lines);
}

// Empty or unparsable text counts as 0, so the live total still works while the user is part-way
// through typing.
double TSaleBillFrm::FooterNumber(const TqzEdit* edit) const {
    bool ok = false;
    const double v = edit->text().toDouble(&ok);
    return ok ? v : 0.0;
}

void TSaleBillFrm::UpdateTotal() {
    const double total =
        RoundMoney(LinesFund() - FooterNumber(edtDisFund1) + FooterNumber(edtTranscosts1));
    // The total is shown with two decimals.
    edtTotalFund1->setText(QString::number(total, 'f', 2));
}

void TSaleBillFrm::PrintCurrent() {
    PrintWithHead<TSaleSet>(m_bill.Id, 1);
}

TBillFinderFrm* TSaleBillFrm::CreateFinder() {
    auto* finder = new TSaleFinderFrm(this);
    finder->OnOpen = [this](int id) { return ShowBillById(id); };
    return finder;
}

void TSaleBillFrm::AddLines() {
    // The picker is made once and reused; if it has been destroyed, the QPointer is null and a new
    // one is made.
    if (!m_picker) {
        m_picker = new TSalePickerFrm(this);
        m_picker->OnPick = [this](const RWare& ware) { return AddWareLine(ware); };
        m_picker->OnPickOrder = [this](const ROrderProgress& line) { return AddOrderLine(line); };
    }
    m_picker->ShowForClient(CurrentClient());
}

bool TSaleBillFrm::AddWareLine(const RWare& ware) {
    if (!Writable()) {
        return false;
    }
    NFloat price;
    // Source 0 takes the goods' first sale price and source 1 takes the last price quoted to this
    // client; any other value leaves the price null.
    if (SalePriceSource == 0) {
        price = ware.SalePrice1;
    } else if (SalePriceSource == 1) {
        price = TQuotDetails::LastQuotedPrice(CurrentClient().Id, ware.Id);
    }
    AppendWareLine(ware, price);
    return true;
}

bool TSaleBillFrm::AddOrderLine(const ROrderProgress& line) {
    if (!Writable()) {
        return false;
    }
    // An order line for a different client than the bill's is refused with a warning.
    if (line.ClientId != CurrentClient().Id) {
        Prompt().Message(TPromptKind::Warning,
                         QStringLiteral("\r\n订单与发货不是同一个客户, 请重新选择\t"));
        return false;
    }
    // The grid's pending edit is committed and the current line posted before appending, so an
    // unposted edit is not lost.
    DBGrid1->CommitEditor();
    if (m_lines->State() != TDataSetState::Browse) {
        m_lines->Post();
    }
    TSaledlSet& l = *m_lines;
    l.Append();
    l.WareIdFld->SetValue(line.WareId);
    l.WareCodeFld->SetValue(line.WareCode);
    l.WareNameFld->SetValue(line.WareName);
    l.WarePartNoFld->SetValue(line.WarePartNo);
    l.WareBrandFld->SetValue(line.WareBrand);
    l.WarePackageFld->SetValue(line.WarePackage);
    l.WareUnitFld->SetValue(line.WareUnit);
    l.WareColorFld->SetValue(line.WareColor);
    l.WareSizeFld->SetValue(line.WareSize);
    l.WarePropFld->SetValue(line.WareProp);
    // A rate of 0 or less counts as 1. For example, 24 outstanding base units at a rate of 12 give
    // a quantity of 2.
    const double rate = line.UnitRate > 0 ? line.UnitRate : 1.0;
    l.UnitRateFld->SetValue(rate);
    l.UnitNameFld->SetValue(line.UnitName);
    // the outstanding quantity is counted in base units; the line counts in its own unit
    l.QtyFld->SetValue(RoundQty(line.ResidualQty / rate));
    l.PriceFld->SetValue(line.Price);
    l.DiscountFld->SetValue(line.Discount);
    l.OrdlIdFld->SetValue(line.OrderdlId);
    l.OrdCodeFld->SetValue(line.Code);
    l.CostPriceFld->SetValue(line.WareCostPrice);
    l.InnerPriceFld->SetValue(line.WareInnerPrice);
    l.ProfitRateFld->SetValue(line.WareProfitRate);
    l.dlNoteFld->SetValue(QString());
    l.Post();
    // Focus moves to the quantity, so the user can lower it from the outstanding amount.
    FocusQty();
    return true;
}

TSaleFinderFrm* TSaleBillFrm::Finder() const {
    return static_cast<TSaleFinderFrm*>(FinderFrm());
}

TSalePickerFrm* TSaleBillFrm::Picker() const {
    return m_picker;
}
