/*
 * Builds and runs a bill-editing window with five parts: a toolbar of actions, a header panel, a
 * grid of detail lines with add and delete buttons, a footer panel, and a status strip showing the
 * bill's code, maker, times and other editors. The command handlers load, save, drop or check the
 * bill through hooks such as LoadCurrent, StoreBill and ShowCurrent, then call SetEditState, which
 * enables actions from a table of state bits, locks or unlocks the registered controls and updates
 * the editing hint. A user's edit turns Browse into Modify through EditCtrlChanged, while filling
 * the form by code is wrapped in Showing, whose m_showing counter holds that turn back. Changes
 * that TBillChanges broadcasts for the shown bill raise a refresh line, and a browsed bill is
 * reloaded after a short delay.
 */
#include "sales/ui/BillFrm.h"

#include "admin/Operator.h"
#include "core/Common.h"
#include "core/Errors.h"
#include "core/Prompt.h"
#include "data/DataSet.h"
#include "grid/GridModel.h"
#include "grid/ui/qzCtrls.h"
#include "grid/ui/qzDBGrids.h"
#include "master/ui/MasterUi.h"
#include "sales/BillChanges.h"
#include "sales/BillGuard.h"
#include "sales/BillHistory.h"
#include "sales/ui/BillFinderFrm.h"
#include "sales/ui/EditingHint.h"
#include "sales/ui/HistoryFrm.h"
#include "sales/ui/RefreshLine.h"
#include "widgets/ModalRunner.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "grid/ui/qzCtrls.h"
#include "master/ui/LookupCtrls.h"

namespace {

// The rows of the table of enabled actions: a bit per edit state.
constexpr int Bit(TEditState s) {
    // Each state gets its own bit, so a set of states is an OR of bits, and a state belongs to a
    // set when Bit(state) & set is nonzero, as SetEditState and Writable test.
    return 1 << int(s);
}
// States in which Save and Cancel are enabled.
constexpr int kEditing = Bit(esNew) | Bit(esModify);
// States in which New, Prior, Next and Find are enabled: no unsaved edit is pending.
constexpr int kAtRest = Bit(esBrowse) | Bit(esClosed) | Bit(esChecked);
// States in which a stored bill is on screen: Print and Copy are enabled, and the editing hint
// shows who else edits it.
constexpr int kShown = Bit(esBrowse) | Bit(esChecked);
// Header controls, pick buttons, the grid and line add/delete stay open in these states; Browse is
// included because the first edit of a browsed bill moves it to Modify.
constexpr int kWritable = Bit(esNew) | Bit(esModify) | Bit(esBrowse);

QString DateTimeText(const QDateTime& value) {
    // An invalid date-time, such as the check time of an unchecked bill, gives an empty label
    // instead of text.
    return value.isValid() ? value.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString();
}

// The last bill window placed, so that the next one opens a little lower and further right.
QPointer<QWidget>& LastPlaced() {
    // A QPointer clears itself when its window is destroyed, so PlaceWindow never reads a deleted
    // widget.
    static QPointer<QWidget> last;
    return last;
}

} // namespace

void RunBillCommand(const std::function<void()>& command) {
    // The toolbar actions, side buttons, pick buttons and refresh line run their work through
    // here, so it runs under RunGuarded instead of straight from the signal.
    RunGuarded(command);
}

TqzEdit* TBillFrm::TotalEdit(QWidget* parent, const char* name) {
    // Makes a read-only number box for a total that takes no focus, so Tab, Enter and StepFocus
    // skip it; it has the cream base that Lock gives locked controls.
    auto* edit = new TqzEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetEditType(etNumber);
    edit->setAlignment(Qt::AlignRight);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, Cream());
    edit->setPalette(p);
    return edit;
}

QColor TBillFrm::Cream() {
    // The background shared by read-only totals and locked edit controls; Lock puts back the
    // application's Base colour on unlock.
    return QColor(255, 251, 240);
}

// m_def is set before BuildFrame runs, because BuildFrame calls HintKind, which reads
// m_def.ObjectName.
TBillFrm::TBillFrm(TBillFrmDef def, QWidget* parent) : TWinFrm(parent), m_def(std::move(def)) {
    setObjectName(m_def.ObjectName);
    setWindowTitle(m_def.Caption);
    BuildFrame();
}

TBillFrm::~TBillFrm() {
    // The editing hint is released first, while txtEditing1, which it writes into, still exists.
    m_editing.reset();
    // the grid goes before the line set its model watches
    if (DBGrid1) {
        DBGrid1->SetDataSet(nullptr);
    }
}

// Creates all the actions, the toolbar and the panels and stacks them top to bottom; the header
// and footer panels are left empty here, to be filled through Place, AddEditCtrl, AddRequired and
// SetLineSet.
void TBillFrm::BuildFrame() {
    // Makes a named action whose trigger runs the given member function through RunBillCommand;
    // actions whose handler is not a plain void member, or needs no guarding, are wired by hand
    // below.
    auto action = [this](const char* name, const QString& caption,
                         void (TBillFrm::*slot)()) -> QAction* {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this,
                [this, slot] { RunBillCommand([&] { (this->*slot)(); }); });
        return a;
    };
    HelpAction1 = new QAction(QStringLiteral("帮助"), this);
    HelpAction1->setObjectName(QStringLiteral("HelpAction1"));
    connect(HelpAction1, &QAction::triggered, this, [this] { ShowHelp(); });
    DropAction1 = action("DropAction1", QStringLiteral("删除"), &TBillFrm::DropAction1Execute);
    CopyAction1 = action("CopyAction1", QStringLiteral("复制"), &TBillFrm::CopyAction1Execute);
    NewAction1 = action("NewAction1", QStringLiteral("新建"), &TBillFrm::NewAction1Execute);
    CancelAction1 =
        action("CancelAction1", QStringLiteral("取消"), &TBillFrm::CancelAction1Execute);
    // SaveAction1Execute returns a bool, so it cannot pass as a void() member and gets its own
    // connection; its result is dropped here.
    SaveAction1 = new QAction(QStringLiteral("保存"), this);
    SaveAction1->setObjectName(QStringLiteral("SaveAction1"));
    connect(SaveAction1, &QAction::triggered, this,
            [this] { RunBillCommand([this] { SaveAction1Execute(); }); });
    CheckAction1 = action("CheckAction1", QStringLiteral("审核"), &TBillFrm::CheckAction1Execute);
    UnChkAction1 = action("UnChkAction1", QStringLiteral("反审"), &TBillFrm::UnChkAction1Execute);
    PrintAction1 = action("PrintAction1", QStringLiteral("打印"), &TBillFrm::PrintAction1Execute);
    FindAction1 = action("FindAction1", QStringLiteral("查找"), &TBillFrm::FindAction1Execute);
    PriorAction1 = action("PriorAction1", QStringLiteral("上一单"), &TBillFrm::PriorAction1Execute);
    NextAction1 = action("NextAction1", QStringLiteral("下一单"), &TBillFrm::NextAction1Execute);
    ExitAction1 = new QAction(QStringLiteral("退出"), this);
    ExitAction1->setObjectName(QStringLiteral("ExitAction1"));
    connect(ExitAction1, &QAction::triggered, this, [this] { close(); });
    DetailsAddAction1 = action("DetailsAddAction1", QStringLiteral("添加明细"),
                               &TBillFrm::DetailsAddAction1Execute);
    DetailsDeleteAction1 = action("DetailsDeleteAction1", QStringLiteral("删除明细"),
                                  &TBillFrm::DetailsDeleteAction1Execute);
    HistoryAction1 =
        action("HistoryAction1", QStringLiteral("修改记录"), &TBillFrm::HistoryAction1Execute);
    AllHistoryAction1 = new QAction(QStringLiteral("所有单据修改记录..."), this);
    AllHistoryAction1->setObjectName(QStringLiteral("AllHistoryAction1"));
    connect(AllHistoryAction1, &QAction::triggered, this, [this] { THistoryListFrm::Open(this); });
    DeletedAction1 =
        action("DeletedAction1", QStringLiteral("已删除单据..."), &TBillFrm::DeletedAction1Execute);
    // keys for working without the mouse
    SaveAction1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    NewAction1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    FindAction1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    PrintAction1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    PriorAction1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    NextAction1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    DetailsAddAction1->setShortcut(QKeySequence(Qt::Key_F2));
    DetailsDeleteAction1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // WindowShortcut, together with adding the actions to the window itself, makes these keys work
    // from any child control, including the grid.
    for (QAction* a : {SaveAction1, NewAction1, FindAction1, PrintAction1, PriorAction1,
                       NextAction1, DetailsAddAction1, DetailsDeleteAction1}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ToolBar1->setMovable(false);
    ToolBar1->addAction(HelpAction1);
    tbSetting1 = new QToolButton(ToolBar1);
    tbSetting1->setObjectName(QStringLiteral("tbSetting1"));
    tbSetting1->setText(QStringLiteral("设置"));
    tbSetting1->setPopupMode(QToolButton::InstantPopup);
    tbSetting1->setFocusPolicy(Qt::NoFocus);
    ToolBar1->addWidget(tbSetting1);
    ToolBar1->addSeparator();
    for (QAction* a : {DropAction1, CopyAction1, NewAction1, CancelAction1, SaveAction1}) {
        ToolBar1->addAction(a);
    }
    // One button stands for both Check and UnChk: a click triggers whichever fits m_state, and
    // SetEditState relabels and enables it.
    tbCheck1 = new QToolButton(ToolBar1);
    tbCheck1->setObjectName(QStringLiteral("tbCheck1"));
    tbCheck1->setFocusPolicy(Qt::NoFocus);
    tbCheck1->setText(CheckAction1->text());
    connect(tbCheck1, &QToolButton::clicked, this,
            [this] { (m_state == esChecked ? UnChkAction1 : CheckAction1)->trigger(); });
    ToolBar1->addWidget(tbCheck1);
    ToolBar1->addSeparator();
    for (QAction* a : {PrintAction1, FindAction1, PriorAction1, NextAction1}) {
        ToolBar1->addAction(a);
    }
    ToolBar1->addSeparator();
    ToolBar1->addAction(ExitAction1);
    // findChildren also finds the tool buttons that QToolBar made for the actions added so far, so
    // each of them gets no focus and a 48-pixel minimum width.
    for (QToolButton* b : ToolBar1->findChildren<QToolButton*>()) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumWidth(48);
    }

    pnlTop1 = new QFrame(this);
    pnlTop1->setObjectName(QStringLiteral("pnlTop1"));
    m_topLayout = new QGridLayout(pnlTop1);
    m_topLayout->setContentsMargins(8, 6, 8, 6);
    m_topLayout->setHorizontalSpacing(6);

    pnlBody1 = new QWidget(this);
    pnlBody1->setObjectName(QStringLiteral("pnlBody1"));
    DBGrid1 = new TqzBillGrid(pnlBody1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // Entering past the last line adds lines, but only while line adding is enabled, that is in a
    // writable state.
    DBGrid1->OnLastRowEnter = [this](QObject*) {
        if (DetailsAddAction1->isEnabled()) {
            RunBillCommand([this] { DetailsAddAction1Execute(); });
        }
    };
    // The grid's own popup menu serves as the Settings button's menu, with the history actions
    // appended; WithoutLines swaps in a plain menu when the grid is hidden.
    tbSetting1->setMenu(DBGrid1->PopupMenuQz());
    if (TqzPopupMenu* menu = DBGrid1->PopupMenuQz()) {
        menu->AddSeparator();
        menu->AddActionItem(HistoryAction1);
        menu->AddActionItem(AllHistoryAction1);
        menu->AddActionItem(DeletedAction1);
    }
    pnlRight1 = new QWidget(pnlBody1);
    pnlRight1->setObjectName(QStringLiteral("pnlRight1"));
    btnAddLine1 = new QPushButton(pnlRight1);
    btnAddLine1->setObjectName(QStringLiteral("btnAddLine1"));
    btnDelLine1 = new QPushButton(pnlRight1);
    btnDelLine1->setObjectName(QStringLiteral("btnDelLine1"));
    m_rightLayout = new QVBoxLayout(pnlRight1);
    m_rightLayout->setContentsMargins(4, 0, 0, 0);
    // Each side button mirrors its action: a click triggers the action, and enabledChanged keeps
    // the button in step, so SetEditState only has to set the actions.
    for (auto [button, a] : {std::pair{btnAddLine1, DetailsAddAction1},
                             std::pair{btnDelLine1, DetailsDeleteAction1}}) {
        button->setText(a->text());
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, a, &QAction::trigger);
        connect(a, &QAction::enabledChanged, button, &QWidget::setEnabled);
        m_rightLayout->addWidget(button);
    }
    // The trailing stretch keeps the buttons at the top; AddRightButton inserts before it at
    // count() - 1.
    m_rightLayout->addStretch(1);
    auto* body = new QHBoxLayout(pnlBody1);
    body->setContentsMargins(8, 0, 8, 0);
    body->addWidget(DBGrid1, 1);
    body->addWidget(pnlRight1);

    pnlBottom1 = new QFrame(this);
    pnlBottom1->setObjectName(QStringLiteral("pnlBottom1"));
    m_bottomLayout = new QGridLayout(pnlBottom1);
    m_bottomLayout->setContentsMargins(8, 6, 8, 6);
    m_bottomLayout->setHorizontalSpacing(6);

    Panel4 = new QFrame(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    static_cast<QFrame*>(Panel4)->setFrameShape(QFrame::StyledPanel);
    // the bill's fields in the first row; who else is editing the bill in a second row, shown
    // only then
    auto* rows = new QVBoxLayout(Panel4);
    rows->setContentsMargins(8, 2, 8, 2);
    rows->setSpacing(0);
    auto* status = new QHBoxLayout;
    status->setSpacing(6);
    rows->addLayout(status);
    // Adds a caption label and an empty value label to the first row and returns the value label,
    // for ShowStatus to fill.
    auto text = [this, status](const QString& caption, const char* name) {
        status->addWidget(new QLabel(caption, Panel4));
        auto* l = new QLabel(Panel4);
        l->setObjectName(QString::fromLatin1(name));
        l->setMinimumWidth(60);
        status->addWidget(l);
        status->addSpacing(16);
        return l;
    };
    txtCode1 = text(QStringLiteral("编号:"), "txtCode1");
    txtCode1->setMinimumWidth(110);
    txtBillman1 = text(QStringLiteral("制单人:"), "txtBillman1");
    txtBillTime1 = text(QStringLiteral("制单时间:"), "txtBillTime1");
    txtCheckman1 = text(QStringLiteral("审核人:"), "txtCheckman1");
    txtCheckTime1 = text(QStringLiteral("审核时间:"), "txtCheckTime1");
    // a passing notice takes the room left over, never the room of the bill's own fields
    txtNotice1 = new QLabel(Panel4);
    txtNotice1->setObjectName(QStringLiteral("txtNotice1"));
    // An Ignored horizontal policy lets a long notice be clipped instead of widening the window;
    // ShowNotice puts the full text in the tooltip.
    txtNotice1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    txtNotice1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    status->addWidget(txtNotice1, 1);
    txtEditing1 = new QLabel(Panel4);
    txtEditing1->setObjectName(QStringLiteral("txtEditing1"));
    txtEditing1->setStyleSheet(QStringLiteral("color: #b03000;"));
    txtEditing1->hide();
    rows->addWidget(txtEditing1);
    // The hint writes into txtEditing1, which stays hidden until it has something to say; its kind
    // comes from HintKind.
    m_editing = std::make_unique<TEditingHint>(HintKind(), txtEditing1);

    lblRefresh1 = new TRefreshLine(this);
    lblRefresh1->OnRefresh = [this] { RunBillCommand([this] { RefreshClick(); }); };
    // OtherChanged receives every broadcast change and discards those about other bill kinds or
    // other bills.
    connect(TBillChanges::Instance(), &TBillChanges::Changed, this,
            [this](const TBillChange& change) { OtherChanged(change); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(ToolBar1);
    layout->addWidget(lblRefresh1);
    layout->addWidget(pnlTop1);
    layout->addWidget(pnlBody1, 1);
    layout->addWidget(pnlBottom1);
    layout->addWidget(Panel4);
    resize(980, 600);
}

// Records the sequence that Enter and the arrow keys follow (see PreviewKey and StepFocus) and
// chains setTabOrder so that Tab follows it too. Calling it again replaces the list. The grid's
// event filter lets eventFilter choose a cell when the grid is entered by keyboard.
void TBillFrm::SetKeyOrder(const QList<QWidget*>& order) {
    m_keyOrder.clear();
    for (int i = 0; i < order.size(); ++i) {
        m_keyOrder << order[i];
        if (i > 0) {
            setTabOrder(order[i - 1], order[i]);
        }
    }
    DBGrid1->installEventFilter(this);
}

// Returns the first entry that is the control or contains it, so focus inside a composite, such as
// a cell editor in the grid, maps to that entry; a null control or one outside the list gives -1.
int TBillFrm::KeyOrderIndex(const QWidget* control) const {
    if (!control) {
        return -1;
    }
    for (int i = 0; i < m_keyOrder.size(); ++i) {
        const QWidget* w = m_keyOrder[i];
        if (w && (w == control || w->isAncestorOf(control))) {
            return i;
        }
    }
    return -1;
}

// Walks from at in direction step (+1 or -1) and focuses the first entry that can take focus. It
// returns false at either end, without wrapping. E.g. with entries code, date, empty grid, memo
// and at = 1, step = 1, the grid is skipped and the memo gets focus.
bool TBillFrm::StepFocus(int at, int step) {
    for (int i = at + step; i >= 0 && i < m_keyOrder.size(); i += step) {
        QWidget* w = m_keyOrder[i];
        // Skipped: an entry already destroyed, one hidden or disabled, or one that Tab would not
        // reach.
        if (!w || !w->isVisibleTo(this) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)) {
            continue;
        }
        // an empty grid would hold the cursor where nothing shows it
        if (auto* view = qobject_cast<QAbstractItemView*>(w);
            view && (!view->model() || view->model()->rowCount() == 0)) {
            continue;
        }
        // of a group of choices only the chosen one, as Tab does
        if (auto* b = qobject_cast<QAbstractButton*>(w);
            b && b->group() && b->group()->checkedButton() && b->group()->checkedButton() != b) {
            continue;
        }
        // The Tab or Backtab reason is what lets eventFilter move the grid to an editable cell
        // when focus lands on it here.
        w->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return false;
}

void TBillFrm::FocusFirst() {
    StepFocus(-1, 1);
}

bool TBillFrm::PreviewKey(QKeyEvent* event) {
    // Keys are handled here before the focused control sees them, and returning true consumes the
    // key; a focused widget outside m_keyOrder gets TWinFrm's handling only.
    const int at = KeyOrderIndex(QApplication::focusWidget());
    if (at < 0) {
        return TWinFrm::PreviewKey(event);
    }
    QWidget* control = m_keyOrder[at];
    // The keypad flag is masked out so that Enter and the arrows on the number pad count as plain
    // keys.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // a closed combo's choice changes only through its list (F4, Alt+Down) or by typing: an
    // arrow key that silently turned a sale into a return moves on instead
    if (auto* combo = qobject_cast<QComboBox*>(control);
        combo && mods == Qt::NoModifier && !(combo->view() && combo->view()->isVisible())) {
        switch (event->key()) {
        case Qt::Key_Up:
            StepFocus(at, -1);
            return true;
        case Qt::Key_Down:
            StepFocus(at, 1);
            return true;
        case Qt::Key_PageUp:
        // Page and Home/End keys are swallowed so that they cannot jump the closed combo's choice
        // either.
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            return true;
        default:
            break;
        }
    }
    // the grid and the code box keep their own Enter
    auto* edit = qobject_cast<TqzEdit*>(control);
    // Enter moves focus unless the control is a grid or a TqzEdit with TabOnEnter off; Shift+Enter
    // moves back, and any other modifier leaves Enter to the control.
    const bool ownEnter =
        qobject_cast<QAbstractItemView*>(control) != nullptr || (edit && !edit->TabOnEnter);
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !ownEnter &&
        (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) {
        StepFocus(at, mods == Qt::ShiftModifier ? -1 : 1);
        return true;
    }
    return TWinFrm::PreviewKey(event);
}

bool TBillFrm::eventFilter(QObject* watched, QEvent* event) {
    // entered from another control by the keyboard, the grid lands on an editable cell of the
    // current line (the quantity where there is one), so that typing goes into it
    if (watched == DBGrid1 && event->type() == QEvent::FocusIn && m_lines && m_lines->Active() &&
        !m_lines->IsEmpty() && DBGrid1->GridModel()) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        const TqzGridModel* model = DBGrid1->GridModel();
        const int current = DBGrid1->SelectedColumn();
        // Only keyboard entry moves the column, and only when the current column cannot be edited;
        // entry by mouse keeps the clicked cell.
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) &&
            (current < 0 || !model->CellEditable(current))) {
            // Takes the first visible editable column, but a visible editable Qty column wins and
            // ends the scan: editable columns 2 and 5 with Qty at 5 give 5, and without Qty they
            // give 2.
            int target = -1;
            for (int c = 0; c < model->ColumnCount(); ++c) {
                if (!model->Column(c).Visible || !model->CellEditable(c)) {
                    continue;
                }
                if (target < 0 || model->Column(c).FieldName == QLatin1String("Qty")) {
                    target = c;
                }
                if (model->Column(c).FieldName == QLatin1String("Qty")) {
                    break;
                }
            }
            if (target >= 0) {
                DBGrid1->SetSelectedColumn(target);
            }
        }
    }
    // The focus event is never consumed here; it always goes on to TWinFrm.
    return TWinFrm::eventFilter(watched, event);
}

// Adds a button under the line buttons, with 12 pixels of space before it and above the stretch; a
// checkedOnly button is enabled by SetEditState only in the checked state.
void TBillFrm::AddRightButton(QPushButton* button, bool checkedOnly) {
    if (checkedOnly) {
        m_checkedButtons << button;
    }
    button->setParent(pnlRight1);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    m_rightLayout->insertSpacing(m_rightLayout->count() - 1, 12);
    m_rightLayout->insertWidget(m_rightLayout->count() - 1, button);
}

// Uses three grid columns per logical column. The label goes at column*3 and the control over the
// next 3*span-1 cells, or 3*span-2 when a button takes the last cell. E.g. column 1, span 2: the
// label is at 3, the control fills 4..7 and the button sits at 8, or the control fills 4..8 with
// no button. The buddy is what CheckRequired focuses.
QLabel* TBillFrm::Place(QGridLayout* layout, int row, int column, const QString& caption,
                        QWidget* control, QWidget* button, int span) {
    auto* label = new QLabel(caption, layout->parentWidget());
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(control);
    layout->addWidget(label, row, column * 3);
    if (button) {
        layout->addWidget(control, row, column * 3 + 1, 1, 3 * span - 2);
        layout->addWidget(button, row, column * 3 + 3 * span - 1);
    } else {
        layout->addWidget(control, row, column * 3 + 1, 1, 3 * span - 1);
    }
    return label;
}

// Registers a header control for SetEditState to lock and unlock, and wires its change signal to
// EditCtrlChanged, so a user's first edit of a browsed bill turns it into Modify; a control of
// another type is locked but reports no change.
void TBillFrm::AddEditCtrl(QWidget* control) {
    m_editCtrls << control;
    auto changed = [this] { EditCtrlChanged(); };
    if (auto* c = qobject_cast<TComboBox*>(control)) {
        connect(c, &TComboBox::changed, this, changed);
    } else if (auto* d = qobject_cast<TqzDateTimePicker*>(control)) {
        connect(d, &QDateTimeEdit::dateTimeChanged, this, changed);
        connect(d, &TqzDateTimePicker::checkedChanged, this, changed);
    } else if (auto* e = qobject_cast<QLineEdit*>(control)) {
        connect(e, &QLineEdit::textChanged, this, changed);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(control)) {
        connect(m, &QPlainTextEdit::textChanged, this, changed);
    }
}

// Pick buttons take no focus, so the key order stays on the edit controls, and SetEditState
// enables them only in writable states.
void TBillFrm::AddPickButton(QAbstractButton* button) {
    button->setFocusPolicy(Qt::NoFocus);
    if (auto* p = qobject_cast<QPushButton*>(button)) {
        p->setAutoDefault(false);
        p->setFixedWidth(28);
    }
    m_pickButtons << button;
}

void TBillFrm::AddPickButton(QAbstractButton* button, std::function<void()> pick) {
    AddPickButton(button);
    // The pick function runs through RunBillCommand, like the toolbar commands.
    connect(button, &QAbstractButton::clicked, this,
            [pick = std::move(pick)] { RunBillCommand(pick); });
}

void TBillFrm::AddRequired(QLabel* label, std::function<bool()> filled) {
    // The label is what CheckRequired colours and lists, and its buddy is where focus goes; filled
    // is asked only at save time.
    m_required.append({label, std::move(filled)});
}

// Binds the detail lines to the grid. A lines state other than Browse, such as a line being edited
// or inserted, counts as an edit of the bill, and any row change or reset recomputes the total.
// postHook is a slot this window writes into through AttachLinePost.
void TBillFrm::SetLineSet(TDataSet* lines, std::function<void(TDataSet&)>* postHook) {
    m_lines = lines;
    m_postHook = postHook;
    DBGrid1->SetDataSet(lines);
    connect(lines, &TDataSet::stateChanged, this, [this] {
        // While Showing runs, EditCtrlChanged ignores this, so loading lines does not turn the
        // bill into Modify.
        if (m_lines && m_lines->State() != TDataSetState::Browse) {
            EditCtrlChanged();
        }
    });
    for (auto signal : {&TDataSet::rowChanged, &TDataSet::rowInserted, &TDataSet::rowRemoved}) {
        connect(lines, signal, this, [this] { UpdateTotal(); });
    }
    connect(lines, &TDataSet::modelReset, this, [this] { UpdateTotal(); });
    AttachLinePost(true);
}

// Showing detaches the hook, so lines posted while a bill is being filled in skip LinePost; with
// no postHook this does nothing.
void TBillFrm::AttachLinePost(bool attach) {
    if (!m_postHook) {
        return;
    }
    if (attach) {
        *m_postHook = [this](TDataSet& set) {
            // LinePost is read when a line is posted, so it may be assigned after SetLineSet.
            if (LinePost) {
                LinePost(set);
            }
        };
    } else {
        *m_postHook = nullptr;
    }
}

// ---------------------------------------------------------------- states

QString TBillFrm::StateWord(TEditState state) {
    // The word fills %1 of m_def.TitleFormat in SetEditState.
    switch (state) {
    case esNew:
        return QStringLiteral("新建");
    case esModify:
        return QStringLiteral("修改");
    case esBrowse:
        return QStringLiteral("浏览");
    case esClosed:
        return QStringLiteral("关闭");
    case esChecked:
        return QStringLiteral("审核");
    }
    return QString();
}

bool TBillFrm::Writable() const {
    // True in New, Modify and Browse; Closed and Checked are read-only.
    return kWritable & Bit(m_state);
}

// Text controls stay enabled and only turn read-only, so their text can still be selected; other
// controls are disabled. The base colour is set in all three palette groups so that a disabled
// control shows cream too.
void TBillFrm::Lock(QWidget* control, bool locked) {
    if (auto* e = qobject_cast<QLineEdit*>(control)) {
        e->setReadOnly(locked);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(control)) {
        m->setReadOnly(locked);
    } else {
        control->setEnabled(!locked);
    }
    QPalette p = control->palette();
    const QColor base = locked ? Cream() : QApplication::palette().color(QPalette::Base);
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Base, base);
    }
    control->setPalette(p);
}

// Turns a state into the window's look, in this order: action enabling from the table, then the
// edit controls, pick buttons, grid and checked-only buttons, then title, notice and editing hint,
// and last the StateChanged hook, which therefore sees all of this already updated.
void TBillFrm::SetEditState(TEditState state) {
    m_state = state;
    const int s = Bit(state);
    // Each row enables its action when the state's bit is in its mask: in esChecked, Save
    // (kEditing) is off, Print (kShown) is on, Drop and Check (Browse only) are off and UnChk is
    // on; Copy also needs CanCopy().
    const struct {
        QAction* Action;
        int States;
    } table[] = {
        {SaveAction1, kEditing},
        {CancelAction1, kEditing},
        {NewAction1, kAtRest},
        {PriorAction1, kAtRest},
        {NextAction1, kAtRest},
        {FindAction1, kAtRest},
        {CopyAction1, CanCopy() ? kShown : 0},
        {PrintAction1, kShown},
        {DropAction1, Bit(esBrowse)},
        {CheckAction1, Bit(esBrowse)},
        {UnChkAction1, Bit(esChecked)},
        {DetailsAddAction1, kWritable},
        {DetailsDeleteAction1, kWritable},
    };
    for (const auto& row : table) {
        row.Action->setEnabled(row.States & s);
    }
    // the button carries UnChk in the checked state and Check otherwise
    QAction* check = state == esChecked ? UnChkAction1 : CheckAction1;
    tbCheck1->setText(check->text());
    tbCheck1->setEnabled(check->isEnabled());
    const bool writable = Writable();
    for (const QPointer<QWidget>& c : std::as_const(m_editCtrls)) {
        if (c) {
            Lock(c, !writable);
        }
    }
    for (const QPointer<QAbstractButton>& b : std::as_const(m_pickButtons)) {
        if (b) {
            b->setEnabled(writable);
        }
    }
    // The grid follows the same writable rule as the header controls.
    DBGrid1->SetReadOnly(!writable);
    for (const QPointer<QPushButton>& b : std::as_const(m_checkedButtons)) {
        if (b) {
            b->setEnabled(state == esChecked);
        }
    }
    setWindowTitle(m_def.TitleFormat.arg(StateWord(state)));
    // editing hints: register while modifying (released by any other state), and tell who
    // else edits the bill shown
    ShowNotice(QString()); // a notice belongs to the state it was given in
    const int id = CurrentId();
    // Follow gets two ids: the bill this window registers as editing, only in Modify (0 otherwise
    // releases it), and the bill whose other editors are shown, in Browse, Checked and Modify; New
    // and Closed pass 0 for both.
    m_editing->Follow(state == esModify ? id : 0, ((kShown & s) || state == esModify) ? id : 0);
    StateChanged(state);
}

void TBillFrm::EditCtrlChanged() {
    // A nonzero m_showing means the change comes from Showing filling the form; in New, Closed and
    // Checked a change leaves the state as it is.
    if (m_showing != 0) {
        return;
    }
    if (m_state == esBrowse) {
        SetEditState(esModify);
    } else if (m_state == esModify) {
        m_editing->Edited(); // renews the hint, at most once a minute
    }
}

// Strips the first matching suffix and lowercases: "SaleBillFrm" gives "sale", "OrderFrm" gives
// "order" and "BillFrm" gives "bill"; a name that is only the suffix, such as "Frm", is kept
// whole, giving "frm".
QString TBillFrm::HintKind() const {
    QString kind = m_def.ObjectName;
    for (const QLatin1String suffix : {QLatin1String("BillFrm"), QLatin1String("Frm")}) {
        if (kind.endsWith(suffix) && kind.size() > suffix.size()) {
            kind.chop(suffix.size());
            break;
        }
    }
    return kind.toLower();
}

void TBillFrm::ShowNotice(const QString& text) {
    txtNotice1->setText(text);
    // The tooltip holds the full text because the label may clip it; an empty text clears both, as
    // SetEditState does on each state change.
    txtNotice1->setToolTip(text);
}

// ---------------------------------------------------------------- showing

void TBillFrm::Showing(const std::function<void()>& show) {
    // what the line said was about the bill shown until now
    lblRefresh1->hide();
    // A counter rather than a flag, so nested Showing calls keep edits suppressed until the
    // outermost one ends.
    ++m_showing;
    AttachLinePost(false);
    try {
        show();
    } catch (...) {
        AttachLinePost(true);
        --m_showing;
        throw;
    }
    AttachLinePost(true);
    --m_showing;
    // Red required-field captions from an earlier failed save are cleared, since they were about
    // the previous content.
    for (const TRequired& r : std::as_const(m_required)) {
        if (r.Label) {
            r.Label->setStyleSheet(QString());
        }
    }
    UpdateTotal();
}

void TBillFrm::ShowCurrentBill() {
    Showing([this] { ShowCurrent(); });
    // The state comes from the loaded bill: an id of 0 or less means unsaved (New); otherwise
    // Checked or Browse, by CurrentChecked.
    SetEditState(CurrentId() <= 0 ? esNew : CurrentChecked() ? esChecked : esBrowse);
}

void TBillFrm::ShowStatus(const QString& code, const QString& maker, const QDateTime& billTime,
                          const QString& checker, const QDateTime& checkTime) {
    txtCode1->setText(code);
    txtBillman1->setText(maker);
    txtBillTime1->setText(DateTimeText(billTime));
    txtCheckman1->setText(checker);
    txtCheckTime1->setText(DateTimeText(checkTime));
}

bool TBillFrm::ShowBillById(int id) {
    // If loading fails, a warning names the id, and the window keeps what it showed before.
    if (!LoadCurrent(id)) {
        ReportMissing(id);
        return false;
    }
    ShowCurrentBill();
    return true;
}

void TBillFrm::ReportMissing(int id) {
    Prompt().Message(TPromptKind::Warning,
                     QStringLiteral("\r\n对不起,找不到单据(%1),请刷新检查.").arg(id));
}

bool TBillFrm::OpenOn(int id) {
    // An id of 0 or less opens on the last bill from LastId, or on id 0 when there is none.
    if (id <= 0) {
        int last = 0;
        id = LastId(last) ? last : 0;
    }
    // The window is first cleared and set Closed, so an id that cannot be loaded leaves an empty
    // closed bill and not leftovers; the window is shown and raised either way, and the result
    // says whether the bill was found.
    ClearCurrent();
    Showing([this] { ShowCurrent(); });
    SetEditState(esClosed);
    const bool found = ShowBillById(id);
    show();
    raise();
    activateWindow();
    return found;
}

// ---------------------------------------------------------------- actions

void TBillFrm::NewAction1Execute() {
    // A CreateRight of 0 or less means that no right is required.
    if (m_def.CreateRight > 0) {
        RequireRight(m_def.CreateRight);
    }
    Showing([this] { ShowFresh(false); });
    SetEditState(esNew);
    FocusFirst();
}

void TBillFrm::CopyAction1Execute() {
    if (m_def.CreateRight > 0) {
        RequireRight(m_def.CreateRight);
    }
    // The same steps as New, with ShowFresh(true).
    Showing([this] { ShowFresh(true); });
    SetEditState(esNew);
    FocusFirst();
}

// Checks every registered item: missing labels turn red and filled ones are reset, so all gaps
// show at once. Focus goes to the buddy of the first missing label, and one message lists all
// their captions; an item whose label is gone never counts as missing.
bool TBillFrm::CheckRequired() {
    QStringList missing;
    QWidget* first = nullptr;
    for (const TRequired& r : std::as_const(m_required)) {
        const bool filled = r.Filled();
        if (r.Label) {
            r.Label->setStyleSheet(filled ? QString() : QStringLiteral("color: red;"));
            if (!filled) {
                if (missing.isEmpty()) {
                    first = r.Label->buddy();
                }
                missing << r.Label->text();
            }
        }
    }
    if (missing.isEmpty()) {
        return true;
    }
    // the user starts with the first missing item
    if (first) {
        first->setFocus();
    }
    Prompt().Message(
        TPromptKind::Information,
        QStringLiteral("\r\n必须填写以下项目: %1").arg(missing.join(QStringLiteral(", "))));
    return false;
}

bool TBillFrm::SaveAction1Execute() {
    // Only New and Modify save; any other state returns false, which closeEvent takes as not
    // saved.
    if (m_state != esNew && m_state != esModify) {
        return false;
    }
    // the cursor stays where the user saved from (a cell's editor closes: the grid)
    QWidget* const focus = QApplication::focusWidget();
    const bool inGrid = focus && (focus == DBGrid1 || DBGrid1->isAncestorOf(focus));
    const QPointer<QWidget> keep = inGrid ? static_cast<QWidget*>(DBGrid1) : focus;
    // The open cell editor is committed and an edited or inserted line is posted first, so the
    // last typed value is part of the bill before the checks run.
    DBGrid1->CommitEditor();
    if (m_lines &&
        (m_lines->State() == TDataSetState::Edit || m_lines->State() == TDataSetState::Insert)) {
        m_lines->Post();
    }
    if (!CheckRequired()) {
        return false;
    }
    if (m_lines && m_lines->IsEmpty()) {
        Prompt().Message(TPromptKind::Information,
                         QStringLiteral("\r\n明细不能为空,至少需要添加一条记录"));
        return false;
    }
    if (!CheckBeforeSave()) {
        return false;
    }
    QString message;
    const int row = m_lines ? m_lines->RecNo() : 0;
    bool stored = false;
    try {
        // A refusal comes back either as false with a message or as a thrown EBillRefused; both go
        // through the same handling below.
        stored = StoreBill(m_state == esNew, message);
    } catch (const EBillRefused& e) {
        // bills saved by a single statement tell a refusal by raising it
        message = e.Message();
    }
    if (!stored) {
        // A refusal that IsStaleRefusal recognises offers a reload of the stored bill, and any
        // other is shown as a failure; either way the form stays in its editing state with the
        // user's edits.
        if (IsStaleRefusal(message)) {
            OfferReload(message);
        } else {
            SaveFailed(message);
        }
        return false;
    }
    SetEditState(esBrowse);
    // the lines shown again from the saved bill: the user stays on the line saved from
    if (m_lines && row > 1 && row <= m_lines->RecordCount()) {
        m_lines->SetRecNo(row);
    }
    // Focus goes back only if the control still exists, can take it and still belongs to this
    // window.
    if (keep && keep->isVisible() && keep->isEnabled() && isAncestorOf(keep)) {
        keep->setFocus();
    }
    return true;
}

void TBillFrm::ReloadShown() {
    // Line edits not yet posted are dropped before the current id is loaded again; if that id can
    // no longer be found, ShowBillById warns.
    DBGrid1->CommitEditor();
    if (m_lines) {
        m_lines->Cancel();
    }
    ShowBillById(CurrentId());
}

void TBillFrm::OfferReload(const QString& message) {
    if (!Prompt().YesNo(TPromptKind::Warning,
                        QStringLiteral("\r\n%1\r\n\r\n现在重新读取该单据吗? 您所做的修改将被放弃.")
                            .arg(message))) {
        // Answering No keeps the user's edits on screen, still unsaved.
        return;
    }
    ReloadShown();
}

void TBillFrm::SaveFailed(const QString& message) {
    Prompt().Message(
        TPromptKind::Error,
        QStringLiteral("\r\n对不起,保存操作失败,返回的提示如下:\r\n\r\n%1").arg(message));
}

void TBillFrm::CancelAction1Execute() {
    if (!Prompt().OkCancel(TPromptKind::Confirmation,
                           QStringLiteral("\r\n确定要取消所做的修改吗?\t\t"))) {
        return;
    }
    DBGrid1->CommitEditor();
    if (m_lines) {
        m_lines->Cancel();
    }
    // A modified bill, or a new one begun while a stored bill was current (CurrentId above 0),
    // goes back to the stored bill; a new bill with nothing behind it is cleared and closed.
    if (m_state == esModify || (m_state == esNew && CurrentId() > 0)) {
        ShowCurrentBill();
    } else {
        ClearCurrent();
        Showing([this] { ShowCurrent(); });
        SetEditState(esClosed);
    }
}

void TBillFrm::DropAction1Execute() {
    // Only the operator whose LoginId equals the bill's maker may delete; with no operator set,
    // deletion is refused.
    if (!Operator || Operator->LoginId != CurrentMaker()) {
        Prompt().Message(TPromptKind::Warning,
                         QStringLiteral("对不起, 您不是该单据的编制人,不允许删除."));
        return;
    }
    if (!Prompt().OkCancel(TPromptKind::Confirmation,
                           QStringLiteral("\r\n您确定要删除该单据%1吗?\t\t").arg(CurrentCode()))) {
        return;
    }
    QString message;
    // On failure DropCurrent's message is shown and the bill stays; on success the form is cleared
    // and Closed.
    if (!DropCurrent(message)) {
        Prompt().Message(TPromptKind::Warning, message);
        return;
    }
    ClearCurrent();
    Showing([this] { ShowCurrent(); });
    SetEditState(esClosed);
}

void TBillFrm::CheckAction1Execute() {
    // The bill is shown again only when CheckCurrent reports success, which also recomputes the
    // state from CurrentChecked.
    if (CheckCurrent()) {
        ShowCurrentBill();
    }
}

void TBillFrm::UnChkAction1Execute() {
    if (CheckCurrent()) {
        ShowCurrentBill();
    }
}

void TBillFrm::PrintAction1Execute() {
    PrintCurrent();
}

TBillFinderFrm* TBillFrm::FinderFrm() const {
    return m_finder;
}

void TBillFrm::FindAction1Execute() {
    RunFinder();
}

void TBillFrm::RunFinder() {
    // The finder is made on first use and reused while KeepsFinder() holds; otherwise it is
    // deleted after each modal run, the QPointer turns null, and the next Find makes a new one.
    if (!m_finder) {
        m_finder = CreateFinder();
    }
    if (m_finder) {
        ExecModal(*m_finder);
        if (!KeepsFinder()) {
            delete m_finder.data();
        }
    }
}

bool TBillFrm::FinderStep(bool next, int& id) {
    // Prior and Next walk the finder's result rows while a finder exists and has a row in that
    // direction; false sends the caller on to NeighbourId.
    return m_finder && (next ? m_finder->NextRow(id) : m_finder->PriorRow(id));
}

void TBillFrm::PriorAction1Execute() {
    int id = 0;
    if (!FinderStep(false, id)) {
        id = NeighbourId(false);
    }
    // An id of 0 from both sources means there is no bill in that direction, and nothing changes.
    if (id != 0) {
        ShowBillById(id);
    }
}

void TBillFrm::NextAction1Execute() {
    int id = 0;
    if (!FinderStep(true, id)) {
        id = NeighbourId(true);
    }
    if (id != 0) {
        ShowBillById(id);
    }
}

void TBillFrm::DetailsAddAction1Execute() {
    AddLines();
}

void TBillFrm::DetailsDeleteAction1Execute() {
    if (!m_lines || m_lines->IsEmpty()) {
        return;
    }
    DBGrid1->CommitEditor();
    // An unposted edit of the current line is cancelled before the line is deleted, and the
    // deletion counts as an edit, so a browsed bill becomes Modify.
    if (m_lines->State() != TDataSetState::Browse) {
        m_lines->Cancel();
    }
    m_lines->Delete();
    EditCtrlChanged();
}

// For bills without detail lines: grid and footer are hidden, the header takes the stretch, and
// Settings gets a menu with only the history actions, since the grid's popup menu is hidden with
// it.
void TBillFrm::WithoutLines() {
    pnlBody1->hide();
    pnlBottom1->hide();
    if (auto* box = qobject_cast<QBoxLayout*>(layout())) {
        box->setStretchFactor(pnlTop1, 1);
    }
    auto* menu = new QMenu(tbSetting1);
    menu->addAction(HistoryAction1);
    menu->addAction(AllHistoryAction1);
    menu->addAction(DeletedAction1);
    tbSetting1->setMenu(menu);
}

void TBillFrm::HistoryAction1Execute() {
    const THistoryKind* kind = THistoryWriter::KindOf(HistoryTable());
    // With no history kind registered for HistoryTable(), the action does nothing.
    if (!kind) {
        return;
    }
    // a new bill (even one begun while another was shown) has none yet
    if (m_state == esNew || CurrentId() <= 0) {
        ShowInfo(QStringLiteral("单据尚未保存,没有修改记录."));
        return;
    }
    TBillHistoryFrm::Open(this, kind->Kind, CurrentId(), CurrentCode());
}

void TBillFrm::DeletedAction1Execute() {
    const THistoryKind* kind = THistoryWriter::KindOf(HistoryTable());
    // -1 is passed when the table has no history kind.
    THistoryListFrm::OpenDeleted(this, kind ? kind->Kind : -1);
}

// ---------------------------------------------------------------- changes elsewhere

void TBillFrm::OtherChanged(const TBillChange& change) {
    const THistoryKind* kind = THistoryWriter::KindOf(HistoryTable());
    // Reacts only to changes of this bill kind and of the stored bill now shown, and not while the
    // window is new or closed.
    if (!kind || change.Kind != kind->Kind || change.BillId != CurrentId() || CurrentId() <= 0 ||
        m_state == esNew || m_state == esClosed) {
        return;
    }
    const QString text = QStringLiteral("此单据已被 %1 修改 — 刷新")
                             .arg(TBillChanges::Instance()->OperatorName(change.LoginId));
    // a browsed bill is shown as it now is (a deleted one stays until asked: showing it again
    // would only say it is missing); a modified one keeps the user's edits, and the save's
    // stale-copy check protects the stored bill
    lblRefresh1->ShowText(text);
    if ((m_state == esBrowse || m_state == esChecked) && change.Action != HistoryAction::Delete) {
        // a moment later: the saving workstation lets go of its editing entry right after its
        // save, and the bill shown again should not still name it as editing
        const int id = CurrentId();
        // When the timer fires it checks again that the same bill is still shown and still browsed
        // or checked, since the user may have moved or begun editing meanwhile.
        QTimer::singleShot(kReloadDelayMs, this, [this, id, text] {
            if (CurrentId() != id || (m_state != esBrowse && m_state != esChecked)) {
                return;
            }
            RunBillCommand([this] {
                if (LoadCurrent(CurrentId())) {
                    ShowCurrentBill();
                }
            });
            // The line is shown again because ShowCurrentBill, through Showing, hides it.
            lblRefresh1->ShowText(text);
        });
    }
}

void TBillFrm::RefreshClick() {
    // In Modify the user must confirm losing the edits; declining keeps the refresh line visible
    // and changes nothing.
    if (m_state == esModify &&
        !Prompt().OkCancel(TPromptKind::Confirmation,
                           QStringLiteral("\r\n确定要取消所做的修改吗?\t\t"))) {
        lblRefresh1->show();
        return;
    }
    ReloadShown();
}

// ---------------------------------------------------------------- closing and placing

void TBillFrm::closeEvent(QCloseEvent* event) {
    // An enabled Save means unsaved work (New or Modify). Cancel keeps the window open, Yes saves
    // and keeps it open if the save fails, and No closes without saving.
    if (SaveAction1->isEnabled()) {
        TPromptAnswer answer = TPromptAnswer::Cancel;
        answer = Prompt().YesNoCancel(TPromptKind::Confirmation,
                                      QStringLiteral("\r\n单据已修改,是否保存?\t\t"));
        if (answer == TPromptAnswer::Cancel) {
            event->ignore();
            return;
        }
        if (answer == TPromptAnswer::Yes) {
            bool saved = false;
            // saved is set only when SaveAction1Execute returns, so a save that does not complete
            // leaves it false and the close is refused.
            RunBillCommand([&] { saved = SaveAction1Execute(); });
            if (!saved) {
                event->ignore();
                return;
            }
        }
    }
    TWinFrm::closeEvent(event);
    // The editing entry is released only once TWinFrm also accepts the close.
    if (event->isAccepted()) {
        m_editing->Release();
    }
}

TBillFrm* TBillFrm::ShowingBill(const QString& objectName, int id) {
    // Finds a visible window with this object name already showing stored bill id; windows in New
    // or Closed are not counted, and ids of 0 or less never match.
    if (id <= 0) {
        return nullptr;
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* frm = qobject_cast<TBillFrm*>(w);
        if (frm && frm->objectName() == objectName && frm->isVisible() && frm->m_state != esNew &&
            frm->m_state != esClosed && frm->CurrentId() == id) {
            return frm;
        }
    }
    return nullptr;
}

void TBillFrm::BringToFront() {
    // A minimised window is restored first so that raising it shows it.
    if (isMinimized()) {
        showNormal();
    }
    show();
    raise();
    activateWindow();
}

void TBillFrm::ShowBeside(QWidget* other) {
    // m_placed makes PlaceWindow leave this position alone on first show.
    m_placed = true;
    move(other->pos() + QPoint(30, 30));
    show();
    raise();
    activateWindow();
}

void TBillFrm::PlaceWindow(bool firstShow) {
    // Acts only on the first show, and not after ShowBeside.
    if (!firstShow || m_placed) {
        return;
    }
    // Without a screen, a 1366x768 area at the origin is assumed.
    const QRect area = screen() ? screen()->availableGeometry() : QRect(0, 0, 1366, 768);
    // Centred across the available area and 40 pixels below its top: a 980x600 window on 1366x768
    // goes to (193, 40).
    QPoint at((area.width() - width()) / 2 + area.left(), area.top() + 40);
    // Cascades 30 pixels right and down from the last placed bill window while it is visible:
    // (223, 70), then (253, 100) and so on.
    if (QWidget* last = LastPlaced(); last && last != this && last->isVisible()) {
        at = last->pos() + QPoint(30, 30);
    }
    // A spot that would overflow the area goes to 20,20 from its top left: on 1366x768 the cascade
    // at y 190 would reach 790, past the bottom at 767.
    if (at.x() + width() > area.right() || at.y() + height() > area.bottom()) {
        at = area.topLeft() + QPoint(20, 20);
    }
    move(at);
    LastPlaced() = this;
}

void RequireOpenRight(const TBillFrmDef& def) {
    // An OpenRight of 0 or less means that opening needs no right.
    if (def.OpenRight > 0) {
        RequireRight(def.OpenRight);
    }
}
