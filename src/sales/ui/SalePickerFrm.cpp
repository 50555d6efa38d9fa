/*
 * Window that feeds a delivery bill with lines. It offers either a goods list or the outstanding
 * order lines of one client, each in its own page of a stacked grid. The visible page is the mode:
 * OrderMode reads it, and Rows, Grid, BuildColumns and Refilter all follow it. A search column
 * combo, a search text and an optional category tree narrow the list. Goods are searched by the
 * database in parts, while order lines are filtered locally on the calculated progress set.
 * ShowForClient records the client; the order lines are queried lazily and only again when that
 * client differs from m_queriedClient. PickClick hands the current row to OnPick or OnPickOrder.
 */
#include "sales/ui/SalePickerFrm.h"

#include "admin/KeyValue2.h"
#include "grid/ui/qzCtrls.h"
#include "grid/ui/qzDBGrids.h"
#include "master/ui/CataTrees.h"
#include "master/ui/MasterLists.h"
#include "master/ui/MasterUi.h"
#include "master/ui/SearchKeys.h"
#include "sales/OrderProgress.h"
#include "sales/ui/PickerParts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// kSearchColumn is the KeyValue2 key under which closeEvent stores the search column index;
// BuildColumns reads it back.
constexpr int kShowCata = 3; // shared with the goods picker
constexpr int kSearchColumn = 8;

// The search columns of each mode: field names.
const QStringList& WareColumns() {
    // Goods mode field names; a cmbItem1 index selects the entry at the same position in
    // m_columns.
    static const QStringList c{QStringLiteral("Code"), QStringLiteral("Name"),
                               QStringLiteral("PartNo"), QStringLiteral("Brand")};
    return c;
}
// Order mode field names; the last entry, Code, is the order code and gets a fixed caption when
// the data set has no label for it.
const QStringList& OrderColumns() {
    static const QStringList c{QStringLiteral("WareCode"), QStringLiteral("WareName"),
                               QStringLiteral("WarePartNo"), QStringLiteral("WareBrand"),
                               QStringLiteral("Code")};
    return c;
}
} // namespace

TSalePickerFrm::TSalePickerFrm(QWidget* parent) : TaFrm(parent, Qt::Window) {
    namespace P = PickerParts;
    P::Prepare(this, QStringLiteral("SalePickerFrm"));

    lblClient1 = P::ClientLabel(this, 160);
    rbOrder1 = new QRadioButton(QStringLiteral("订单发货"), this);
    rbOrder1->setObjectName(QStringLiteral("rbOrder1"));
    rbOther1 = new QRadioButton(QStringLiteral("其他发货"), this);
    rbOther1->setObjectName(QStringLiteral("rbOther1"));
    btnPick1 = P::BarButton(this, QStringLiteral("选入"), "btnPick1");
    btnRefresh1 = P::BarButton(this, QStringLiteral("刷新"), "btnRefresh1");
    chkSearch1 = new QCheckBox(QStringLiteral("搜索栏"), this);
    chkSearch1->setObjectName(QStringLiteral("chkSearch1"));
    chkSearch1->setChecked(true);
    // These controls never take focus, so the keyboard stays in the search text or the grid.
    for (QWidget* w : {static_cast<QWidget*>(rbOrder1), static_cast<QWidget*>(rbOther1),
                       static_cast<QWidget*>(chkSearch1)}) {
        w->setFocusPolicy(Qt::NoFocus);
    }

    pnlSearch1 = P::SearchPanel(this, cmbItem1, edtValue1);

    TreeView1 = new TWarecataTree(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    // Both grids pick on their activation callback, just like the pick button.
    grdWare1 = P::PickGrid(this, "grdWare1", [this] { PickClick(); });
    grdOrder1 = P::PickGrid(this, "grdOrder1", [this] { PickClick(); });
    // The stacked widget's current page is the mode itself, so it must be switched before
    // BuildColumns or Refilter runs.
    pgGrids1 = new QStackedWidget(this);
    pgGrids1->addWidget(grdWare1);
    pgGrids1->addWidget(grdOrder1);
    chkShowCata1 = new QCheckBox(QStringLiteral("显示货物分类"), this);
    chkShowCata1->setObjectName(QStringLiteral("chkShowCata1"));
    chkShowCata1->setFocusPolicy(Qt::NoFocus);
    lblHint1 = P::PickHint(this);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("客户:"), this));
    bar->addWidget(lblClient1);
    bar->addWidget(rbOrder1);
    bar->addWidget(rbOther1);
    bar->addStretch(1);
    bar->addWidget(btnPick1);
    bar->addWidget(btnRefresh1);
    bar->addWidget(chkSearch1);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(TreeView1);
    splitter->addWidget(pgGrids1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({170, 690});
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblHint1, 1);
    bottom->addWidget(chkShowCata1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(pnlSearch1);
    layout->addWidget(splitter, 1);
    layout->addLayout(bottom);

    TreeView1->LoadFilterTree();
    // With no KeyValue2 the tree starts hidden.
    const bool showCata = KeyValue2 && KeyValue2->GetBool(kShowCata);
    chkShowCata1->setChecked(showCata);
    TreeView1->setVisible(showCata);

    connect(rbOrder1, &QRadioButton::clicked, this,
            [this] { RunGuarded([this] { SetOrderMode(true); }); });
    connect(rbOther1, &QRadioButton::clicked, this,
            [this] { RunGuarded([this] { SetOrderMode(false); }); });
    connect(btnPick1, &QPushButton::clicked, this, [this] { RunGuarded([this] { PickClick(); }); });
    connect(btnRefresh1, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { RefreshClick(); }); });
    // The search panel's visibility follows the checkbox directly, without going through
    // RunGuarded.
    connect(chkSearch1, &QCheckBox::toggled, pnlSearch1, &QWidget::setVisible);
    // Hiding the tree changes the filter as well, because WareSearch and Refilter only read the
    // tree while it is visible to the form.
    connect(chkShowCata1, &QCheckBox::toggled, this, [this](bool on) {
        TreeView1->setVisible(on);
        if (KeyValue2) {
            RunGuarded([on] { KeyValue2->SetBool(kShowCata, on); });
        }
        RunGuarded([this] { Refilter(); }); // a hidden tree selects no category
    });
    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            [this] { RunGuarded([this] { Refilter(); }); });
    connect(edtValue1, &QLineEdit::textChanged, this,
            [this] { RunGuarded([this] { ValueChanged(); }); });
    // BuildColumns clears and refills the combo, which emits currentIndexChanged several times.
    // m_building suppresses those calls so no filter or database search runs against a half-built
    // column list.
    connect(cmbItem1, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_building) {
            RunGuarded([this] { Refilter(); });
        }
    });
    // Keys typed in the search text reach eventFilter through this filter.
    edtValue1->installEventFilter(this);

    // setChecked does not emit clicked, so the goods mode is entered by calling SetOrderMode
    // directly. That call creates the goods list and builds the search columns.
    rbOther1->setChecked(true);
    SetOrderMode(false);
    resize(880, 420);
}

// The grids and the tree are destroyed with the base widget, after m_wares and m_progress are
// freed. Blocking the tree's signals keeps a selection change during teardown from reaching
// Refilter, and unbinding the grids keeps them from holding freed data sets.
TSalePickerFrm::~TSalePickerFrm() {
    TreeView1->blockSignals(true);
    grdWare1->SetDataSet(nullptr);
    grdOrder1->SetDataSet(nullptr);
}

bool TSalePickerFrm::OrderMode() const {
    // The mode comes from the visible grid page, not from the radio buttons.
    return pgGrids1->currentWidget() == grdOrder1;
}

TDataSet* TSalePickerFrm::Rows() const {
    // May return null: the goods list is created in OpenWares and the order progress in
    // QueryOrders, each on first use. Callers check for null.
    return OrderMode() ? static_cast<TDataSet*>(m_progress.get())
                       : static_cast<TDataSet*>(m_wares.get());
}

TqzDBGrid* TSalePickerFrm::Grid() const {
    return OrderMode() ? grdOrder1 : grdWare1;
}

// An Id of 0 or below is treated as no client: the Id becomes 0 and the name empty. The order
// lines are not requeried here; SetOrderMode(true) does that once it sees a different Id.
void TSalePickerFrm::ShowForClient(const RClient& client) {
    m_clientId = client.Id > 0 ? client.Id : 0;
    m_clientName = client.Id > 0 ? client.Name : QString();
    lblClient1->setText(m_clientName);
    show();
    raise();
    activateWindow();
    edtValue1->setFocus();
}

void TSalePickerFrm::OpenWares() {
    // Created once. The context menu items are added only on this first pass, so switching modes
    // repeatedly does not duplicate them.
    if (!m_wares) {
        m_wares = std::make_unique<TWareList>();
        m_wares->SetOwnerWidget(this); // opened by the search that follows
        grdWare1->SetDataSet(m_wares.get());
        grdWare1->SetLayoutId(101);
        if (TqzPopupMenu* menu = grdWare1->PopupMenuQz()) {
            menu->AddSeparator(0);
            menu->AddMenuItem(
                QStringLiteral("修改"), true,
                [this] { RunGuarded([this] { m_wares->EditItem(); }); }, this);
            menu->AddMenuItem(
                QStringLiteral("新增"), true,
                [this] { RunGuarded([this] { m_wares->AddItem(); }); }, this);
        }
    }
}

void TSalePickerFrm::QueryOrders() {
    // The progress set and its criteria are created together on first use and then reused for
    // every later query.
    if (!m_progress) {
        m_progress = std::make_unique<TOrderProgress>();
        m_orderWhere = std::make_unique<TOrderWhere>();
    }
    // The previous filter is dropped before recalculating, so it cannot hide the new lines;
    // Refilter applies the current one at the end.
    m_progress->SetFiltered(false);
    // A client's query is limited to unfinished orders. Without a client the set is emptied, or
    // created empty, so the grid shows an active but empty list.
    if (m_clientId > 0) {
        m_orderWhere->Clear();
        m_orderWhere->ClientIdFld->SetValue(m_clientId);
        m_orderWhere->UnFinishedFld->SetValue(true);
        m_progress->Calculate(*m_orderWhere);
    } else if (m_progress->Active()) {
        m_progress->EmptyDataSet(); // no client, no order lines
    } else {
        m_progress->CreateDataSet();
    }
    // Recorded even when it is 0, so SetOrderMode only requeries after the client Id changes.
    m_queriedClient = m_clientId;
    // The grid is bound and its layout applied only once, not on every query.
    if (grdOrder1->DataSet() != m_progress.get()) {
        grdOrder1->SetDataSet(m_progress.get());
        grdOrder1->SetLayoutId(255);
    }
    Refilter();
}

void TSalePickerFrm::SetOrderMode(bool on) {
    // In both branches the mode's list exists and its page is visible before BuildColumns, which
    // reads both, and Refilter runs after the combo holds valid columns.
    if (on) {
        rbOrder1->setChecked(true);
        pgGrids1->setCurrentWidget(grdOrder1);
        if (!m_progress || m_queriedClient != m_clientId) {
            QueryOrders();
        }
    } else {
        rbOther1->setChecked(true);
        OpenWares();
        pgGrids1->setCurrentWidget(grdWare1);
    }
    BuildColumns();
    Refilter();
}

void TSalePickerFrm::BuildColumns() {
    m_building = true;
    cmbItem1->clear();
    // m_columns is copied here so its indexes stay aligned with the combo entries built below.
    m_columns = OrderMode() ? OrderColumns() : WareColumns();
    TDataSet* rows = Rows();
    for (const QString& name : std::as_const(m_columns)) {
        const TField* f = rows ? rows->FindField(name) : nullptr;
        // The caption is the field's display label if it has one. Otherwise Code in order mode
        // gets the fixed order-number caption, and any other field shows its raw name. With no
        // data set, every entry shows its raw name.
        cmbItem1->addItem(f && !f->DisplayLabel().isEmpty()              ? f->DisplayLabel()
                          : name == QLatin1String("Code") && OrderMode() ? QStringLiteral("订单号")
                                                                         : name);
    }
    // without a stored choice the goods code is searched: typing must filter from the start
    cmbItem1->setCurrentIndex(PickerParts::RememberedColumn(kSearchColumn, int(m_columns.size())));
    m_building = false;
}

TWareSet::TSearch TSalePickerFrm::WareSearch() const {
    TWareSet::TSearch search;
    // The category only counts while the tree is visible to the form.
    search.CataNode = TreeView1->isVisibleTo(this) ? TreeView1->SelectedNode().Code : QString();
    const int column = cmbItem1->currentIndex();
    // With no valid column (index -1 when the combo is empty), neither column nor text is sent, so
    // only the category narrows the search.
    if (column >= 0 && column < int(m_columns.size())) {
        search.Column = m_columns[column];
        search.Text = edtValue1->text();
    }
    return search;
}

void TSalePickerFrm::Refilter() {
    TDataSet* rows = Rows();
    if (!rows) {
        return;
    }
    // In goods mode every call sends a new search to the database.
    if (!OrderMode()) {
        // the database searches the catalogue: a filter here would read all of it first
        m_wares->OpenSearchInParts(WareSearch());
        return;
    }
    // An inactive progress set gets no filter.
    if (!rows->Active()) {
        return;
    }
    QStringList pieces;
    const RTreeRec node = TreeView1->isVisibleTo(this) ? TreeView1->SelectedNode() : RTreeRec();
    const QString cataColumn = QStringLiteral("WarecataCode");
    // Special tree nodes: sys-nulled selects lines without a category, sys-classed selects lines
    // with any category, and sys-all or no node adds no category condition. Any other code matches
    // as a prefix.
    if (node.Code == QLatin1String("sys-nulled")) {
        pieces << cataColumn + QStringLiteral(" = null");
    } else if (node.Code == QLatin1String("sys-classed")) {
        pieces << cataColumn + QStringLiteral(" <> null");
    } else if (!node.Code.isEmpty() && node.Code != QLatin1String("sys-all")) {
        pieces << QStringLiteral("%1 like '%2%'").arg(cataColumn, FilterQuote(node.Code));
    }
    const QString text = edtValue1->text();
    const int column = cmbItem1->currentIndex();
    // The text matches anywhere in the chosen column. For example, node 01, column WareName and
    // text bolt give: WarecataCode like '01%' and WareName like '%bolt%'.
    if (!text.isEmpty() && column >= 0 && column < int(m_columns.size())) {
        pieces << QStringLiteral("%1 like '%%2%'").arg(m_columns[column], FilterQuote(text));
    }
    // Filtering is switched off first and back on only when there is a condition, so empty
    // criteria show every line.
    rows->SetFiltered(false);
    if (!pieces.isEmpty()) {
        rows->SetFilter(pieces.join(QStringLiteral(" and ")));
        rows->SetFiltered(true);
    }
}

// Runs on every change of the search text; in goods mode that means one database search per
// keystroke.
void TSalePickerFrm::ValueChanged() {
    Refilter();
}

void TSalePickerFrm::RefreshClick() {
    if (OrderMode()) {
        // m_clientId is reset to the last queried client. The refresh therefore repeats that
        // query, even if ShowForClient has stored another client since.
        m_clientId = m_queriedClient;
        QueryOrders();
    } else {
        Refilter();
    }
}

// Nothing happens on a missing, inactive or empty list, or when the mode's handler is unset. The
// handler's answer is not used here.
void TSalePickerFrm::PickClick() {
    TDataSet* rows = Rows();
    if (!rows || !rows->Active() || rows->IsEmpty()) {
        return;
    }
    if (OrderMode()) {
        if (OnPickOrder) {
            OnPickOrder(m_progress->AsData());
        }
    } else if (OnPick) {
        OnPick(m_wares->Rec());
    }
}

bool TSalePickerFrm::PreviewKey(QKeyEvent* event) {
    // PickerParts gets the key first; the base form sees it only when PickerParts does not handle
    // it.
    return PickerParts::WindowKey(event, edtValue1, chkSearch1) || TaFrm::PreviewKey(event);
}

bool TSalePickerFrm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The search text's own keys are checked first. Then typing in the order grid brings the
        // search bar back, and only after that do the grid keys run.
        TSearchKeys keys(edtValue1);
        if (watched == edtValue1 &&
            keys.ValueKey(key, Grid(), [this] { RunGuarded([this] { PickClick(); }); })) {
            return true;
        }
        // typing searches in the order grid only (the goods grid keeps its own keys); the
        // search bar comes back for it
        if (watched == grdOrder1 && !key->text().isEmpty()) {
            chkSearch1->setChecked(true);
        }
        if ((watched == grdWare1 || watched == grdOrder1) &&
            keys.GridKey(
                key, [this] { RunGuarded([this] { PickClick(); }); }, watched == grdOrder1)) {
            return true;
        }
    }
    return TaFrm::eventFilter(watched, event);
}

void TSalePickerFrm::PlaceWindow(bool) {
    // 30 pixels above the bottom of the screen
    const QRect area = screen() ? screen()->availableGeometry() : QRect(0, 0, 1366, 768);
    move(qMax(area.left(), area.left() + (area.width() - width()) / 2),
         qMax(area.top(), area.bottom() - height() - 30));
}

void TSalePickerFrm::showEvent(QShowEvent* event) {
    TaFrm::showEvent(event);
    // Focus goes back to the search text every time the window is shown.
    edtValue1->setFocus();
}

void TSalePickerFrm::closeEvent(QCloseEvent* event) {
    // The index is stored only when KeyValue2 exists and a column is selected, so -1 is never
    // saved.
    if (KeyValue2 && cmbItem1->currentIndex() >= 0) {
        const int index = cmbItem1->currentIndex();
        RunGuarded([index] { KeyValue2->SetInt(kSearchColumn, index); });
    }
    TaFrm::closeEvent(event);
}
