/*
 * Lists the delivery lines of one client that carry no invoice date and hands the current line to
 * OnPick. ShowForClient stores the client in m_where and calls Query, which searches m_rows and
 * filters it to lines without InvDate; the grid shows m_rows, and the pick button, the grid's own
 * callback and the grid keys all end in PickClick. The search panel pairs cmbItem1, whose entries
 * follow m_columns index for index, with edtValue1, where Enter runs FindNext. The two checkboxes
 * and the chosen search column are written to KeyValue2 when it exists and read back on
 * construction.
 */
#include "finance/ui/SlInvPickerFrm.h"

#include "admin/KeyValue2.h"
#include "grid/GridLayoutStore.h"
#include "grid/ui/qzCtrls.h"
#include "grid/ui/qzDBGrids.h"
#include "master/MasterSet.h"
#include "master/ui/MasterUi.h"
#include "master/ui/SearchKeys.h"
#include "sales/SaleDetails.h"
#include "sales/SaleSet.h"
#include "sales/ui/PickerParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
constexpr int kSearchColumn = 5; // shared with the goods picker
// Setting keys for the two checkboxes, read once in the constructor and written on every toggle;
// kLayout is both the grid's layout id and the key looked up in TGridLayoutStore to decide whether
// the default widths apply.
constexpr int kAdvanced = 22;
constexpr int kAutoHide = 23;
constexpr int kLayout = 293;

// The field box: the goods code first, then the other columns a user looks for.
const QStringList& SearchColumns() {
    // The order binds cmbItem1 to this list: BuildColumns adds one entry per name in this order
    // and FindNext reads m_columns[currentIndex], so the int remembered under kSearchColumn picks
    // whatever name sits at that position.
    static const QStringList c{QStringLiteral("WareCode"),   QStringLiteral("WareName"),
                               QStringLiteral("WarePartNo"), QStringLiteral("WareBrand"),
                               QStringLiteral("Code"),       QStringLiteral("dlNote")};
    return c;
}

// A choice of the window into the settings store (when there is one).
void Remember(const std::function<void()>& store) {
    // Without a settings store the choice still takes effect on screen for this window; it is just
    // not stored.
    if (KeyValue2) {
        RunGuarded(store);
    }
}
} // namespace

TSlInvPickerFrm::TSlInvPickerFrm(QWidget* parent)
    : TaFrm(parent, Qt::Window), m_rows(std::make_unique<TSaleDetails>()),
      m_where(std::make_unique<TSaleWhere>()) {
    namespace P = PickerParts;
    P::Prepare(this, QStringLiteral("SlInvPickerFrm"));

    lblClient1 = P::ClientLabel(this, 160);
    rbSale1 = new QRadioButton(QStringLiteral("发货记录"), this);
    rbSale1->setObjectName(QStringLiteral("rbSale1"));
    btnPick1 = P::BarButton(this, QStringLiteral("选入"), "btnPick1");
    btnOther1 = P::BarButton(this, QStringLiteral("其它 ▼"), "btnOther1");
    chkSearch1 = new QCheckBox(QStringLiteral("高级搜索"), this);
    chkSearch1->setObjectName(QStringLiteral("chkSearch1"));
    chkAutoHide1 = new QCheckBox(QStringLiteral("自动隐藏"), this);
    chkAutoHide1->setObjectName(QStringLiteral("chkAutoHide1"));
    // NoFocus keeps a click on these from taking the keyboard focus away from the grid or the
    // search text.
    for (QWidget* w : {static_cast<QWidget*>(rbSale1), static_cast<QWidget*>(chkSearch1),
                       static_cast<QWidget*>(chkAutoHide1)}) {
        w->setFocusPolicy(Qt::NoFocus);
    }
    // the caption carries the arrow already
    btnOther1->setStyleSheet(
        QStringLiteral("QPushButton::menu-indicator { image: none; width: 0; }"));

    // Also creates cmbItem1 and edtValue1, which the connections and BuildColumns below use.
    pnlSearch1 = P::SearchPanel(this, cmbItem1, edtValue1);

    grdSale1 = P::PickGrid(this, "grdSale1", [this] { PickClick(); });
    pgGrids1 = new QStackedWidget(this);
    pgGrids1->addWidget(grdSale1);
    lblHint1 = P::PickHint(this);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("客户:"), this));
    bar->addWidget(lblClient1);
    bar->addWidget(rbSale1);
    bar->addStretch(1);
    bar->addWidget(btnPick1);
    bar->addWidget(btnOther1);
    bar->addWidget(chkSearch1);
    bar->addWidget(chkAutoHide1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(pnlSearch1);
    layout->addWidget(pgGrids1, 1);
    layout->addWidget(lblHint1);

    // Read before the toggled handlers are connected, so setting the initial state does not write
    // the same values straight back.
    const bool advanced = KeyValue2 && KeyValue2->GetBool(kAdvanced);
    chkSearch1->setChecked(advanced);
    pnlSearch1->setVisible(advanced);
    chkAutoHide1->setChecked(KeyValue2 && KeyValue2->GetBool(kAutoHide));

    connect(rbSale1, &QRadioButton::clicked, this,
            [this] { RunGuarded([this] { ShowDeliveries(); }); });
    connect(btnPick1, &QPushButton::clicked, this, [this] { RunGuarded([this] { PickClick(); }); });
    connect(chkSearch1, &QCheckBox::toggled, this, [this](bool on) {
        pnlSearch1->setVisible(on);
        Remember([on] { KeyValue2->SetBool(kAdvanced, on); });
    });
    connect(chkAutoHide1, &QCheckBox::toggled, this,
            [](bool on) { Remember([on] { KeyValue2->SetBool(kAutoHide, on); }); });
    // m_building is true while BuildColumns clears and refills the box; the index changes that
    // causes (to -1, then to 0 on the first addItem) would otherwise overwrite the remembered
    // column before it is read back.
    connect(cmbItem1, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_building && index >= 0) {
            Remember([index] { KeyValue2->SetInt(kSearchColumn, index); });
        }
    });
    edtValue1->installEventFilter(this);

    grdSale1->SetDataSet(m_rows.get());
    grdSale1->SetLayoutId(kLayout);
    // Defaults apply only when no layout is saved under kLayout; a saved layout then decides
    // visibility and widths. Names the data set lacks give -1 and are skipped.
    if (TGridLayoutStore().Load(kLayout).isEmpty()) {
        // the client is the picker's own; bill-level columns step back behind the goods
        for (const char* name : {"Id", "ClientName", "HouseName", "SalemanName", "Conveyancer",
                                 "Transcosts", "Transcode", "Note", "InnerPrice", "InnerFund"}) {
            const int column = grdSale1->FindColumn(m_rows->FindField(QString::fromLatin1(name)));
            if (column >= 0) {
                grdSale1->SetColumnVisible(column, false);
            }
        }
        static const QList<QPair<const char*, int>> widths{
            {"Code", 100},       {"BizDate", 80},   {"TypeName", 50},   {"WareLookId", 60},
            {"WareCode", 70},    {"WareName", 120}, {"WarePartNo", 80}, {"WareBrand", 50},
            {"WarePackage", 40}, {"WareUnit", 60},  {"WareColor", 40},  {"WareSize", 40},
            {"WareProp", 40},    {"UnitRate", 40},  {"UnitName", 56},   {"Qty", 60},
            {"Price", 60},       {"Fund", 80}};
        for (const auto& [name, width] : widths) {
            const int column = grdSale1->FindColumn(m_rows->FindField(QString::fromLatin1(name)));
            if (column >= 0) {
                grdSale1->SetColumnWidth(column, width);
            }
        }
    }
    // Fills the search box after the grid is bound; the currentIndexChanged handler is already
    // connected, so m_building is what keeps the refill from storing anything.
    BuildColumns();
    ShowDeliveries();
    resize(900, 400);
}

TSlInvPickerFrm::~TSlInvPickerFrm() {
    // m_rows is destroyed right after this body, while the grid, a child widget, lives until the
    // base destructor deletes it; detaching first keeps the grid from holding a data set that is
    // gone.
    grdSale1->SetDataSet(nullptr);
}

void TSlInvPickerFrm::ShowForClient(int clientId, const QString& clientName) {
    lblClient1->setText(clientName);
    // Cleared first so criteria from the previous client never narrow this search; a clientId of 0
    // or below leaves the client Null, which Query answers with an empty list.
    m_where->Clear();
    m_where->ClientIdFld->SetValue(clientId > 0 ? QVariant(clientId) : QVariant());
    Query();
    show();
    raise();
    activateWindow();
    if (pnlSearch1->isVisible()) {
        edtValue1->setFocus();
    } else {
        grdSale1->setFocus();
    }
}

void TSlInvPickerFrm::Query() {
    // The filter is off while searching and set again afterwards, so each request re-reads the
    // lines and lines invoiced since the last request drop out.
    m_rows->SetFiltered(false);
    if (m_where->ClientIdFld->IsNull()) {
        // Only an open set is emptied; a closed one stays closed, and PickClick and FindNext both
        // treat it as nothing to act on.
        if (m_rows->Active()) {
            m_rows->EmptyDataSet(); // no client, no lines
        }
        return;
    }
    m_rows->Search(*m_where);
    // lines not yet on an invoice
    m_rows->SetFilter(m_rows->InvDateFld->FieldName() + QStringLiteral("=null"));
    m_rows->SetFiltered(true);
    m_rows->First();
}

void TSlInvPickerFrm::BuildColumns() {
    m_building = true;
    cmbItem1->clear();
    m_columns = SearchColumns();
    for (const QString& name : std::as_const(m_columns)) {
        const TField* f = m_rows->FindField(name);
        // The field's display label when it has one, otherwise the raw name, so a name m_rows
        // lacks still gets an entry and the indexes stay aligned.
        cmbItem1->addItem(f && !f->DisplayLabel().isEmpty() ? f->DisplayLabel() : name);
    }
    cmbItem1->setCurrentIndex(PickerParts::RememberedColumn(kSearchColumn, int(m_columns.size())));
    m_building = false;
}

void TSlInvPickerFrm::ShowDeliveries() {
    rbSale1->setChecked(true);
    pgGrids1->setCurrentWidget(grdSale1);
    btnOther1->setMenu(grdSale1->PopupMenuQz());
}

// Returns quietly on a closed or empty list. OnPick's result is not looked at: with 自动隐藏 checked
// the window hides after every call.
void TSlInvPickerFrm::PickClick() {
    if (!m_rows->Active() || m_rows->IsEmpty()) {
        return;
    }
    if (OnPick) {
        OnPick(m_rows->AsData());
    }
    if (chkAutoHide1->isChecked()) {
        hide();
    }
}

// Matching is case-insensitive on the string form of the chosen column's value; empty text, a box
// index outside m_columns or an empty list return false without moving.
bool TSlInvPickerFrm::FindNext() {
    const QString text = edtValue1->text().trimmed();
    const int column = cmbItem1->currentIndex();
    if (text.isEmpty() || column < 0 || column >= int(m_columns.size()) || !m_rows->Active() ||
        m_rows->IsEmpty()) {
        return false;
    }
    TField* field = m_rows->FieldByName(m_columns[column]);
    const int count = m_rows->RecordCount();
    const int start = qMax(0, m_rows->CurrentRow());
    // from the row after the current one, round to the current one
    for (int i = 1; i <= count; ++i) {
        // Example: 5 rows with the current row at index 3 checks rows 4, 0, 1, 2 and finally 3
        // itself; with no current row start is 0, so row 0 is checked last. SetRecNo is 1-based,
        // hence row + 1.
        const int row = (start + i) % count;
        if (m_rows->ValueAt(row, field->Index()).toString().contains(text, Qt::CaseInsensitive)) {
            m_rows->SetRecNo(row + 1);
            return true;
        }
    }
    return false;
}

bool TSlInvPickerFrm::PreviewKey(QKeyEvent* event) {
    // The picker's own window keys, which involve the search text and the 高级搜索 box, come first;
    // only a key they leave unhandled goes to TaFrm.
    return PickerParts::WindowKey(event, edtValue1, chkSearch1) || TaFrm::PreviewKey(event);
}

bool TSlInvPickerFrm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        TSearchKeys keys(edtValue1);
        if (watched == edtValue1) {
            // Enter starts a search but is not consumed here; ValueKey still gets the same key and
            // decides whether it stops there.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                RunGuarded([this] { FindNext(); });
            }
            if (keys.ValueKey(key, grdSale1)) {
                return true;
            }
        }
        // Keys on the grid go through GridKey with PickClick as the pick action; a handled key is
        // swallowed before the grid sees it.
        if (watched == grdSale1 &&
            keys.GridKey(
                key, [this] { RunGuarded([this] { PickClick(); }); }, false)) {
            return true;
        }
    }
    return TaFrm::eventFilter(watched, event);
}

void TSlInvPickerFrm::PlaceWindow(bool) {
    // firstShow is ignored: every placement puts the window at the screen bottom.
    PlaceAtScreenBottom(150);
}
