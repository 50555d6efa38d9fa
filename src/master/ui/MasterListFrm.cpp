/*
 * Builds and runs the shared list window that the goods and client windows derive from. Build
 * creates the tool bar, the search line, the tree with its two buttons and a read-only grid over
 * the given rows, then wires each command. Adding, tree setup and node selection are left to the
 * derived window; editing, deleting, importing and printing go straight to the list object. Every
 * command runs through RunGuarded. Build must run before the window is used, since the click
 * handlers rely on the pointers it stores.
 */
#include "master/ui/MasterListFrm.h"

#include "data/DataSet.h"
#include "grid/ui/qzCtrls.h"
#include "grid/ui/qzDBGrids.h"
#include "master/MasterSet.h"
#include "master/ui/CataTrees.h"
#include "master/ui/MasterUi.h"
#include "master/ui/ViewList.h"
#include "widgets/Named.h"
#include "widgets/Resources.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

void TMasterListFrm::Build(IViewList* list, TDataSet* dataSet, TCataTreeBase* tree,
                           const QString& treeSetupCaption, const QStringList& searchFields,
                           int layoutKey, int* rememberedField) {
    m_list = list;
    m_dataSet = dataSet;
    m_tree = tree;
    // The caller owns this int: the window reads it for the starting search field and writes each
    // field change back, so the next window opens on the same field.
    m_rememberedField = rememberedField;
    // The list passes this window as the owner of the editors, print and import wizard it opens.
    m_list->SetOwnerWidget(this);
    tbMain1 = NewNamed<QToolBar>("tbMain1", this);
    tbMain1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tbMain1->setIconSize(QSize(18, 18));
    // Adds a named action to the tool bar; an empty icon name gives an action without an icon.
    auto action = [this](const char* name, const QString& text, const QString& icon) {
        QAction* a = tbMain1->addAction(icon.isEmpty() ? QIcon() : ProgramIcon(icon), text);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    actAdd1 = action("actAdd1", QStringLiteral("添加"), QStringLiteral("document"));
    actEdit1 = action("actEdit1", QStringLiteral("修改"), QStringLiteral("options"));
    actDelete1 = action("actDelete1", QStringLiteral("删除"), QStringLiteral("cleardata"));
    tbMain1->addSeparator();
    actImport1 = action("actImport1", QStringLiteral("导入"), QStringLiteral("backup"));
    actExport1 = action("actExport1", QStringLiteral("导出"), QStringLiteral("web"));
    actSort1 = action("actSort1", QStringLiteral("排序"), QStringLiteral("saleplan"));
    actPrint1 = action("actPrint1", QStringLiteral("打印"), QStringLiteral("document"));
    // The setup button pops up the grid's own menu (attached below), which is then extended with
    // delete, edit and add.
    btnSetup1 = NewNamed<QToolButton>("btnSetup1", tbMain1);
    btnSetup1->setText(QStringLiteral(" 设置 "));
    btnSetup1->setIcon(ProgramIcon(QStringLiteral("tools")));
    btnSetup1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnSetup1->setPopupMode(QToolButton::InstantPopup);
    tbMain1->addWidget(btnSetup1);
    tbMain1->addSeparator();
    actExit1 = action("actExit1", QStringLiteral("退出"), QStringLiteral("exit"));

    cbxField1 = NewNamed<QComboBox>("cbxField1", this);
    edtValue1 = NewNamed<TqzEdit>("edtValue1", this);
    edtValue1->TabOnEnter = false;
    // m_fieldNames follows the combo's item order, so a combo index later selects the field name
    // for the filter.
    for (const QString& name : searchFields) {
        const TField* f = m_dataSet->FieldByName(name);
        cbxField1->addItem(f->DisplayLabel());
        m_fieldNames << name;
    }
    // The remembered index is clamped into the list: with three fields a stored 5 becomes 2 and a
    // stored -1 becomes 0.
    cbxField1->setCurrentIndex(qBound(0, *m_rememberedField, int(m_fieldNames.size()) - 1));

    btnTreeSetup1 = NewNamed<QPushButton>("btnTreeSetup1", treeSetupCaption, this);
    btnTreeRefresh1 = NewNamed<QPushButton>("btnTreeRefresh1", QStringLiteral("刷新"), this);
    for (QPushButton* b : {btnTreeSetup1, btnTreeRefresh1}) {
        b->setAutoDefault(false);
    }
    grdMain1 = NewNamed<TqzDBGrid>("grdMain1", this);
    grdMain1->SetReadOnly(true);
    grdMain1->SetMultiSelect(false);
    grdMain1->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdMain1->SetDataSet(m_dataSet);
    grdMain1->SetLayoutId(layoutKey);
    btnSetup1->setMenu(grdMain1->PopupMenuQz());
    if (TqzPopupMenu* menu = grdMain1->PopupMenuQz()) {
        menu->AddSeparator(0);
        menu->AddMenuItem(
            QStringLiteral("删除"), true, [this] { DeleteClick(); }, this);
        menu->AddMenuItem(
            QStringLiteral("修改"), true, [this] { EditClick(); }, this);
        menu->AddMenuItem(
            QStringLiteral("添加"), true, [this] { RunGuarded([this] { AddClick(); }); }, this);
    }

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("搜索"), this));
    search->addWidget(cbxField1);
    search->addWidget(new QLabel(QStringLiteral("值为"), this));
    search->addWidget(edtValue1, 1);
    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    // The tree is moved into the left pane, so the window's widget tree owns it from here on.
    m_tree->setParent(left);
    leftLayout->addWidget(m_tree, 1);
    auto* treeButtons = new QHBoxLayout;
    treeButtons->addWidget(btnTreeSetup1);
    treeButtons->addWidget(btnTreeRefresh1);
    leftLayout->addLayout(treeButtons);
    auto* splitter = NewNamed<QSplitter>("splMain1", this);
    splitter->addWidget(left);
    splitter->addWidget(grdMain1);
    // The grid takes any extra width; it starts at 560 beside a tree 180 wide.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({180, 560});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->addWidget(tbMain1);
    layout->addLayout(search);
    layout->addWidget(splitter, 1);

    // Adding is guarded here because AddClick does not guard itself, whereas EditClick and
    // DeleteClick do.
    connect(actAdd1, &QAction::triggered, this, [this] { RunGuarded([this] { AddClick(); }); });
    connect(actEdit1, &QAction::triggered, this, [this] { EditClick(); });
    connect(actDelete1, &QAction::triggered, this, [this] { DeleteClick(); });
    connect(actImport1, &QAction::triggered, this, [this] { ImportClick(); });
    connect(actExport1, &QAction::triggered, this, [this] { grdMain1->ExportClick(); });
    connect(actSort1, &QAction::triggered, this, [this] { grdMain1->SortClick(); });
    connect(actPrint1, &QAction::triggered, this, [this] { PrintClick(); });
    connect(actExit1, &QAction::triggered, this, &QWidget::close);
    connect(grdMain1, &QAbstractItemView::doubleClicked, this, [this] { EditClick(); });
    connect(btnTreeSetup1, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { TreeSetupClick(); }); });
    connect(btnTreeRefresh1, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { TreeRefreshClick(); }); });
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this] { RunGuarded([this] { NodeSelected(); }); });
    connect(edtValue1, &QLineEdit::textChanged, this,
            [this] { RunGuarded([this] { ValueChanged(); }); });
    connect(cbxField1, &QComboBox::currentIndexChanged, this,
            [this](int index) { *m_rememberedField = index; });
    // closing the field list moves on to the value
    connect(cbxField1, &QComboBox::activated, this, [this] { edtValue1->setFocus(); });
    resize(760, 560);
}

// Only the first show places the window at (30, 50); later shows keep wherever it was moved.
void TMasterListFrm::PlaceWindow(bool firstShow) {
    if (firstShow) {
        move(30, 50);
    }
}

void TMasterListFrm::EditClick() {
    RunGuarded([this] { m_list->EditItem(); });
}

void TMasterListFrm::DeleteClick() {
    RunGuarded([this] { m_list->DeleteItem(); });
}

// The rows are reloaded only when the wizard closed with OK and the rows are a record set; any
// other data set is left as it was.
void TMasterListFrm::ImportClick() {
    RunGuarded([this] {
        if (m_list->ImportItems()) {
            if (auto* rs = dynamic_cast<TRecordSet*>(m_dataSet)) {
                rs->Refresh();
            }
        }
    });
}

void TMasterListFrm::PrintClick() {
    RunGuarded([this] { m_list->PrintItems(); });
}

void TMasterListFrm::TreeRefreshClick() {
    m_tree->Refresh();
}

// Each text change starts from the unfiltered rows, so an empty value shows every row, and any
// earlier filter, the tree's included, is dropped. The value, passed through FilterQuote, sits
// between two % wildcards: field Name with a value abc that needs no quoting gives Name like
// '%abc%'.
void TMasterListFrm::ValueChanged() {
    const int index = cbxField1->currentIndex();
    // With no search fields there is no index and nothing is filtered.
    if (index < 0) {
        return;
    }
    m_dataSet->SetFiltered(false);
    const QString text = edtValue1->text();
    if (!text.isEmpty()) {
        m_dataSet->SetFilter(
            QStringLiteral("%1 like '%%2%'").arg(m_fieldNames.value(index), FilterQuote(text)));
        m_dataSet->SetFiltered(true);
    }
}
