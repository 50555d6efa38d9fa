/*
 * Provides a non-modal picker window: a search row over a splitter holding the category tree, the
 * goods grid and a reference panel. Every change of search text, search column or tree node reruns
 * the database search. KeyValue2 remembers the chosen column and the two checkboxes across runs.
 * Picking hands the current row to OnPick and keeps the window open, or closes it with accept when
 * no OnPick is set. Keys typed in the search text and the grid go through eventFilter and
 * TSearchKeys, so the user can move between the two and pick without the mouse.
 */
#include "master/ui/WarePickerFrm.h"

#include "admin/KeyValue2.h"
#include "grid/ui/qzCtrls.h"
#include "grid/ui/qzDBGrids.h"
#include "master/ui/CataTrees.h"
#include "master/ui/MasterLists.h"
#include "master/ui/MasterUi.h"
#include "master/ui/SearchKeys.h"
#include "widgets/Named.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>

namespace {
// Keys under which KeyValue2 stores the picker's remembered settings.
constexpr int kShowCata = 3;
constexpr int kShowRef = 4;
constexpr int kSearchField = 5;
} // namespace

TWarePickerFrm::TWarePickerFrm(QWidget* parent)
    : TaFrm(parent, Qt::Window), m_wares(std::make_unique<TWareList>()),
      m_cataTree(new TWarecataTree(this)) {
    setObjectName(QStringLiteral("WarePickerFrm"));
    setWindowTitle(QStringLiteral("选择"));
    setModal(false);
    m_wares->SetOwnerWidget(this);

    cbxField1 = NewNamed<QComboBox>("cbxField1", this);
    edtValue1 = NewNamed<TqzEdit>("edtValue1", this);
    // Enter stays with the search text, where eventFilter hands it to ValueKey.
    edtValue1->TabOnEnter = false;
    btnPick1 = NewNamed<QPushButton>("btnPick1", QStringLiteral("选入"), this);
    btnOther1 = NewNamed<QPushButton>("btnOther1", QStringLiteral("其它 ▼"), this);
    for (QPushButton* b : {btnPick1, btnOther1}) {
        // In a dialog, an auto-default button would take Enter from the search text or grid and
        // press itself.
        b->setAutoDefault(false);
    }
    grdMain1 = NewNamed<TqzDBGrid>("grdMain1", this);
    grdMain1->SetReadOnly(true);
    grdMain1->SetMultiSelect(false);
    grdMain1->setSelectionBehavior(QAbstractItemView::SelectRows);
    grpRef1 = NewNamed<QGroupBox>("grpRef1", QStringLiteral("参考信息"), this);
    // Builds the underlined count labels of the reference panel as children of grpRef1.
    auto label = [this](const char* name) {
        auto* l = new QLabel(grpRef1);
        l->setObjectName(QString::fromLatin1(name));
        QFont f = l->font();
        f.setUnderline(true);
        l->setFont(f);
        return l;
    };
    lblQuot1 = label("lblQuot1");
    lblOrder1 = label("lblOrder1");
    lblSale1 = label("lblSale1");
    {
        auto* v = new QVBoxLayout(grpRef1);
        v->addWidget(lblQuot1);
        v->addWidget(lblOrder1);
        v->addWidget(lblSale1);
        v->addStretch(1);
    }
    lblHint1 = NewNamed<QLabel>(
        "lblHint1", QStringLiteral("提示: 在表格中用上下键移动记录,回车或双击选入"), this);
    chkShowCata1 = NewNamed<QCheckBox>("chkShowCata1", QStringLiteral("显示货品类别"), this);
    chkShowRef1 = NewNamed<QCheckBox>("chkShowRef1", QStringLiteral("显示参考信息"), this);
    // The checkbox stays hidden, so the reference panel appears only when a remembered setting
    // turns it on.
    chkShowRef1->setVisible(false);

    QHBoxLayout* search = TSearchKeys::SearchRow(this, cbxField1, edtValue1);
    search->addWidget(btnPick1);
    search->addWidget(btnOther1);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_cataTree);
    splitter->addWidget(grdMain1);
    splitter->addWidget(grpRef1);
    // Only the grid grows when the window is resized, and the tree and panel keep their widths.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({160, 520, 140});
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblHint1, 1);
    bottom->addWidget(chkShowCata1);
    bottom->addWidget(chkShowRef1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(splitter, 1);
    layout->addLayout(bottom);

    // on creation: tree, goods, menu, remembered settings
    m_cataTree->LoadFilterTree();
    grdMain1->SetDataSet(m_wares.get());
    grdMain1->SetLayoutId(101);
    // The grid may have no popup menu, and then none of these entries are added.
    if (TqzPopupMenu* menu = grdMain1->PopupMenuQz()) {
        menu->AddSeparator(0);
        menu->AddMenuItem(
            QStringLiteral("修改"), true, [this] { RunGuarded([this] { m_wares->EditItem(); }); },
            this);
        menu->AddMenuItem(
            QStringLiteral("新增"), true, [this] { RunGuarded([this] { m_wares->AddItem(); }); },
            this);
        menu->AddSeparator(0);
        menu->AddMenuItem(
            QStringLiteral("刷新"), true, [this] { RunGuarded([this] { Search(); }); }, this);
    }
    for (const char* name : {"LookId", "Name", "PartNo", "Barcode"}) {
        cbxField1->addItem(m_wares->FieldByName(QString::fromLatin1(name))->DisplayLabel());
        m_fieldNames << QString::fromLatin1(name);
    }
    // Without KeyValue2 the first column is used. The stored index is clamped to the four columns:
    // 7 becomes 3 and -1 becomes 0.
    int field = KeyValue2 ? KeyValue2->GetInt(kSearchField) : 0;
    // This is set before the signals are connected below, so restoring the column neither searches
    // nor writes the index back.
    cbxField1->setCurrentIndex(qBound(0, field, int(m_fieldNames.size()) - 1));
    chkShowRef1->setChecked(KeyValue2 && KeyValue2->GetBool(kShowRef));
    grpRef1->setVisible(chkShowRef1->isChecked());
    const bool showCata = KeyValue2 && KeyValue2->GetBool(kShowCata);
    m_cataTree->setVisible(showCata);
    chkShowCata1->setChecked(showCata);
    // The first search and count run by hand because the signals that would trigger them are
    // connected only afterwards.
    Search();
    UpdateReference();

    connect(m_cataTree, &QTreeWidget::currentItemChanged, this,
            [this] { RunGuarded([this] { Search(); }); });
    connect(edtValue1, &QLineEdit::textChanged, this, [this] { RunGuarded([this] { Search(); }); });
    connect(cbxField1, &QComboBox::currentIndexChanged, this,
            [this](int index) { RunGuarded([this, index] { FieldChanged(index); }); });
    connect(chkShowCata1, &QCheckBox::toggled, this,
            [this](bool on) { RunGuarded([this, on] { ShowCataToggled(on); }); });
    connect(btnPick1, &QPushButton::clicked, this, [this] { RunGuarded([this] { PickClick(); }); });
    // The button opens the grid's own popup menu, which holds the entries added above.
    connect(btnOther1, &QPushButton::clicked, this,
            [this] { grdMain1->PopupButtonClick(btnOther1); });
    connect(grdMain1, &QAbstractItemView::doubleClicked, this,
            [this] { RunGuarded([this] { PickClick(); }); });
    // The counts follow both a move of the current row and a full reload of the rows.
    connect(m_wares.get(), &TDataSet::currentChanged, this,
            [this] { RunGuarded([this] { UpdateReference(); }); });
    connect(m_wares.get(), &TDataSet::modelReset, this,
            [this] { RunGuarded([this] { UpdateReference(); }); });
    // Key presses in the search text and the grid reach eventFilter before the widgets see them.
    edtValue1->installEventFilter(this);
    grdMain1->installEventFilter(this);
    resize(860, 460);
}

TWarePickerFrm::~TWarePickerFrm() {
    // Stops tree selection changes during teardown from starting a search.
    m_cataTree->blockSignals(true);
    // No row change of the list may reach UpdateReference once the labels start going away.
    m_wares->disconnect(this);
    // The grid is deleted here because m_wares, its dataset, is destroyed right after this body,
    // before the base class deletes child widgets.
    delete grdMain1;
    grdMain1 = nullptr;
}

void TWarePickerFrm::PickClick() {
    // With no rows there is no record to hand over, and the window stays as it is.
    if (m_wares->IsEmpty()) {
        return;
    }
    if (OnPick) {
        OnPick(m_wares->Rec());
    } else {
        accept();
    }
}

void TWarePickerFrm::Search() {
    // the database searches the catalogue: a filter here would read all of it first
    TWareSet::TSearch search;
    // A hidden tree sends an empty node, so the search covers all categories.
    search.CataNode = m_cataTree->isVisibleTo(this) ? m_cataTree->SelectedNode().Code : QString();
    // value() gives an empty name for an index outside the list, such as -1, and then the text is
    // dropped as well.
    search.Column = m_fieldNames.value(cbxField1->currentIndex());
    search.Text = search.Column.isEmpty() ? QString() : edtValue1->text();
    m_wares->OpenSearchInParts(search);
}

void TWarePickerFrm::FieldChanged(int index) {
    Search();
    // Index -1, which the combobox reports when it has no selection, is not stored.
    if (KeyValue2 && index >= 0) {
        KeyValue2->SetInt(kSearchField, index);
    }
}

void TWarePickerFrm::ShowCataToggled(bool on) {
    m_cataTree->setVisible(on);
    Search(); // a hidden tree selects no category
    if (KeyValue2) {
        KeyValue2->SetBool(kShowCata, on);
    }
}

void TWarePickerFrm::UpdateReference() {
    if (!grpRef1->isVisibleTo(this)) {
        return; // nothing to count while the panel is hidden
    }
    // The counts come from the dataset for its current row on every call, which is why a hidden
    // panel skips them.
    const TWareSet::TLineCounts c = m_wares->LineCounts();
    lblQuot1->setText(QStringLiteral("历史询价 %1 条").arg(c.Quotations));
    lblOrder1->setText(QStringLiteral("历史订单 %1 条").arg(c.Orders));
    lblSale1->setText(QStringLiteral("历史到货 %1 条").arg(c.Deliveries));
}

bool TWarePickerFrm::PreviewKey(QKeyEvent* event) {
    // Window-wide search keys take precedence, and only the keys they leave go to the base window.
    return TSearchKeys(edtValue1).WindowKey(event) || TaFrm::PreviewKey(event);
}

bool TWarePickerFrm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        TSearchKeys keys(edtValue1);
        // Keys in the search text may move into the grid or pick the current row.
        if (watched == edtValue1 &&
            keys.ValueKey(key, grdMain1, [this] { RunGuarded([this] { PickClick(); }); })) {
            return true;
        }
        if (watched == grdMain1 &&
            keys.GridKey(
                key, [this] { RunGuarded([this] { PickClick(); }); }, true)) {
            return true;
        }
    }
    return TaFrm::eventFilter(watched, event);
}

void TWarePickerFrm::PlaceWindow(bool) {
    // 30 pixels above the bottom of the screen, every time it is shown
    const QRect area = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    // For example, with an available area from y 0 to 1039 and a height of 460, the window goes to
    // y 549. It keeps its x but is never placed left of the area.
    move(qMax(area.left(), x()), qMax(area.top(), area.bottom() - height() - 30));
}

void TWarePickerFrm::changeEvent(QEvent* event) {
    TaFrm::changeEvent(event);
    // Every time the window is activated, typing goes straight into the search text.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        edtValue1->setFocus();
    }
}
