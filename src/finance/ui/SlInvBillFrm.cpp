/*
 * Builds the sales invoice window: the constructor lays out the header controls, the line grid
 * (read-only except for the note) and the picker. ShowRecord and ReadRecord move an RSlInv between
 * the controls and the line set. Lines arrive only through the picker's OnPick, which calls
 * AddSaleLine while the picked row is still current. The finder fills m_found, which FinderStep
 * walks. OpenBillWindow brings an invoice that is already shown to the front instead of opening it
 * again, OpenPrepared opens a new window for a prepared invoice with its Id cleared, and Register
 * wires these openers to the main window and the factory.
 */
#include "finance/ui/SlInvBillFrm.h"

#include "admin/Settings.h"
#include "core/Common.h"
#include "core/Prompt.h"
#include "finance/ui/SlInvFinderFrm.h"
#include "finance/ui/SlInvPickerFrm.h"
#include "grid/GridLayoutStore.h"
#include "grid/ui/qzCtrls.h"
#include "grid/ui/qzDBGrids.h"
#include "master/ui/Factory.h"
#include "master/ui/LookupCtrls.h"
#include "reports/Rep.h"
#include "sales/SaleDetails.h"
#include "widgets/ModalRunner.h"
#include "widgets/ShellHooks.h"

#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace {

// Definition() and the constructor share this one definition, so ShowingBill looks windows up
// under the same object name the window carries.
TBillFrmDef SlInvDef() {
    return {QStringLiteral("SlInvBillFrm"), QStringLiteral("发票"), QStringLiteral("发票 - %1"), 0,
            70};
}

// The object name set here is what other code finds the child by, for example through findChild.
template <class C> C* Named(QWidget* parent, const char* name) {
    auto* c = new C(parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

QPushButton* PickButton(QWidget* parent, const char* name) {
    auto* b = new QPushButton(QStringLiteral("..."), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

TBillFrmDef TSlInvBillFrm::Definition() {
    return SlInvDef();
}

TSlInvBillFrm::TSlInvBillFrm(QWidget* parent)
    : TBillFrmOf(SlInvDef(), parent), m_lines(std::make_unique<THookedLines<TSlInvdlSet>>()),
      m_found(std::make_unique<TSlInvSet>()) {
    resize(1180, 620);
    lblNo1 = Named<QLabel>(pnlTop1, "lblNo1");
    {
        QFont f = lblNo1->font();
        f.setBold(true);
        // A font carries either a point size or a pixel size, and the unset one reads -1. The 1.3
        // scale is therefore applied to whichever is in use; for example, 12 px becomes 12*13/10 =
        // 15 px in integer arithmetic.
        if (f.pointSizeF() > 0) {
            f.setPointSizeF(f.pointSizeF() * 1.3);
        } else {
            f.setPixelSize(f.pixelSize() * 13 / 10);
        }
        lblNo1->setFont(f);
    }
    lblNo1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtInvDate1 = Named<TqzDateTimePicker>(pnlTop1, "edtInvDate1");
    edtInvDate1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edtInvDate1->setCalendarPopup(true);
    // The checkbox lets the invoice date be left empty, in which case ReadRecord stores an invalid
    // QDateTime.
    edtInvDate1->SetShowCheckbox(true);
    edtInvCode1 = Named<TqzEdit>(pnlTop1, "edtInvCode1");
    edtInvCode1->setMaxLength(50);
    edtInvNo1 = Named<TqzEdit>(pnlTop1, "edtInvNo1");
    edtInvNo1->setMaxLength(50);
    lkpClient1 = Named<TComboBox>(pnlTop1, "lkpClient1");
    btnClient1 = PickButton(pnlTop1, "btnClient1");
    edtTotalFund1 = TotalEdit(pnlTop1, "edtTotalFund1");
    lkpHandman1 = Named<TComboBox>(pnlTop1, "lkpHandman1");
    btnHandman1 = PickButton(pnlTop1, "btnHandman1");
    edtNote1 = Named<TqzEdit>(pnlTop1, "edtNote1");
    edtNote1->setMaxLength(50);
    // Both lookups size to at least eight characters plus the icon, and the client combo is
    // additionally held to at least 220 pixels.
    for (TComboBox* c : {lkpClient1, lkpHandman1}) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(8);
    }
    lkpClient1->setMinimumWidth(220);
    // The items are loaded once here; ShowRecord later only selects among them by Id.
    lkpClient1->LoadClients();
    lkpHandman1->LoadEmployees();
    AddPickButton(btnClient1, [this] { lkpClient1->PickClientItem(); });
    AddPickButton(btnHandman1, [this] { lkpHandman1->PickEmployee(); });

    QGridLayout* top = TopLayout();
    // Place returns the caption label it creates, and only the three captions with required checks
    // are kept.
    top->addWidget(lblNo1, 0, 6, 1, 3);
    Place(top, 1, 0, QStringLiteral("开票日期"), edtInvDate1);
    Place(top, 1, 1, QStringLiteral("发票代码"), edtInvCode1);
    lblInvNo1 = Place(top, 1, 2, QStringLiteral("发票号码"), edtInvNo1);
    lblClient1 = Place(top, 2, 0, QStringLiteral("客户名称"), lkpClient1, btnClient1, 2);
    Place(top, 2, 2, QStringLiteral("发票金额"), edtTotalFund1);
    lblHandman1 = Place(top, 3, 0, QStringLiteral("经手"), lkpHandman1, btnHandman1);
    Place(top, 3, 1, QStringLiteral("备注"), edtNote1, nullptr, 2);
    for (int c : {1, 4, 7}) {
        top->setColumnStretch(c, 1);
    }
    // Object names let these captions be found by name later.
    lblClient1->setObjectName(QStringLiteral("lblClient1"));
    lblInvNo1->setObjectName(QStringLiteral("lblInvNo1"));
    lblHandman1->setObjectName(QStringLiteral("lblHandman1"));
    // no footer controls: the total sits in the header
    pnlBottom1->hide();
    // the bill's number is shown as "NO. ..." in the header, not in the status line
    txtCode1->hide();
    // The status-line caption is matched by its exact text "编号:", so any other text leaves it
    // visible.
    for (QLabel* caption : Panel4->findChildren<QLabel*>()) {
        if (caption->text() == QStringLiteral("编号:")) {
            caption->hide();
        }
    }

    // Only these six controls are registered as edit controls; the number label and the total are
    // not, since the total is recomputed from the lines.
    for (QWidget* c : {static_cast<QWidget*>(edtInvDate1), static_cast<QWidget*>(edtInvCode1),
                       static_cast<QWidget*>(edtInvNo1), static_cast<QWidget*>(lkpClient1),
                       static_cast<QWidget*>(lkpHandman1), static_cast<QWidget*>(edtNote1)}) {
        AddEditCtrl(c);
    }
    // A client counts as chosen only with an Id above 0. An invoice number made only of spaces
    // fails its check because the text is trimmed.
    AddRequired(lblClient1, [this] { return CurrentClientId() > 0; });
    AddRequired(lblInvNo1, [this] { return !edtInvNo1->text().trimmed().isEmpty(); });
    AddRequired(lblHandman1, [this] {
        REmployee e;
        lkpHandman1->GetEmployee(e);
        return e.Id > 0;
    });

    // the lines: everything comes from the delivery line, only the note is typed
    SetLineSet(m_lines.get(), &m_lines->OnBeforePost);
    // The quantity and price display formats are applied only when the option strings are
    // non-empty.
    if (!QtyFormat.isEmpty()) {
        m_lines->QtyFld->SetDisplayFormat(QtyFormat);
    }
    if (!PriceFormat.isEmpty()) {
        m_lines->PriceFld->SetDisplayFormat(PriceFormat);
    }
    DBGrid1->SetLayoutId(295);
    // Default widths are used only when no stored layout exists for 295, and a name whose field
    // has no column (FindColumn below 0) is skipped.
    if (TGridLayoutStore().Load(295).isEmpty()) {
        // narrow enough that quantity, price and amount are in view without scrolling
        static const QList<QPair<const char*, int>> widths{
            {"WareLookId", 60}, {"WareCode", 70},    {"WareName", 120}, {"WarePartNo", 80},
            {"WareBrand", 50},  {"WarePackage", 40}, {"WareUnit", 36},  {"WareBarcode", 90},
            {"UnitName", 56},   {"WareColor", 36},   {"WareSize", 36},  {"WareProp", 36},
            {"Qty", 60},        {"Price", 60},       {"Fund", 80},      {"Tax", 40},
            {"PurePrice", 50},  {"dlNote", 140}};
        for (const auto& [name, width] : widths) {
            const int column = DBGrid1->FindColumn(m_lines->FindField(QString::fromLatin1(name)));
            if (column >= 0) {
                DBGrid1->SetColumnWidth(column, width);
            }
        }
    }
    // Every line field is read-only in the grid except the line note.
    for (int i = 0; i < m_lines->FieldCount(); ++i) {
        TField* f = m_lines->Fields(i);
        DBGrid1->SetColumnReadOnly(f, f != m_lines->dlNoteFld);
    }
    DBGrid1->SetFooterSum(m_lines->FundFld);
    DBGrid1->SetFooterSum(m_lines->QtyFld);

    btnAddLine1->setText(QStringLiteral("增加明细"));
    btnDelLine1->setText(QStringLiteral("删除该行"));
    btnMore1 = Named<QPushButton>(pnlRight1, "btnMore1");
    btnMore1->setText(QStringLiteral("相关▼"));
    // the caption carries the arrow already
    btnMore1->setStyleSheet(
        QStringLiteral("QPushButton::menu-indicator { image: none; width: 0; }"));
    // The grid's popup menu, with a separator and the add and delete items inserted at position 0,
    // also serves as the 相关 button's menu; without a popup menu the button has no menu.
    if (TqzPopupMenu* menu = DBGrid1->PopupMenuQz()) {
        menu->AddSeparator(0);
        menu->AddActionItem(DetailsAddAction1, 0)->setText(QStringLiteral("添加"));
        menu->AddActionItem(DetailsDeleteAction1, 0)->setText(QStringLiteral("删除"));
        btnMore1->setMenu(menu);
    }
    AddRightButton(btnMore1);

    m_picker = new TSlInvPickerFrm(this);
    // OnPick answers whether a line was added. The flag stays false unless RunBillCommand runs the
    // add and AddSaleLine succeeds.
    m_picker->OnPick = [this](const RSaleDetail& line) {
        bool added = false;
        // the help code is not part of the detail record; the picked row is still current
        const QString lookId = m_picker->Rows()->WareLookIdFld->AsString();
        RunBillCommand([&] { added = AddSaleLine(line, lookId); });
        return added;
    };

    QWidget* order[] = {edtInvDate1, edtInvCode1, edtInvNo1, lkpClient1,
                        lkpHandman1, edtNote1,    DBGrid1};
    // The tab order is chained pair by pair along the array, ending at the grid.
    for (size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
    // The window starts with no current bill and in the closed state, and ShowCurrent is
    // registered to run through Showing.
    ClearCurrent();
    Showing([this] { ShowCurrent(); });
    SetEditState(esClosed);
}

// The body runs before the members are destroyed, so the grid is detached before m_lines frees the
// line set. Because m_picker is a QPointer, it reads null if the picker is already gone, and
// deleting null does nothing.
TSlInvBillFrm::~TSlInvBillFrm() {
    delete m_picker;
    DBGrid1->SetDataSet(nullptr);
}

bool TSlInvBillFrm::OpenBillWindow(QWidget* owner, int id) {
    TBusyCursor busy;
    // an invoice shown already: its window comes to the front
    if (TBillFrm* shown = ShowingBill(Definition().ObjectName, id)) {
        shown->BringToFront();
        return true;
    }
    auto* frm = new TSlInvBillFrm(owner);
    // ShowBillById is called only for an Id above 0. The window is shown either way, possibly
    // empty, and the result tells the caller whether a bill was loaded.
    const bool found = id > 0 && frm->ShowBillById(id);
    frm->show();
    frm->raise();
    frm->activateWindow();
    return found;
}

TSlInvBillFrm* TSlInvBillFrm::OpenPrepared(QWidget* owner, const RSlInv& bill) {
    // Unlike OpenBillWindow, this checks the create right before any window is made.
    RequireRight(Definition().CreateRight);
    TBusyCursor busy;
    auto* frm = new TSlInvBillFrm(owner);
    RSlInv fresh = bill;
    // Id 0 marks the copy as unsaved, so the window treats it as a new invoice.
    fresh.Id = 0;
    frm->ShowBill(fresh);
    frm->show();
    frm->raise();
    frm->activateWindow();
    return frm;
}

void TSlInvBillFrm::Register() {
    // Three openers are registered: the main window's action opens an empty window with Id 0, the
    // factory opener for kind 6 opens by Id, and the prepared-invoice opener runs inside
    // RunBillCommand.
    RegisterOpener(QStringLiteral("SlInvAction1"),
                   [](QWidget* o) { TSlInvBillFrm::OpenBillWindow(o, 0); });
    TFactory::RegisterBillOpener(6,
                                 [](QWidget* o, int id) { TSlInvBillFrm::OpenBillWindow(o, id); });
    TFactory::RegisterSlInvBillForOpener([](QWidget* o, const RSlInv& bill) {
        RunBillCommand([&] { TSlInvBillFrm::OpenPrepared(o, bill); });
    });
}

// Answers whatever Id GetClientItem leaves, and the required check treats anything at or below 0
// as no client.
int TSlInvBillFrm::CurrentClientId() const {
    RClient c;
    lkpClient1->GetClientItem(c);
    return c.Id;
}

// ---------------------------------------------------------------- record

void TSlInvBillFrm::InitNew(RSlInv& bill) {
    // A new invoice takes the server's date at the start of the day, not the local clock.
    bill.InvDate = Database->ServerNow().date().startOfDay();
}

void TSlInvBillFrm::ShowRecord(const RSlInv& bill) {
    lblNo1->setText(QStringLiteral("NO. %1").arg(bill.Code));
    // An invalid invoice date is shown as an empty date, using a null QVariant.
    edtInvDate1->SetAsDate(bill.InvDate.isValid() ? QVariant(bill.InvDate.date()) : QVariant());
    edtInvCode1->setText(bill.InvCode);
    edtInvNo1->setText(bill.InvNo);
    lkpClient1->SelectClient(bill.ClientId);
    lkpHandman1->SelectEmployee(bill.HandmanId);
    // An unset total shows as empty text; otherwise it shows with two decimals, so 1234.5 becomes
    // "1234.50".
    edtTotalFund1->setText(bill.TotalFund ? QString::number(*bill.TotalFund, 'f', 2) : QString());
    edtNote1->setText(bill.Note);
    m_lines->SetAsDatas(bill.Lines);
}

void TSlInvBillFrm::ReadRecord(RSlInv& bill) {
    const QVariant date = edtInvDate1->AsDate();
    // An unchecked picker gives a null value, which becomes an invalid QDateTime.
    bill.InvDate = date.isNull() ? QDateTime() : date.toDate().startOfDay();
    bill.InvCode = edtInvCode1->text().trimmed();
    bill.InvNo = edtInvNo1->text().trimmed();
    RClient c;
    lkpClient1->GetClientItem(c);
    // An Id at or below 0 is stored as -1 with an empty name, and the handler is treated the same
    // way.
    bill.ClientId = c.Id > 0 ? c.Id : -1;
    bill.ClientName = c.Id > 0 ? c.Name : QString();
    REmployee e;
    lkpHandman1->GetEmployee(e);
    bill.HandmanId = e.Id > 0 ? e.Id : -1;
    bill.HandmanName = e.Id > 0 ? e.Name : QString();
    bill.Note = edtNote1->text();
    bill.Lines = m_lines->AsDatas();
    // The total is always recomputed from the lines and is never read back from edtTotalFund1.
    bill.TotalFund = SlInvTotalFund(bill.Lines);
}

// After saving, the lines, number and total are refreshed from the saved record rather than from
// the controls.
void TSlInvBillFrm::AfterSave(const RSlInv& saved) {
    m_lines->SetAsDatas(saved.Lines);
    lblNo1->setText(QStringLiteral("NO. %1").arg(saved.Code));
    edtTotalFund1->setText(saved.TotalFund ? QString::number(*saved.TotalFund, 'f', 2) : QString());
}

bool TSlInvBillFrm::CheckBeforeSave() {
    // An empty text from SlInvLinesText lets the save go on; any other text is shown as
    // information and the save is refused.
    const QString text = SlInvLinesText(m_lines->AsDatas());
    if (text.isEmpty()) {
        return true;
    }
    Prompt().Message(TPromptKind::Information, text);
    return false;
}

void TSlInvBillFrm::ReportMissing(int id) {
    ShowInfo(QStringLiteral("对不起,找不到单据(%1),请刷新检查.").arg(id));
}

void TSlInvBillFrm::PrintCurrent() {
    // The header is reloaded by Id into a fresh set, so the printout shows the stored header. The
    // lines print from m_lines as the grid holds them, using report 66.
    TSlInvSet head;
    TSlInvWhere where;
    where.BillIdFld->SetValue(m_bill.Id);
    head.Search(where);
    TProjRep::PrintDataSets({&head, m_lines.get()}, 66, this);
}

// ---------------------------------------------------------------- lines

void TSlInvBillFrm::AddLines() {
    RClient c;
    lkpClient1->GetClientItem(c);
    // The picker does not open without a client, and the focus moves to the client combo instead.
    if (c.Id <= 0) {
        Prompt().Message(TPromptKind::Information, QStringLiteral("请先选择供货商."));
        lkpClient1->setFocus();
        return;
    }
    m_picker->ShowForClient(c.Id, c.Name);
}

bool TSlInvBillFrm::AddSaleLine(const RSaleDetail& d, const QString& lookId) {
    // When the invoice cannot be edited, nothing is appended and the picker's OnPick answers
    // false.
    if (!Writable()) {
        return false;
    }
    // A pending cell edit is committed and any unposted line is posted before the new line is
    // appended.
    DBGrid1->CommitEditor();
    if (m_lines->State() != TDataSetState::Browse) {
        m_lines->Post();
    }
    TSlInvdlSet& l = *m_lines;
    l.Append();
    // SaledlIdFld keeps the delivery line the invoice line came from, and the note always starts
    // empty.
    l.SaledlIdFld->SetValue(d.dlId);
    l.WareIdFld->SetValue(d.WareId);
    l.WareLookIdFld->SetValue(lookId);
    l.WareCodeFld->SetValue(d.WareCode);
    l.WareNameFld->SetValue(d.WareName);
    l.WarePartNoFld->SetValue(d.WarePartNo);
    l.WareBrandFld->SetValue(d.WareBrand);
    l.WarePackageFld->SetValue(d.WarePackage);
    l.WareUnitFld->SetValue(d.WareUnit);
    l.WareColorFld->SetValue(d.WareColor);
    l.WareSizeFld->SetValue(d.WareSize);
    l.WarePropFld->SetValue(d.WareProp);
    l.UnitRateFld->SetValue(d.UnitRate);
    l.UnitNameFld->SetValue(d.UnitName);
    l.QtyFld->SetValue(d.Qty);
    l.PriceFld->SetValue(d.Price);
    l.FundFld->SetValue(d.Fund);
    l.dlNoteFld->SetValue(QString());
    l.Post();
    return true;
}

// ---------------------------------------------------------------- finding

void TSlInvBillFrm::RunFinder() {
    // The finder fills m_found, which outlives the dialog so that FinderStep can walk it
    // afterwards; OnOpen shows the chosen invoice by its Id.
    TSlInvFinderFrm finder(m_found.get(), this);
    finder.OnOpen = [this](int id) { return ShowBillById(id); };
    ExecModal(finder);
}

bool TSlInvBillFrm::FinderStep(bool next, int& id) {
    TSlInvSet& list = *m_found;
    // A list that is inactive or empty gives no step.
    if (!list.Active() || list.IsEmpty()) {
        return false;
    }
    // only while the move stays inside the list
    if (next ? list.CurrentRow() >= list.RecordCount() - 1 : list.CurrentRow() <= 0) {
        return false;
    }
    next ? list.Next() : list.Prior();
    id = list.IdFld->AsInteger();
    return true;
}

void TSlInvBillFrm::PlaceWindow(bool firstShow) {
    // Only the first show places the window, and later shows keep its position.
    if (!firstShow) {
        return;
    }
    // The window opens 20 pixels right of and 50 below the main window; when there is no main
    // window, or this window is the main window, the base placement is used.
    if (QWidget* main = MainForm(); main && main != this) {
        move(main->x() + 20, main->y() + 50);
    } else {
        TBillFrm::PlaceWindow(firstShow);
    }
}

TSlInvPickerFrm* TSlInvBillFrm::Picker() const {
    return m_picker;
}
