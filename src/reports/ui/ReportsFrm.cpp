/*
 * Two layers of query windows. TTblFrm is a maximised window with a header, a criteria panel, a
 * read-only grid and a status bar. It runs a query through TQueryRun while the grid is unbound,
 * counts footer sums on the query's side, then binds the grid again and records in m_results which
 * sets hold a finished result. TReportsFrm adds a list of report kinds, each with set-up, query
 * and done callbacks. Choosing a kind runs its set-up, which adds criteria controls and menu
 * entries, and Find fills the kind's criteria object from those controls before running the query.
 * The Add helpers place labelled controls four to a row and register one fill per bound field.
 */
#include "reports/ui/ReportsFrm.h"

#include "core/AppInfo.h"
#include "core/Common.h"
#include "data/ClientDataSet.h"
#include "data/DataSet.h"
#include "grid/GridLayoutStore.h"
#include "grid/GridModel.h"
#include "grid/ui/QueryRun.h"
#include "grid/ui/qzCtrls.h"
#include "grid/ui/qzDBGrids.h"
#include "master/ui/Factory.h"
#include "master/ui/LookupCtrls.h"
#include "master/ui/MasterUi.h"
#include "reports/Rep.h"
#include "sales/ui/RefreshLine.h"
#include "widgets/Named.h"
#include "widgets/Resources.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// A dynamic property that tags the popup actions added for the current kind, so RemoveKindEntries
// finds exactly those and leaves the grid's own commands alone.
const char* const kKindEntry = "qzKindEntry"; // the marker of a kind's menu entries
} // namespace

// ---------------------------------------------------------------- TTblFrm

TTblFrm::TTblFrm(QWidget* parent, const QString& name, const QString& caption, const QString& title,
                 const QString& picture)
    : TWinFrm(parent) {
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);

    auto* head = NewNamed<QWidget>("pnlHead1", this);
    head->setAutoFillBackground(true);
    QPalette pal = head->palette();
    pal.setColor(QPalette::Window, QColor(236, 242, 250));
    head->setPalette(pal);
    auto* headLayout = new QHBoxLayout(head);
    headLayout->setContentsMargins(10, 6, 10, 6);
    imgTitle1 = NewNamed<QLabel>("imgTitle1", head);
    // The pixmap is taken at the device pixel ratio so the 40-pixel icon stays sharp on
    // high-density screens.
    imgTitle1->setPixmap(ProgramIcon(picture).pixmap(QSize(40, 40), devicePixelRatioF()));
    lblTitle1 = NewNamed<QLabel>("lblTitle1", title, head);
    QFont titleFont = ProgramFont(20);
    titleFont.setBold(true);
    lblTitle1->setFont(titleFont);
    headLayout->addWidget(imgTitle1);
    headLayout->addWidget(lblTitle1, 1);

    pnlTop1 = NewNamed<QWidget>("pnlTop1", this);
    auto* topLayout = new QHBoxLayout(pnlTop1);
    topLayout->setContentsMargins(8, 4, 8, 4);
    layCriteria1 = new QGridLayout();
    layCriteria1->setHorizontalSpacing(6);
    layCriteria1->setVerticalSpacing(4);
    topLayout->addLayout(layCriteria1);
    topLayout->addStretch(1);
    auto* right = new QVBoxLayout();
    right->setSpacing(4);
    layKind1 = new QHBoxLayout();
    layKind1->addStretch(1);
    layButtons1 = new QHBoxLayout();
    layButtons1->addStretch(1);
    right->addLayout(layKind1);
    right->addLayout(layButtons1);
    topLayout->addLayout(right);
    btnFunc1 = NewNamed<QPushButton>("btnFunc1", QStringLiteral("功能 ▼"), pnlTop1);
    btnFunc1->setAutoDefault(false);

    grdMain1 = NewNamed<TqzDBGrid>("grdMain1", this);
    grdMain1->SetReadOnly(true);
    grdMain1->setSelectionBehavior(QAbstractItemView::SelectRows);
    const QList<QAction*> own = grdMain1->PopupMenuQz()->actions();
    // Kind entries are inserted before the grid's first own command so they sit above it. With an
    // empty menu this is null, and insertAction then appends.
    m_firstGridCommand = own.isEmpty() ? nullptr : own.first();
    connect(btnFunc1, &QPushButton::clicked, this,
            [this] { grdMain1->PopupButtonClick(btnFunc1); });
    connect(grdMain1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        // Acts only on a real cell, and only when the current kind has set OnDblClick. ChooseKind
        // clears it on every kind change.
        if (index.isValid() && OnDblClick) {
            RunGuarded(OnDblClick);
        }
    });

    auto* status = NewNamed<QWidget>("pnlStatus1", this);
    auto* statusLayout = new QHBoxLayout(status);
    statusLayout->setContentsMargins(8, 2, 8, 2);
    lblHint1 = NewNamed<QLabel>("lblHint1", status);
    lblTime1 = NewNamed<QLabel>("lblTime1", status);
    pbProgress1 = NewNamed<QProgressBar>("pbProgress1", status);
    pbProgress1->setFixedWidth(260);
    pbProgress1->setTextVisible(false);
    pbProgress1->setVisible(false);
    btnCancel1 = NewNamed<QPushButton>("btnCancel1", QStringLiteral("取消"), status);
    btnCancel1->setAutoDefault(false);
    btnCancel1->setVisible(false);
    connect(btnCancel1, &QPushButton::clicked, this, [this] { CancelQuery(); });
    statusLayout->addWidget(lblHint1, 1);
    statusLayout->addWidget(lblTime1);
    statusLayout->addWidget(pbProgress1);
    statusLayout->addWidget(btnCancel1);
    // m_run drives the hint, time, progress and cancel widgets while a query runs, and reports
    // busy changes to QueryBusy.
    m_run = new TQueryRun(this, lblHint1, lblTime1, pbProgress1, btnCancel1, true);
    m_run->OnBusy = [this](bool running) { QueryBusy(running); };

    layResult1 = new QHBoxLayout();
    layResult1->setContentsMargins(4, 0, 4, 0);
    layResult1->addWidget(grdMain1, 1);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(2);
    main->addWidget(head);
    main->addWidget(pnlTop1);
    lblRefresh1 = new TRefreshLine(this);
    // HasResult is the condition handed to the refresh line.
    lblRefresh1->FollowChanges([this] { return HasResult(); });
    main->addWidget(lblRefresh1);
    main->addLayout(layResult1, 1);
    main->addWidget(status);
    resize(1000, 640);
}

void TTblFrm::PlaceWindow(bool firstShow) {
    if (firstShow) {
        // Maximised only on first show, so later shows keep the user's window state.
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

void TTblFrm::Progress(int count, int position) {
    // A call from another thread, such as a query's worker, is forwarded to m_run, and the widgets
    // are touched only from the window's own thread.
    if (QThread::currentThread() != thread()) {
        m_run->SetProgress(count, position);
        return;
    }
    // Position equal to count means finished. A report of 0, 0 also counts as finished and hides
    // the bar.
    const bool done = count == position;
    // a query reports every row: the bar moves and the window repaints a few times a second
    if (!done && m_repaint.isValid() && m_repaint.elapsed() < 40 && pbProgress1->isVisible()) {
        return;
    }
    if (done) {
        pbProgress1->setValue(0);
        pbProgress1->setVisible(false);
    } else {
        pbProgress1->setMaximum(count);
        pbProgress1->setValue(position);
        pbProgress1->setVisible(true);
    }
    // the window stays alive while the query reads
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The throttle restarts after every update that got through.
    m_repaint.start();
}

void TTblFrm::ProgressHint(int count, int position, const QString& hint) {
    // The hint follows the same thread rule as the bar, and Progress then applies it again to the
    // counts.
    if (QThread::currentThread() != thread()) {
        m_run->SetHint(hint);
    } else {
        lblHint1->setText(hint);
    }
    Progress(count, position);
}

void TTblFrm::ShowElapsed(double seconds) {
    // Two decimals: 1.234 seconds shows as 1.23.
    lblTime1->setText(QString::asprintf("用时 %.2f 秒", seconds));
}

QAction* TTblFrm::AddKindEntry(const QString& caption, std::function<void()> handler) {
    // Parented to the popup menu, so the menu deletes it unless RemoveKindEntries does first.
    auto* a = new QAction(caption, grdMain1->PopupMenuQz());
    a->setProperty(kKindEntry, true);
    connect(a, &QAction::triggered, this, [handler] { RunGuarded(handler); });
    // Entries stay in the order they are added: A then B gives A, B, and then the grid's commands.
    grdMain1->PopupMenuQz()->insertAction(m_firstGridCommand, a);
    return a;
}

void TTblFrm::AddKindSeparator() {
    auto* a = new QAction(grdMain1->PopupMenuQz());
    a->setSeparator(true);
    a->setProperty(kKindEntry, true);
    grdMain1->PopupMenuQz()->insertAction(m_firstGridCommand, a);
}

void TTblFrm::RemoveKindEntries() {
    // KindEntries builds its own list first, so removing and deleting from the menu does not
    // disturb this loop.
    for (QAction* a : KindEntries()) {
        grdMain1->PopupMenuQz()->removeAction(a);
        delete a;
    }
}

QList<QAction*> TTblFrm::KindEntries() const {
    QList<QAction*> out;
    for (QAction* a : grdMain1->PopupMenuQz()->actions()) {
        if (a->property(kKindEntry).toBool()) {
            out << a;
        }
    }
    return out;
}

void TTblFrm::BindGrid(TDataSet* set, int layout, const QList<TField*>& sums, bool multiSelect,
                       const TCountedSums* counted) {
    // Remembered so that RunQuery can bind the same set, layout, sums and selection mode again
    // after a query.
    m_bound = {set, layout, sums, multiSelect};
    grdMain1->SetMultiSelect(multiSelect);
    grdMain1->SetDataSet(set);
    grdMain1->SetLayoutId(layout);
    const auto ready = m_ready.constFind(layout);
    // The ready-made arrangement applies only when a set is bound and no layout is stored under
    // this Id, so an arrangement the user saved takes precedence.
    if (ready != m_ready.constEnd() && set && TGridLayoutStore().Load(layout).isEmpty()) {
        ApplyReadyLayout(*ready);
    }
    for (TField* f : sums) {
        // Each summed field gets its counted total when one exists. A field not counted, or a call
        // with no counts, passes nullptr.
        const auto sum = counted ? counted->constFind(f) : TCountedSums::const_iterator();
        grdMain1->SetFooterSum(f, counted && sum != counted->constEnd() ? &*sum : nullptr);
    }
}

void TTblFrm::SetReadyLayout(int layout, const QStringList& first, const QStringList& hidden) {
    // insert replaces any earlier arrangement for the same layout Id.
    m_ready.insert(layout, {first, hidden});
}

void TTblFrm::ApplyReadyLayout(const TReadyLayout& ready) {
    TqzGridModel* model = grdMain1->GridModel();
    if (!model) {
        return;
    }
    QVector<int> order;
    // Named columns come first in the given order, skipping unknown names and repeats, and every
    // other column follows in model order. Example: with four columns, First {C, A}, C at 2 and A
    // at 0, the order is 2, 0, 1, 3.
    for (const QString& name : ready.First) {
        const int c = model->FindColumn(name);
        if (c >= 0 && !order.contains(c)) {
            order << c;
        }
    }
    for (int c = 0; c < model->ColumnCount(); ++c) {
        if (!order.contains(c)) {
            order << c;
        }
    }
    QVector<bool> visible;
    for (int c : order) {
        const TqzGridColumn& column = model->Column(c);
        // A column shows only if it was already visible and is not listed as hidden, so the hidden
        // list can hide columns but never reveal them.
        visible << (column.Visible && !ready.Hidden.contains(column.FieldName));
    }
    model->ArrangeColumns(order, visible);
}

void TTblFrm::PopupAtMouse() {
    grdMain1->PopupMenuQz()->popup(QCursor::pos());
}

bool TTblFrm::HasResult() const {
    // m_results holds the sets MarkResult has marked. RunQuery removes the bound set before each
    // run.
    return grdMain1->DataSet() && m_results.contains(grdMain1->DataSet());
}

bool TTblFrm::CheckResult() {
    // CheckDataSet is asked first, and then the bound set must also hold a finished result.
    if (!grdMain1->CheckDataSet()) {
        return false;
    }
    if (!m_results.contains(grdMain1->DataSet())) {
        ShowInfo(QStringLiteral("系统提示: 请先打开数据再操作!"));
        return false;
    }
    return true;
}

void TTblFrm::PrintResult(TDataSet* criteria, int group) {
    if (!CheckResult()) {
        return;
    }
    // The result set comes first and the optional criteria set after it.
    QList<TDataSet*> sets{grdMain1->DataSet()};
    if (criteria) {
        sets << criteria;
    }
    TProjRep::PrintDataSets(sets, group, this);
}

void TTblFrm::OpenBillOfRow(int kind, const TField* idField) {
    // An empty result has no row to take the bill's Id from.
    if (!CheckResult() || grdMain1->DataSet()->IsEmpty()) {
        return;
    }
    TFactory::OpenBill(kind, this, idField->AsInteger());
}

bool TTblFrm::QueryRunning() const {
    return m_run->Running();
}

void TTblFrm::CancelQuery() {
    m_run->Cancel();
}

TQueryRunner* TTblFrm::Runner() const {
    return m_run->Runner();
}

// Returns false without starting when a query is already running, and otherwise returns what
// m_run->Run returns.
bool TTblFrm::RunQuery(const std::function<void()>& work) {
    if (QueryRunning()) {
        return false;
    }
    // the worker fills the sets the grid shows: the grid lets go of them meanwhile
    const TBound bound = m_bound;
    if (bound.Set) {
        m_results.remove(bound.Set);
    }
    // Unbinding here means the grid does not read the set while the worker changes it.
    grdMain1->SetDataSet(nullptr);
    // the footer sums are counted where the rows were read: summing a year of lines on the
    // window's thread held it up for a fifth of a second at a million bills
    TCountedSums counted;
    // The work and the sums both run inside Run. Both callbacks capture bound and counted by
    // reference, which holds only while Run calls them before RunQuery returns.
    const auto readAndCount = [&] {
        work();
        if (bound.Set && bound.Set->Active()) {
            for (const TField* f : bound.Sums) {
                counted.insert(f, TqzGridModel::SumOf(*bound.Set, f->Index()));
            }
        }
    };
    return m_run->Run(readAndCount, [&](bool completed) {
        if (!completed && bound.Set && bound.Set->Active()) {
            // no half a result
            bound.Set->EmptyDataSet();
        }
        // Binds again only if nothing else was bound meanwhile. The counted sums are passed only
        // for a completed query.
        if (!grdMain1->DataSet() && bound.Set) {
            BindGrid(bound.Set, bound.Layout, bound.Sums, bound.MultiSelect,
                     completed ? &counted : nullptr);
        }
        if (m_closeAfter) {
            // A zero-delay timer closes the window after RunQuery has returned to the event loop,
            // not inside the query's caller.
            QTimer::singleShot(0, this, &QWidget::close);
        }
    });
}

void TTblFrm::QueryBusy(bool running) {
    grdMain1->setEnabled(!running);
    // The grid and the function menu stay disabled while the query reads.
    btnFunc1->setEnabled(!running);
}

bool TTblFrm::PreviewKey(QKeyEvent* event) {
    // Escape during a query cancels it and is consumed. Otherwise the base window handles the key.
    if (event->key() == Qt::Key_Escape && QueryRunning()) {
        CancelQuery();
        return true;
    }
    return TWinFrm::PreviewKey(event);
}

void TTblFrm::closeEvent(QCloseEvent* event) {
    if (QueryRunning()) {
        // the query's caller is still on the stack: close once it has returned
        m_closeAfter = true;
        CancelQuery();
        // The close is refused for now. m_closeAfter makes the completion callback close the
        // window.
        event->ignore();
        return;
    }
    TWinFrm::closeEvent(event);
}

// ---------------------------------------------------------------- TReportsFrm

TReportsFrm::TReportsFrm(QWidget* parent, const QString& name, const QString& caption,
                         const QString& title, const QString& picture)
    : TTblFrm(parent, name, caption, title, picture) {
    // Clicking the refresh line repeats the last search.
    lblRefresh1->OnRefresh = [this] { FindClick(); };
    cbxKind1 = NewNamed<QComboBox>("cbxKind1", pnlTop1);
    cbxKind1->setMaxVisibleItems(12);
    cbxKind1->setMinimumWidth(150);
    btnFind1 = NewNamed<QPushButton>("btnFind1", QStringLiteral("查找"), pnlTop1);
    btnReset1 = NewNamed<QPushButton>("btnReset1", QStringLiteral("重置"), pnlTop1);
    chkMore1 = NewNamed<QCheckBox>("chkMore1", QStringLiteral("更多条件"), pnlTop1);
    for (QPushButton* b : {btnFind1, btnReset1}) {
        // Not auto-default, so Enter does not press Find or Reset.
        b->setAutoDefault(false);
    }
    auto* kindLabel = new QLabel(QStringLiteral("报表"), pnlTop1);
    kindLabel->setBuddy(cbxKind1);
    layKind1->addWidget(kindLabel);
    layKind1->addWidget(cbxKind1);
    layButtons1->addWidget(btnFind1);
    layButtons1->addWidget(btnReset1);
    layButtons1->addWidget(chkMore1);
    layButtons1->addWidget(btnFunc1);

    pnlMore1 = NewNamed<QWidget>("pnlMore1", this);
    m_more = new QGridLayout(pnlMore1);
    m_more->setContentsMargins(8, 0, 8, 4);
    m_more->setHorizontalSpacing(6);
    // Column 40 takes the spare width. Four label and control pairs use columns 0 to 7, so the
    // controls stay packed to the left.
    m_more->setColumnStretch(40, 1);
    pnlMore1->setVisible(false);
    // Index 2 is after the header and the top panel, so the extra conditions sit above the refresh
    // line and the grid.
    static_cast<QVBoxLayout*>(layout())->insertWidget(2, pnlMore1);

    // every change of the kind sets it up, made by the operator or by code
    connect(cbxKind1, &QComboBox::currentIndexChanged, this, [this](int i) { ChooseKind(i); });
    connect(btnFind1, &QPushButton::clicked, this, [this] { FindClick(); });
    connect(btnReset1, &QPushButton::clicked, this, [this] { ResetClick(); });
    // The check box shows and hides the extra-conditions panel directly.
    connect(chkMore1, &QCheckBox::toggled, pnlMore1, &QWidget::setVisible);
}

void TReportsFrm::AddKind(const QString& name, std::function<void()> setup,
                          std::function<void()> query, std::function<void()> done) {
    m_kinds.append({name, std::move(setup), std::move(query), std::move(done)});
    // the first entry becomes current while the window is still being built: the window
    // chooses its kind when it is complete
    const QSignalBlocker block(cbxKind1);
    // Blocked because the first addItem makes index 0 current, and ChooseKind would then run
    // set-up on a half-built window.
    cbxKind1->addItem(name);
}

void TReportsFrm::ChooseKind(int index) {
    // Out-of-range indexes, including −1 from an emptied list, are ignored, as are changes during
    // a query.
    if (index < 0 || index >= m_kinds.size() || QueryRunning()) {
        return;
    }
    if (cbxKind1->currentIndex() != index) {
        // When called from code, the combo is moved without re-entering ChooseKind through its
        // signal.
        const QSignalBlocker block(cbxKind1);
        cbxKind1->setCurrentIndex(index);
    }
    RemoveKindEntries();
    OnDblClick = nullptr;
    // Cleared before set-up and set only after Setup returns, so a set-up that throws leaves −1
    // and FindClick refuses to run.
    m_setUp = -1;
    RunGuarded([this, index] {
        m_kinds[index].Setup();
        m_setUp = index;
    });
}

int TReportsFrm::KindIndex() const {
    return cbxKind1->currentIndex();
}

void TReportsFrm::FindClick() {
    if (QueryRunning()) {
        // the running query's caller starts this one when it has ended
        m_findAgain = true;
        CancelQuery();
        return;
    }
    lblRefresh1->hide();
    // Repeats while another Find arrived during the query, unless the window is closing.
    do {
        m_findAgain = false;
        const int k = KindIndex();
        // a kind whose set-up did not run (or failed) has no query object yet
        if (k < 0 || k >= m_kinds.size() || k != m_setUp) {
            return;
        }
        RunGuarded([this, k] {
            // Cleared and filled again on every run, so values from an earlier search do not carry
            // over. A kind without a criteria object skips the clearing.
            if (TCustomWhere* where = Criteria()) {
                where->Clear();
            }
            FillCriteria();
            // false means another query is already running, and this pass then ends without Done
            // or marking.
            if (!RunQuery(m_kinds[k].Query)) {
                return;
            }
            // Done is optional per kind and runs only after RunQuery has returned true.
            if (m_kinds[k].Done) {
                m_kinds[k].Done();
            }
            if (grdMain1->DataSet()) {
                MarkResult(grdMain1->DataSet());
            }
        });
    } while (m_findAgain && !Closing());
}

void TReportsFrm::QueryBusy(bool running) {
    TTblFrm::QueryBusy(running);
    // The kind can't change during a query, since ChooseKind would rebuild the criteria under it.
    cbxKind1->setEnabled(!running);
}

void TReportsFrm::ResetClick() {
    for (QWidget* w : m_criteria) {
        // Dates and bound edits are cleared, combos left with no choice, and check boxes
        // unchecked. Other widget types keep their value.
        if (auto* picker = qobject_cast<TqzDateTimePicker*>(w)) {
            picker->ClearDate();
        } else if (auto* edit = qobject_cast<TEdit*>(w)) {
            edit->Clear();
        } else if (auto* text = qobject_cast<TqzEdit*>(w)) {
            text->clear();
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            combo->setCurrentIndex(-1);
        } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
            check->setChecked(false);
        }
    }
}

void TReportsFrm::Place(const QString& label, QWidget* control, bool more) {
    QGridLayout* grid = more ? m_more : layCriteria1;
    // The top panel and the extra panel count their controls separately.
    int& n = m_count[more ? 1 : 0];
    // four pairs to a line
    const int row = n / 4;
    const int col = (n % 4) * 2;
    // A control without a label, such as a check box, still uses a full pair slot, and its label
    // cell stays empty.
    if (!label.isEmpty()) {
        auto* l = new QLabel(label, control->parentWidget());
        l->setBuddy(control);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(l, row, col);
    }
    grid->addWidget(control, row, col + 1);
    ++n;
}

void TReportsFrm::Bind(QWidget* control, const QString& field, TFill fill) {
    // Every control is reset by ResetClick, but only a control with a field gets a fill.
    m_criteria << control;
    if (!field.isEmpty()) {
        m_fills << [field, fill](TCustomWhere& where) {
            // A kind whose criteria object lacks the field skips this control, so shared controls
            // can serve kinds with different fields.
            if (where.FindField(field)) {
                fill(where);
            }
        };
    }
}

void TReportsFrm::FillCriteria() {
    if (TCustomWhere* where = Criteria()) {
        FillInto(*where);
    }
}

void TReportsFrm::FillInto(TCustomWhere& where) const {
    // Fills run in the order the controls were bound.
    for (const TFill& fill : m_fills) {
        fill(where);
    }
}

TqzDateTimePicker* TReportsFrm::AddDate(const char* name, const QString& label,
                                        const QString& field, bool more) {
    auto* p = new TqzDateTimePicker(more ? pnlMore1 : pnlTop1);
    p->setObjectName(QString::fromLatin1(name));
    p->SetShowCheckbox(true);
    // The picker starts cleared, with its check box shown.
    p->ClearDate();
    p->setMinimumWidth(130);
    Bind(p, field, [p, field](TCustomWhere& w) { w.FieldByName(field)->SetValue(p->AsDate()); });
    Place(label, p, more);
    return p;
}

TqzEdit* TReportsFrm::AddText(const char* name, const QString& label, const QString& field,
                              bool more) {
    auto* e = new TqzEdit(more ? pnlMore1 : pnlTop1);
    e->setObjectName(QString::fromLatin1(name));
    e->setMinimumWidth(110);
    // SetText trims the text, and an empty result becomes an empty QVariant.
    Bind(e, field, [e, field](TCustomWhere& w) { SetText(w.FieldByName(field), e->text()); });
    Place(label, e, more);
    return e;
}

TComboBox* TReportsFrm::AddCombo(const char* name, const QString& label, TList list,
                                 const QString& field, bool more) {
    auto* c = new TComboBox(more ? pnlMore1 : pnlTop1);
    c->setObjectName(QString::fromLatin1(name));
    c->setMinimumWidth(110);
    TFill fill;
    // Each list loads its items and gets a fill that reads the chosen record's Id. SetKey turns an
    // Id of 0 or less into an empty QVariant.
    switch (list) {
    case TList::Houses:
        c->LoadHouses();
        fill = [c, field](TCustomWhere& w) {
            RHouse r;
            c->GetHouse(r);
            SetKey(w.FieldByName(field), r.Id);
        };
        break;
    case TList::Employees:
        c->LoadEmployees();
        fill = [c, field](TCustomWhere& w) {
            REmployee r;
            c->GetEmployee(r);
            SetKey(w.FieldByName(field), r.Id);
        };
        break;
    case TList::SaleTypes:
        c->LoadSaleTypes();
        fill = [c, field](TCustomWhere& w) {
            RSaleType r;
            c->GetSaleType(r);
            SetKey(w.FieldByName(field), r.Id);
        };
        break;
    case TList::OrderTypes:
        c->LoadOrderTypes();
        fill = [c, field](TCustomWhere& w) {
            ROrderType r;
            c->GetOrderType(r);
            SetKey(w.FieldByName(field), r.Id);
        };
        break;
    case TList::InvoiceStates:
        c->LoadInvoiceStates();
        fill = [c, field](TCustomWhere& w) {
            w.FieldByName(field)->SetValue(c->GetInvoiceState());
        };
        break;
    case TList::Signs:
        c->LoadSigns();
        fill = [c, field](TCustomWhere& w) {
            RSign r;
            c->GetSign(r);
            // nothing chosen: both directions
            w.FieldByName(field)->SetValue(c->currentIndex() < 0 ? QVariant() : QVariant(r.Id));
        };
        break;
    case TList::Items:
        c->LoadOutlayItems();
        fill = [c, field](TCustomWhere& w) {
            ROutlayItem r;
            c->GetOutlayItem(r);
            SetKey(w.FieldByName(field), r.Id);
        };
        break;
    case TList::Banks:
        c->LoadBanks();
        fill = [c, field](TCustomWhere& w) {
            RBank r;
            c->GetBank(r);
            SetKey(w.FieldByName(field), r.Id);
        };
        break;
    }
    // Set after loading, so every list starts with nothing chosen.
    c->setCurrentIndex(-1);
    Bind(c, field, fill);
    Place(label, c, more);
    return c;
}

TEdit* TReportsFrm::AddPicked(const char* name, const QString& label, TPick pick,
                              const QString& field, bool more) {
    QWidget* panel = more ? pnlMore1 : pnlTop1;
    auto* box = new QWidget(panel);
    auto* lay = new QHBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(1);
    auto* e = new TEdit(box);
    e->setObjectName(QString::fromLatin1(name));
    // Read-only, so the button's picker is the only way to set the value.
    e->setReadOnly(true);
    // Wider for wares than for clients and catalogues.
    e->setMinimumWidth(pick == TPick::Ware ? 180 : 140);
    auto* b = new QToolButton(box);
    b->setObjectName(QString::fromLatin1(name) + QStringLiteral("Btn"));
    b->setText(QStringLiteral("..."));
    lay->addWidget(e, 1);
    lay->addWidget(b);
    connect(b, &QToolButton::clicked, this, [e, pick] {
        RunGuarded([e, pick] {
            switch (pick) {
            case TPick::Client:
                e->PickClient();
                break;
            case TPick::Ware:
                e->PickWare();
                break;
            case TPick::WareCata:
                e->PickWareCata(true);
                break;
            }
        });
    });
    Bind(e, field, [e, pick, field](TCustomWhere& w) {
        TField* f = w.FieldByName(field);
        switch (pick) {
        case TPick::Client: {
            RClient r;
            e->GetClient(r);
            SetKey(f, r.Id);
            break;
        }
        case TPick::Ware: {
            RWare r;
            e->GetWare(r);
            SetKey(f, r.Id);
            break;
        }
        case TPick::WareCata: {
            RWareCata r;
            e->GetWareCata(r);
            // The catalogue is passed by its code, and an empty text when none is chosen (Id 0 or
            // less).
            SetText(f, r.Id > 0 ? r.Code : QString());
            break;
        }
        }
    });
    Place(label, box, more);
    return e;
}

QCheckBox* TReportsFrm::AddCheck(const char* name, const QString& caption, const QString& field,
                                 bool more) {
    auto* c = new QCheckBox(caption, more ? pnlMore1 : pnlTop1);
    c->setObjectName(QString::fromLatin1(name));
    Bind(c, field, [c, field](TCustomWhere& w) { w.FieldByName(field)->SetValue(c->isChecked()); });
    // The caption is on the check box itself, so it is placed without a separate label.
    Place(QString(), c, more);
    return c;
}

void TReportsFrm::AddPeriod() {
    // Two date pickers bound to the BeginDate and EndDate criteria fields.
    AddDate("dtpBegin1", QStringLiteral("时间段"), QStringLiteral("BeginDate"));
    AddDate("dtpEnd1", QStringLiteral("截止"), QStringLiteral("EndDate"));
}

void TReportsFrm::AddParties() {
    // A client picker and house and salesman lists, bound to ClientId, HouseId and SalemanId.
    AddPicked("edtClient1", QStringLiteral("客户"), TPick::Client, QStringLiteral("ClientId"));
    AddCombo("cbxHouse1", QStringLiteral("部门"), TList::Houses, QStringLiteral("HouseId"));
    AddCombo("cbxSaleman1", QStringLiteral("销售员"), TList::Employees,
             QStringLiteral("SalemanId"));
}

void TReportsFrm::SetKey(TField* field, int id) {
    // Example: Id 12 stores 12, and Id 0 stores an empty QVariant.
    field->SetValue(id > 0 ? QVariant(id) : QVariant());
}

void TReportsFrm::SetText(TField* field, const QString& text) {
    // "  abc " stores "abc", and blank text stores an empty QVariant.
    const QString t = text.trimmed();
    field->SetValue(t.isEmpty() ? QVariant() : QVariant(t));
}
