/*
 * Builds one modeless list window for any of the six small master tables, chosen by TInfoKind. The
 * kind picks the data object, and through Def also the caption and the grid's layout key. A single
 * object plays two roles: m_set owns it as the grid's dataset, and m_list points to it for the
 * add, edit, delete, import, print and refresh actions that the toolbar forwards. The toolbar,
 * grid and status bar are stacked vertically, and the grid takes the spare height.
 */
#include "master/ui/InfoListFrm.h"

#include "grid/ui/qzCtrls.h"
#include "grid/ui/qzDBGrids.h"
#include "master/ui/MasterLists.h"
#include "master/ui/MasterUi.h"
#include "widgets/Named.h"
#include "widgets/Resources.h"

#include <QAction>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct TInfoDef {
    const char* Caption;
    int LayoutKey;
};

// A value outside the switch falls through to an empty caption and layout key 0.
TInfoDef Def(TInfoKind kind) {
    switch (kind) {
    case TInfoKind::Houses:
        return {"部门", 201};
    case TInfoKind::Employees:
        return {"职员", 99};
    case TInfoKind::Banks:
        return {"账户列表", 248};
    case TInfoKind::Units:
        return {"计量单位设置", 280};
    case TInfoKind::ShldinItems:
        return {"应收项目", 270};
    case TInfoKind::OutlayItems:
        return {"费用项目", 282};
    }
    return {"", 0};
}

// Creates one TList, stores its IViewList view through the reference and returns ownership as a
// TMasterSet, so TList must derive from both. The raw pointer stays valid only while the returned
// owner lives.
template <class TList> std::unique_ptr<TMasterSet> Make(IViewList*& list) {
    auto l = std::make_unique<TList>();
    list = l.get();
    return l;
}

} // namespace

TInfoListFrm::TInfoListFrm(TInfoKind kind, QWidget* parent) : TWinFrm(parent) {
    setObjectName(QStringLiteral("InfoListFrm"));
    switch (kind) {
    case TInfoKind::Houses:
        m_set = Make<THouseList>(m_list);
        break;
    case TInfoKind::Employees:
        m_set = Make<TEmployeeList>(m_list);
        break;
    case TInfoKind::Banks:
        m_set = Make<TBankList>(m_list);
        break;
    case TInfoKind::Units:
        m_set = Make<TUnitList>(m_list);
        break;
    case TInfoKind::ShldinItems:
        m_set = Make<TShldinItemList>(m_list);
        break;
    case TInfoKind::OutlayItems:
        m_set = Make<TOutlayItemList>(m_list);
        break;
    }
    m_list->SetOwnerWidget(this);
    // The items are loaded before the grid is bound to the set further down.
    m_list->OpenItems();
    const TInfoDef def = Def(kind);
    setWindowTitle(QString::fromUtf8(def.Caption));

    tbMain1 = NewNamed<QToolBar>("tbMain1", this);
    tbMain1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tbMain1->setIconSize(QSize(18, 18));
    auto action = [this](const char* name, const QString& text, const QString& icon) {
        QAction* a = tbMain1->addAction(ProgramIcon(icon), text);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    actAdd1 = action("actAdd1", QStringLiteral("添加"), QStringLiteral("document"));
    actEdit1 = action("actEdit1", QStringLiteral("修改"), QStringLiteral("options"));
    actDelete1 = action("actDelete1", QStringLiteral("删除"), QStringLiteral("cleardata"));
    actRefresh1 = action("actRefresh1", QStringLiteral("刷新"), QStringLiteral("relogin"));
    tbMain1->addSeparator();
    actImport1 = action("actImport1", QStringLiteral("导入"), QStringLiteral("backup"));
    actExport1 = action("actExport1", QStringLiteral("导出"), QStringLiteral("web"));
    actPrint1 = action("actPrint1", QStringLiteral("打印"), QStringLiteral("document"));
    actSort1 = action("actSort1", QStringLiteral("排序"), QStringLiteral("saleplan"));
    btnSetup1 = NewNamed<QToolButton>("btnSetup1", tbMain1);
    btnSetup1->setText(QStringLiteral("设置"));
    btnSetup1->setIcon(ProgramIcon(QStringLiteral("tools")));
    btnSetup1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnSetup1->setPopupMode(QToolButton::InstantPopup);
    tbMain1->addWidget(btnSetup1);
    tbMain1->addSeparator();
    actExit1 = action("actExit1", QStringLiteral(" 退出 "), QStringLiteral("exit"));

    grdMain1 = NewNamed<TqzDBGrid>("grdMain1", this);
    grdMain1->SetReadOnly(true);
    grdMain1->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdMain1->SetDataSet(m_set.get());
    // The same key tags the grid and restores its saved column layout.
    grdMain1->SetTag(def.LayoutKey);
    grdMain1->LoadLayout(def.LayoutKey);
    // The setup button's menu is the grid's own popup menu; InstantPopup opens it on a single
    // click.
    btnSetup1->setMenu(grdMain1->PopupMenuQz());

    auto* status = new QStatusBar(this);
    pbMain1 = NewNamed<QProgressBar>("pbMain1", status);
    pbMain1->setMaximumWidth(200);
    // Hidden until an operation shows it; it sits on the right of the status bar.
    pbMain1->setVisible(false);
    status->addPermanentWidget(pbMain1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(tbMain1);
    // Stretch factor 1 gives the grid all the height the toolbar and status bar leave.
    layout->addWidget(grdMain1, 1);
    layout->addWidget(status);

    // Each list operation runs inside RunGuarded, while export and sort go straight to the grid.
    connect(actAdd1, &QAction::triggered, this,
            [this] { RunGuarded([this] { m_list->AddItem(); }); });
    connect(actEdit1, &QAction::triggered, this,
            [this] { RunGuarded([this] { m_list->EditItem(); }); });
    // A double-click on a row edits it, just as the Edit action does.
    connect(grdMain1, &QAbstractItemView::doubleClicked, this,
            [this] { RunGuarded([this] { m_list->EditItem(); }); });
    connect(actDelete1, &QAction::triggered, this,
            [this] { RunGuarded([this] { m_list->DeleteItem(); }); });
    connect(actRefresh1, &QAction::triggered, this,
            [this] { RunGuarded([this] { m_list->OpenItems(); }); });
    connect(actImport1, &QAction::triggered, this, [this] {
        RunGuarded([this] {
            // The list is reloaded only when the import reports success.
            if (m_list->ImportItems()) {
                m_list->OpenItems();
            }
        });
    });
    connect(actExport1, &QAction::triggered, this, [this] { grdMain1->ExportClick(); });
    connect(actPrint1, &QAction::triggered, this,
            [this] { RunGuarded([this] { m_list->PrintItems(); }); });
    connect(actSort1, &QAction::triggered, this, [this] { grdMain1->SortClick(); });
    connect(actExit1, &QAction::triggered, this, &QWidget::close);
    resize(750, 523);
}

TInfoListFrm::~TInfoListFrm() {
    // The grid holds a pointer to m_set. Members are destroyed after this body, but Qt frees child
    // widgets later, in the QWidget base destructor. Deleting the grid here means it goes while
    // its dataset still exists.
    delete grdMain1;
    grdMain1 = nullptr;
}
