/*
 * Builds the receipt bill window on the generic bill form: the header controls, the settlement
 * lines grid, the required-field rules and the save checks. A bill passes through ShowRecord into
 * the controls and lines, then through ReadRecord back into an RReceipt with rounded money and
 * summed lines. SaveObject refuses duplicate settlements and asks before overruns, and AfterSave
 * reloads the lines from the saved bill. Lines come only from the picker window, which is made on
 * first use and fed the current client; its OnPick calls AddSaleLine. The total edit is the sum of
 * the lines' 本次结算 plus 预付 and 其他款.
 */
#include "finance/ui/ReceiptBillFrm.h"

#include "core/Common.h"
#include "core/Prompt.h"
#include "finance/ui/FnBillCtrls.h"
#include "finance/ui/FnBillFinderFrm.h"
#include "finance/ui/ReceiptPickerFrm.h"
#include "grid/GridLayoutStore.h"
#include "grid/ui/qzCtrls.h"
#include "grid/ui/qzDBGrids.h"
#include "master/ui/Factory.h"
#include "master/ui/LookupCtrls.h"
#include "reports/Rep.h"
#include "sales/SalesOptions.h"

#include <QAction>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// One source for both Definition and the constructor, so the static definition and the window
// cannot differ.
TBillFrmDef ReceiptDef() {
    return {QStringLiteral("ReceiptBillFrm"), QStringLiteral("收款单"),
            QStringLiteral("收款单 - %1"), 0, 24};
}

} // namespace

using namespace FnCtrls;

TBillFrmDef TReceiptBillFrm::Definition() {
    return ReceiptDef();
}

TReceiptBillFrm::TReceiptBillFrm(QWidget* parent)
    : TBillFrmOf(ReceiptDef(), parent), m_lines(std::make_unique<THookedLines<TReceiptdlSet>>()) {
    edtBizDate1 = DateEdit(pnlTop1, "edtBizDate1");
    lkpClient1 = Named<TComboBox>(pnlTop1, "lkpClient1");
    btnClient1 = PickButton(pnlTop1, "btnClient1");
    rgSign1 = Named<QWidget>(pnlTop1, "rgSign1");
    rbIn1 = new QRadioButton(QStringLiteral("收入"), rgSign1);
    rbIn1->setObjectName(QStringLiteral("rbIn1"));
    rbBack1 = new QRadioButton(QStringLiteral("退回"), rgSign1);
    rbBack1->setObjectName(QStringLiteral("rbBack1"));
    // The button ids carry the sign itself, 1 for 收入 and -1 for 退回. The group is kept so
    // ShowRecord can switch its exclusivity.
    m_signs = new QButtonGroup(this);
    m_signs->addButton(rbIn1, 1);
    m_signs->addButton(rbBack1, -1);
    {
        auto* h = new QHBoxLayout(rgSign1);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(rbIn1);
        h->addWidget(rbBack1);
        h->addStretch(1);
    }
    edtPrefund1 = NumberEdit(pnlTop1, "edtPrefund1");
    edtOtherFund1 = NumberEdit(pnlTop1, "edtOtherFund1");
    lkpDept1 = Named<TComboBox>(pnlTop1, "lkpDept1");
    btnDept1 = PickButton(pnlTop1, "btnDept1");
    edtTotalFund1 = TotalEdit(pnlBottom1, "edtTotalFund1");
    lkpBank1 = Named<TComboBox>(pnlBottom1, "lkpBank1");
    btnBank1 = PickButton(pnlBottom1, "btnBank1");
    lkpHandman1 = Named<TComboBox>(pnlBottom1, "lkpHandman1");
    btnHandman1 = PickButton(pnlBottom1, "btnHandman1");
    edtNote1 = Named<TqzEdit>(pnlBottom1, "edtNote1");
    // The lookups are sized for at least 8 characters of content rather than their longest item,
    // so long names do not widen the form.
    for (TComboBox* c : {lkpClient1, lkpDept1, lkpBank1, lkpHandman1}) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(8);
    }
    lkpClient1->setMinimumWidth(220);
    // The lists are loaded here, before any ShowRecord selects an entry in them by Id.
    lkpClient1->LoadClients();
    lkpDept1->LoadHouses();
    lkpBank1->LoadBanks();
    lkpHandman1->LoadEmployees();

    QGridLayout* top = TopLayout();
    Place(top, 0, 0, QStringLiteral("日期"), edtBizDate1);
    // Place returns the label; it is kept where a required-field rule below marks it.
    lblClient1 = Place(top, 0, 1, QStringLiteral("单位"), lkpClient1, btnClient1);
    Place(top, 0, 2, QStringLiteral("部门"), lkpDept1, btnDept1);
    lblSign1 = Place(top, 1, 0, QStringLiteral("方向"), rgSign1);
    Place(top, 1, 1, QStringLiteral("预付"), edtPrefund1);
    Place(top, 1, 2, QStringLiteral("其他款"), edtOtherFund1);
    QGridLayout* bottom = BottomLayout();
    Place(bottom, 0, 0, QStringLiteral("合计"), edtTotalFund1);
    lblBank1 = Place(bottom, 0, 1, QStringLiteral("帐户"), lkpBank1, btnBank1);
    lblHandman1 = Place(bottom, 0, 2, QStringLiteral("经手人"), lkpHandman1, btnHandman1);
    // The note has no pick button and spans 3 cells.
    Place(bottom, 1, 0, QStringLiteral("备注"), edtNote1, nullptr, 3);
    for (QGridLayout* g : {top, bottom}) {
        // Only columns 1, 4 and 7 take extra width when the window grows; the others keep their
        // natural width.
        for (int c : {1, 4, 7}) {
            g->setColumnStretch(c, 1);
        }
    }

    for (QWidget* c : {static_cast<QWidget*>(edtBizDate1), static_cast<QWidget*>(lkpClient1),
                       static_cast<QWidget*>(rgSign1), static_cast<QWidget*>(edtPrefund1),
                       static_cast<QWidget*>(edtOtherFund1), static_cast<QWidget*>(lkpDept1),
                       static_cast<QWidget*>(lkpBank1), static_cast<QWidget*>(lkpHandman1),
                       static_cast<QWidget*>(edtNote1)}) {
        AddEditCtrl(c);
    }
    // A radio switch toggles two buttons, one off and one on. Reacting only to the on signal
    // counts one change per click instead of two.
    connect(m_signs, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on) {
            EditCtrlChanged();
        }
    });
    AddPickButton(btnClient1, [this] { lkpClient1->PickClientItem(); });
    AddPickButton(btnDept1, [this] { lkpDept1->PickHouse(); });
    AddPickButton(btnBank1, [this] { lkpBank1->PickBank(); });
    AddPickButton(btnHandman1, [this] { lkpHandman1->PickEmployee(); });
    // 合计 follows 预付 and 其他款 at once
    for (TqzEdit* e : {edtPrefund1, edtOtherFund1}) {
        connect(e, &QLineEdit::textChanged, this, [this] { UpdateTotal(); });
    }
    // Sign is 0 only when neither button is checked, which ShowRecord leaves for a bill whose Sign
    // is neither 1 nor -1.
    AddRequired(lblSign1, [this] { return Sign() != 0; });
    // Only a positive Id counts as chosen; an empty lookup fails the rule and its label is the one
    // marked.
    AddRequired(lblClient1, [this] {
        RClient c;
        lkpClient1->GetClientItem(c);
        return c.Id > 0;
    });
    AddRequired(lblBank1, [this] {
        RBank b;
        lkpBank1->GetBank(b);
        return b.Id > 0;
    });
    AddRequired(lblHandman1, [this] {
        REmployee e;
        lkpHandman1->GetEmployee(e);
        return e.Id > 0;
    });

    // the lines: only settlement, discount and note are typed
    DetailsAddAction1->setText(QStringLiteral("选择单据"));
    // This copies the action's text after the rename above, so the button also reads 选择单据.
    btnAddLine1->setText(DetailsAddAction1->text());
    btnDelLine1->setText(DetailsDeleteAction1->text());
    btnOpenSale1 = new QPushButton(QStringLiteral("调出单据"));
    btnOpenSale1->setObjectName(QStringLiteral("btnOpenSale1"));
    AddRightButton(btnOpenSale1);
    connect(btnOpenSale1, &QPushButton::clicked, this,
            [this] { RunBillCommand([this] { OpenSaleClick(); }); });
    TReceiptdlSet& l = *m_lines;
    // The money columns show two decimals, for example 12.5 as 12.50.
    for (TField* f : {l.ShldFundFld, l.RecpFundFld, l.dlRecFundFld, l.dlDisFundFld}) {
        f->SetDisplayFormat(QStringLiteral("0.00"));
    }
    SetLineSet(m_lines.get(), &m_lines->OnBeforePost);
    DBGrid1->SetLayoutId(52);
    // The default widths apply only when no layout is saved under 52, so a user's saved widths are
    // kept. A field with no column (-1) is skipped.
    if (TGridLayoutStore().Load(52).isEmpty()) {
        // every column in view, the note included
        const QList<QPair<TField*, int>> widths{
            {l.SaleCodeFld, 100}, {l.SaleDateFld, 84},  {l.SalemanFld, 70},   {l.ShldFundFld, 84},
            {l.RecpFundFld, 84},  {l.dlRecFundFld, 84}, {l.dlDisFundFld, 84}, {l.dlNoteFld, 160}};
        for (const auto& [field, width] : widths) {
            const int column = DBGrid1->FindColumn(field);
            if (column >= 0) {
                DBGrid1->SetColumnWidth(column, width);
            }
        }
    }
    // The delivery's data and its due and received amounts come from the picker and are locked.
    for (TField* f : {l.SaleCodeFld, l.SaleDateFld, l.SalemanFld, l.ShldFundFld, l.RecpFundFld}) {
        DBGrid1->SetColumnReadOnly(f, true);
    }
    // Footer totals are shown only for the two amounts the user types.
    DBGrid1->SetFooterSum(l.dlRecFundFld);
    DBGrid1->SetFooterSum(l.dlDisFundFld);
    // Both typed amounts are rounded by RoundMoney before a line is posted, the same rounding
    // ReadRecord applies to 预付 and 其他款.
    LinePost = [](TDataSet& set) {
        auto& lines = static_cast<TReceiptdlSet&>(set);
        lines.dlRecFundFld->SetValue(RoundMoney(lines.dlRecFundFld->AsFloat()));
        lines.dlDisFundFld->SetValue(RoundMoney(lines.dlDisFundFld->AsFloat()));
    };

    // Tab order runs through the header, then the lines grid, then the bottom panel.
    SetKeyOrder({edtBizDate1, lkpClient1, lkpDept1, rbIn1, rbBack1, edtPrefund1, edtOtherFund1,
                 DBGrid1, lkpBank1, lkpHandman1, edtNote1});
    // The window starts with no bill and closed for editing; ShowCurrent runs whenever it is
    // shown.
    ClearCurrent();
    Showing([this] { ShowCurrent(); });
    SetEditState(esClosed);
}

TReceiptBillFrm::~TReceiptBillFrm() {
    // m_picker is a QPointer, so it is null if the picker is already gone, and delete on null does
    // nothing.
    delete m_picker;
    // m_lines is destroyed right after this body, before the base form's widgets. Detaching the
    // grid first keeps it from holding a destroyed set.
    DBGrid1->SetDataSet(nullptr);
}

void TReceiptBillFrm::InitNew(RReceipt& bill) {
    bill.Sign = 1; // money received, the usual case
}

int TReceiptBillFrm::Sign() const {
    // Gives 1, -1, or 0 when neither button is checked.
    return rbIn1->isChecked() ? 1 : rbBack1->isChecked() ? -1 : 0;
}

void TReceiptBillFrm::ShowRecord(const RReceipt& bill) {
    // A bill with no valid date shows the current time.
    edtBizDate1->setDateTime(bill.BizDate.isValid() ? bill.BizDate : QDateTime::currentDateTime());
    lkpClient1->SelectClient(bill.ClientId.value_or(-1));
    // no direction chosen: neither button checked
    m_signs->setExclusive(false);
    rbIn1->setChecked(bill.Sign == 1);
    rbBack1->setChecked(bill.Sign == -1);
    m_signs->setExclusive(true);
    edtPrefund1->SetAsDouble(bill.Prefund);
    edtOtherFund1->SetAsDouble(bill.OtherFund);
    lkpDept1->SelectHouse(bill.DeptId.value_or(-1));
    lkpBank1->SelectBank(bill.BankId.value_or(-1));
    lkpHandman1->SelectEmployee(bill.HandmanId.value_or(-1));
    edtNote1->setText(bill.Note);
    // The lines are loaded last, after the header controls.
    m_lines->SetAsDatas(bill.Lines);
}

void TReceiptBillFrm::ReadRecord(RReceipt& bill) {
    // Only the date is kept; for example a picker at 14:30 gives midnight of that day.
    bill.BizDate = edtBizDate1->date().startOfDay();
    RClient c;
    lkpClient1->GetClientItem(c);
    bill.ClientId = IdOrNone(c.Id);
    // Each lookup's name is stored only with a positive Id and left empty otherwise.
    bill.ClientName = c.Id > 0 ? c.Name : QString();
    bill.Sign = Sign();
    bill.Prefund = RoundMoney(NumberOf(edtPrefund1));
    bill.OtherFund = RoundMoney(NumberOf(edtOtherFund1));
    RHouse h;
    lkpDept1->GetHouse(h);
    bill.DeptId = IdOrNone(h.Id);
    bill.DeptName = h.Id > 0 ? h.Name : QString();
    RBank b;
    lkpBank1->GetBank(b);
    bill.BankId = IdOrNone(b.Id);
    bill.BankName = b.Id > 0 ? b.Name : QString();
    REmployee e;
    lkpHandman1->GetEmployee(e);
    bill.HandmanId = IdOrNone(e.Id);
    bill.HandmanName = e.Id > 0 ? e.Name : QString();
    bill.Note = edtNote1->text();
    bill.Lines = m_lines->AsDatas();
    // This runs after Lines is filled, because the sums are taken from bill.Lines.
    SumReceiptLines(bill);
}

bool TReceiptBillFrm::SaveObject(RReceipt& r, QString& message) {
    // two lines settling one delivery are refused before anything is written
    const QString duplicates = ReceiptDuplicateLines(r.Lines);
    if (!duplicates.isEmpty()) {
        Prompt().Message(TPromptKind::Information, duplicates);
        // An empty message makes SaveFailed show nothing, since the user has already seen the
        // reason.
        message.clear();
        return false;
    }
    // settling more than a delivery has open is asked once, for all such lines
    QStringList over;
    // For example, row 3 on delivery X1 with 120.5 open gives 第 3 行 X1 (未结 120.50); the
    // two-argument arg fills %2 and %3 together.
    for (const RSettleOverrun& o : m_obj.SettleOverruns(r)) {
        over << QStringLiteral("第 %1 行 %2 (未结 %3)")
                    .arg(o.Row)
                    .arg(o.SaleCode, QString::number(o.Open, 'f', 2));
    }
    // A single question covers every overrun line, and a No cancels the whole save.
    if (!over.isEmpty() &&
        !Prompt().YesNo(TPromptKind::Confirmation,
                        QStringLiteral("以下明细超出发货单未结金额: %1, 是否保存?")
                            .arg(over.join(QStringLiteral(", "))))) {
        message.clear();
        return false;
    }
    // The base save runs only when both checks pass.
    return TBillFrmOf::SaveObject(r, message);
}

void TReceiptBillFrm::SaveFailed(const QString& message) {
    // The cancelled saves above leave the message empty and get no second prompt; any other
    // failure goes to the base handler.
    if (!message.isEmpty()) {
        TBillFrmOf::SaveFailed(message);
    }
}

void TReceiptBillFrm::AfterSave(const RReceipt& saved) {
    // The lines are reloaded from the saved bill, so the grid shows what was stored.
    m_lines->SetAsDatas(saved.Lines);
}

void TReceiptBillFrm::UpdateTotal() {
    // An inactive line set counts as 0. For example, lines of 300 with 预付 50 and 其他款 20 give
    // 370.00.
    const double lines = m_lines->Active() ? m_lines->Sum(m_lines->dlRecFundFld) : 0.0;
    const double total = RoundMoney(lines + NumberOf(edtPrefund1) + NumberOf(edtOtherFund1));
    edtTotalFund1->setText(QString::number(total, 'f', 2));
}

void TReceiptBillFrm::PrintCurrent() {
    TReceiptSet head;
    // The head is fetched again by the bill's Id rather than read from the controls, while the
    // lines are the window's own set.
    head.Where->BillIdFld->SetValue(m_bill.Id);
    head.Search();
    TProjRep::PrintDataSets({&head, m_lines.get()}, 5, this);
}

TBillFinderFrm* TReceiptBillFrm::CreateFinder() {
    auto* finder = new TReceiptFinderFrm(this, QStringLiteral("ReceiptFinderFrm"), 229);
    // A row opened in the finder is shown in this window.
    finder->OnOpen = [this](int id) { return ShowBillById(id); };
    return finder;
}

TReceiptFinderFrm* TReceiptBillFrm::Finder() const {
    return static_cast<TReceiptFinderFrm*>(FinderFrm());
}

bool TReceiptBillFrm::FinderStep(bool next, int& id) {
    const TReceiptFinderFrm* finder = Finder();
    // With no finder yet, there is nothing to step and the result is false.
    return finder && finder->Step(next, id);
}

void TReceiptBillFrm::AddLines() {
    // The picker is made once and reused. It is made again only if the QPointer has gone null.
    if (!m_picker) {
        m_picker = new TReceiptPickerFrm(this);
        m_picker->OnPick = [this](const RReceiptdl& line) { return AddSaleLine(line); };
    }
    RClient c;
    lkpClient1->GetClientItem(c);
    // The client is read again on every call, so the picker follows the client chosen now.
    m_picker->ShowForClient(c);
}

bool TReceiptBillFrm::AddSaleLine(const RReceiptdl& line) {
    // The false goes back to the picker's OnPick, and the line is not added.
    if (!Writable()) {
        return false;
    }
    // Pending text in the grid editor is committed, and any row being edited is posted, before the
    // new row is appended.
    DBGrid1->CommitEditor();
    TReceiptdlSet& l = *m_lines;
    if (l.State() != TDataSetState::Browse) {
        l.Post();
    }
    l.Append();
    l.SaleIdFld->SetValue(line.SaleId);
    l.SaleCodeFld->SetValue(line.SaleCode);
    l.SaleDateFld->SetValue(line.SaleDate);
    l.SalemanFld->SetValue(line.Saleman);
    // A delivery without these amounts leaves the cells null instead of 0.
    l.ShldFundFld->SetValue(line.ShldFund ? QVariant(*line.ShldFund) : QVariant());
    l.RecpFundFld->SetValue(line.RecpFund ? QVariant(*line.RecpFund) : QVariant());
    l.dlRecFundFld->SetValue(line.dlPayFund);
    l.dlDisFundFld->SetValue(line.dlDisFund);
    l.dlNoteFld->SetValue(line.dlNote);
    l.Post();
    const int column = DBGrid1->FindColumn(l.dlRecFundFld);
    // The focus step is skipped when the 本次结算 column is missing or there is no current row.
    if (column >= 0 && l.CurrentRow() >= 0) {
        DBGrid1->setFocus();
        DBGrid1->setCurrentIndex(DBGrid1->model()->index(l.CurrentRow(), column));
    }
    return true;
}

void TReceiptBillFrm::OpenSaleClick() {
    // Nothing opens for an empty or inactive set, or for a line with no delivery Id.
    if (!m_lines->Active() || m_lines->IsEmpty() || m_lines->SaleIdFld->AsInteger() <= 0) {
        return;
    }
    TFactory::OpenBill(1, this, m_lines->SaleIdFld->AsInteger());
}

TReceiptPickerFrm* TReceiptBillFrm::Picker() const {
    return m_picker;
}
