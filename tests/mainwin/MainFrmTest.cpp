/*
 * Tests the main window against an admin world built anew for each test: init adds operators wang
 * and li and shows a 1000×700 window, and each test logs in through a scripted login dialog and
 * then drives menus, the desktop icon view and closing. Window openers, the program starter, the
 * URL opener, the shipped folder and the tool-links builder are hooks shared by the whole process,
 * so TOpeners and TStarts replace them for one test and put the previous ones back in their
 * destructors, and the other tests restore them right after use. A desktop layout is text with one
 * "name=x,y" line per action and CR LF ends; LayoutOf parses it, and LoadDesktop reads what
 * closing stored for an operator. Closing the window disconnects the database, so tests reconnect
 * with SetConnected(true) before reading it.
 */
#include "shell/MainFrm.h"
#include "../admin/AdminWorld.h"
#include "DataRows.h"
#include "ModalScript.h"
#include "ScriptedPrompt.h"
#include "TestRegistry.h"
#include "admin/ui/Login.h"
#include "core/AppInfo.h"
#include "data/BillNumber.h"
#include "grid/ui/qzCtrls.h"
#include "shell/DesktopLayout.h"
#include "shell/DesktopView.h"
#include "widgets/BaseFrm.h"
#include "widgets/ShellHooks.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Replaces openers for the duration of a test and puts the program's back afterwards.
class TOpeners {
public:
    // Puts every saved opener back, so the replaced names behave as before once the test ends,
    // even after a failed check returned early.
    ~TOpeners() {
        for (auto it = m_saved.constBegin(); it != m_saved.constEnd(); ++it) {
            RegisterOpener(it.key(), it.value());
        }
    }
    void Add(const QString& name, std::function<void()> fn) {
        // Only the first Add for a name saves the original; saving again would keep the test's own
        // replacement and restore that.
        if (!m_saved.contains(name)) {
            m_saved.insert(name, FindOpener(name));
        }
        // The replacement ignores the widget it is given and only calls fn.
        RegisterOpener(name, [fn](QWidget*) { fn(); });
    }

private:
    // The opener each replaced name had before its first Add, keyed by name.
    QHash<QString, TOpener> m_saved;
};

// Records the programs the window would start.
class TStarts {
public:
    TStarts() {
        // Each start request is recorded as the program followed by its arguments and reported as
        // succeeded, so nothing really runs.
        m_previous = SetProgramStarter([this](const QString& program, const QStringList& args) {
            Calls << QStringList{program} + args;
            return true;
        });
    }
    // Puts back the starter that was in place when this object was made.
    ~TStarts() { SetProgramStarter(m_previous); }
    QList<QStringList> Calls;

private:
    TProgramStarter m_previous;
};

// A login dialog played by the test: the name and password typed, then OK.
TShowLoginDialog Typing(const QString& loginId, const QString& password) {
    // Fills the dialog as a user would and clicks OK, then reports whether the dialog's result is
    // Accepted.
    return [=](TLoginFrm& dlg) {
        dlg.cboUserName1->setEditText(loginId);
        dlg.edtPassword1->setText(password);
        dlg.btnOk1->click();
        return dlg.result() == QDialog::Accepted;
    };
}

TDesktopLayout LayoutOf(const QString& text) {
    // Parsed against the full list of action names, so Text writes one line for every known
    // action.
    TDesktopLayout layout(TmainFrm::ActionNames());
    layout.Parse(text);
    return layout;
}

// Only visible actions, with separators as "-", so items hidden for the current operator drop out
// of the list.
QStringList MenuTexts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* a : menu->actions()) {
        if (a->isVisible()) {
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        }
    }
    return texts;
}

// The centre of the icon's cell, in viewport coordinates, where the mouse events are sent.
QPoint IconCentre(TDesktopView* view, const QString& name) {
    return view->visualRect(view->IndexOf(name)).center();
}

} // namespace

// The main window: menus, the desktop per operator, moving icons, re-login, closing.
class MainFrmTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TAdminWorld> m_world;
    std::unique_ptr<TmainFrm> m_main;

    // Requires the login to succeed and the global Operator to become that login.
    void LogIn(const QString& loginId, const QString& password) {
        m_main->ShowLoginDialog = Typing(loginId, password);
        QVERIFY(m_main->Login(false));
        QCOMPARE(Operator->LoginId, loginId);
    }

private slots:
    // Each test gets its own world with wang (password w) and li (password l), and a window that
    // is shown and exposed, since the mouse tests need real geometry.
    void init() {
        QZ_REQUIRE_NEW(m_world);
        m_world->AddOperator("wang", "w", ",16,,36,");
        m_world->AddOperator("li", "l", "");
        m_main = std::make_unique<TmainFrm>();
        m_main->resize(1000, 700);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    }
    void cleanup() {
        // The window is destroyed before the world it was built on.
        m_main.reset();
        m_world.reset();
    }

    void layoutText_data() {
        AddColumns<QString, QPoint>({"text", "client"});
        AddRow("x,y", "ClientAction1=40,60", QPoint(40, 60));
        // Both numbers zero count as no position and give 10,10.
        AddRow("0,0", "ClientAction1=0,0", QPoint(10, 10));
        AddRow("no comma", "ClientAction1=35", QPoint(10, 10));
        AddRow("missing", "WareAction1=40,60", QPoint(10, 10));
        // Only both zero is the default; 0,25 is kept as read.
        AddRow("0 and another", "ClientAction1=0,25", QPoint(0, 25));
        // Lines for unknown names are ignored, and CR LF ends and spaces around the numbers are
        // accepted.
        AddRow("CR LF and blanks", "X=1,1\r\nClientAction1= 7 , 8 \r\n", QPoint(7, 8));
        AddRow("not numbers", "ClientAction1=a,b", QPoint(10, 10));
    }
    void layoutText() {
        QFETCH(QString, text);
        QFETCH(QPoint, client);
        const TDesktopLayout layout = LayoutOf(text);
        QCOMPARE(layout.Position("ClientAction1"), client);
        // Text writes every action in ActionNames order: ClientAction1 first, SalePlanAction1 at
        // index 5 and SaleSumAction1 last, each without an entry at 10,10.
        const QStringList lines = layout.Text().split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), TmainFrm::ActionNames().size());
        QCOMPARE(lines.first(),
                 QStringLiteral("ClientAction1=%1,%2").arg(client.x()).arg(client.y()));
        QCOMPARE(lines.last(), "SaleSumAction1=10,10");
        QCOMPARE(lines.at(5), "SalePlanAction1=10,10");
    }

    void windowBeforeLogin() {
        // Before any login the title joins product and edition, the desktop has no icons, and the
        // master view lists the master actions.
        QCOMPARE(m_main->windowTitle(), ProductTitle() + " - " + Edition());
        QCOMPARE(m_main->lblVersion1->text(), Edition());
        QCOMPARE(m_main->ListView1->Names(), QStringList());
        QCOMPARE(m_main->ListView2->Names(), TmainFrm::MasterActionNames());
        QVERIFY(!m_main->imgSale1->ShowsHover());
    }

    // A new operator (nothing stored) finds the icons arranged as "重新排列我的桌面" does, no
    // two on one spot; closing stores one line per action with the moved positions.
    void newOperatorDesktopThenMovesStoredOnClose() {
        LogIn("wang", "w");
        TDesktopView* view = m_main->ListView1;
        QCOMPARE(view->Names(), TmainFrm::DesktopActionNames());
        QHash<QString, QPoint> arranged;
        QSet<QString> spots; // per page: the pages are shown one at a time
        for (const QString& name : view->Names()) {
            arranged.insert(name, view->IconPos(name));
            // The key starts with whether the name is a finance icon, so equal positions on the
            // two pages do not count as a clash.
            spots.insert(QStringLiteral("%1:%2,%3")
                             .arg(TmainFrm::FinanceActionNames().contains(name))
                             .arg(view->IconPos(name).x())
                             .arg(view->IconPos(name).y()));
        }
        // A set as large as the name list means no two icons on one page share a spot.
        QCOMPARE(spots.size(), view->Names().size());
        // Arranging again gives exactly the positions a new operator starts with.
        m_main->PopupMenu1->findChild<QAction*>("miArrange1")->trigger();
        for (const QString& name : view->Names()) {
            QCOMPARE(view->IconPos(name), arranged.value(name));
        }
        const QPoint outlayFind = view->IconPos("OutlayFindAction1");
        QVERIFY(m_main->imgSale1->ShowsHover());
        // spread three icons out, then drag them together with the mouse
        view->SetIconPos("SaleQuotAction1", QPoint(20, 20));
        view->SetIconPos("SaleOrderAction1", QPoint(140, 40));
        view->SetIconPos("SaleSendAction1", QPoint(260, 60));
        // SlInvAction1 is placed but left unselected, as a control for the drag.
        view->SetIconPos("SlInvAction1", QPoint(20, 300));
        view->SelectNames({"SaleQuotAction1", "SaleOrderAction1", "SaleSendAction1"});
        QWidget* vp = view->viewport();
        const QPoint from = IconCentre(view, "SaleOrderAction1");
        // A drag of 45,30 in two steps moves each selected icon by the same amount, e.g.
        // SaleQuotAction1 from 20,20 to 65,50.
        QTest::mousePress(vp, Qt::LeftButton, {}, from);
        QTest::mouseMove(vp, from + QPoint(20, 15));
        QTest::mouseMove(vp, from + QPoint(45, 30));
        QTest::mouseRelease(vp, Qt::LeftButton, {}, from + QPoint(45, 30));
        QCOMPARE(view->IconPos("SaleQuotAction1"), QPoint(65, 50));
        QCOMPARE(view->IconPos("SaleOrderAction1"), QPoint(185, 70));
        QCOMPARE(view->IconPos("SaleSendAction1"), QPoint(305, 90));
        QCOMPARE(view->IconPos("SlInvAction1"), QPoint(20, 300)); // not selected
        QCOMPARE(view->SelectedNames().size(), 3);
        // a drag never pushes an icon off the top-left edge; all keep the same offset
        view->MoveSelected(QPoint(-100, -80));
        QCOMPARE(view->IconPos("SaleQuotAction1"), QPoint(0, 0));
        QCOMPARE(view->IconPos("SaleOrderAction1"), QPoint(120, 20));
        // A further 5,5 gives the stored 5,5, 125,25 and 245,45 checked after closing.
        view->MoveSelected(QPoint(5, 5));
        // nothing is stored before closing
        QVERIFY(LoadDesktop(m_world->Db(), "wang").isEmpty());

        // Closing stores the layout and disconnects, so the database is reconnected before reading
        // it.
        m_main->close();
        QVERIFY(!Database->Connected());
        Database->SetConnected(true);
        const TDesktopLayout stored = LayoutOf(LoadDesktop(m_world->Db(), "wang"));
        // One CR LF per line: a line for every action, not only the desktop ones.
        QCOMPARE(LoadDesktop(m_world->Db(), "wang").count("\r\n"), TmainFrm::ActionNames().size());
        QCOMPARE(stored.Position("SaleQuotAction1"), QPoint(5, 5));
        QCOMPARE(stored.Position("SaleOrderAction1"), QPoint(125, 25));
        QCOMPARE(stored.Position("SaleSendAction1"), QPoint(245, 45));
        QCOMPARE(stored.Position("SlInvAction1"), QPoint(20, 300));
        // An icon the test never moved is stored where arranging put it.
        QCOMPARE(stored.Position("OutlayFindAction1"), outlayFind);
    }

    // 财务管理 shows the money documents and their reports, 销售管理 the others; the page shown
    // is highlighted and does not react to the mouse, the other one does.
    void financeAndSalesPages() {
        LogIn("wang", "w");
        TDesktopView* view = m_main->ListView1;
        const QStringList money = TmainFrm::FinanceActionNames();
        QCOMPARE(money, QStringList({"SlInvAction1", "SaleReceiptAction1", "ShldinAction1",
                                     "OutlayAction1", "ShldinListAction1", "ShldinBookAction1",
                                     "OutlayFindAction1"}));
        // The names whose icons are shown on the page currently displayed.
        const auto shown = [view] {
            QStringList out;
            for (const QString& name : view->Names()) {
                if (view->IconShown(name)) {
                    out << name;
                }
            }
            return out;
        };
        QStringList sales = TmainFrm::DesktopActionNames();
        for (const QString& name : money) {
            sales.removeAll(name);
        }
        // After login the sales page is displayed, with the finance icons hidden.
        QVERIFY(!m_main->FinancePage());
        QCOMPARE(shown(), sales);
        QVERIFY(m_main->imgSale1->ShowsHover() && !m_main->imgSale1->Swap());
        QVERIFY(!m_main->imgFinance1->ShowsHover() && m_main->imgFinance1->Swap());

        // A selected sales icon must be cleared when the finance page hides it.
        view->SelectNames({"SaleQuotAction1"});
        QTest::mouseClick(m_main->imgFinance1, Qt::LeftButton);
        QVERIFY(m_main->FinancePage());
        QCOMPARE(shown(), money);
        QVERIFY(view->SelectedNames().isEmpty()); // nothing hidden stays selected
        QVERIFY(m_main->imgFinance1->ShowsHover() && !m_main->imgFinance1->Swap());
        QVERIFY(!m_main->imgSale1->ShowsHover() && m_main->imgSale1->Swap());
        QTest::mouseClick(m_main->imgSale1, Qt::LeftButton);
        QVERIFY(!m_main->FinancePage());
        QCOMPARE(shown(), sales);
    }

    // Stored entries that are "0,0", have no comma or are missing put their icons at 10,10.
    void storedDefaultsStack() {
        // 0,0, a value without a comma, and an action with no entry at all (OutlayFindAction1) all
        // land on 10,10, and several icons may share that spot.
        m_world->Db().Execute("update operator set Menus=:Menus where LoginId='wang'",
                              {DBParam("Menus", "SaleQuotAction1=0,0\r\nSaleOrderAction1=15\r\n"
                                                "SaleSendAction1=40,50\r\n")});
        LogIn("wang", "w");
        TDesktopView* view = m_main->ListView1;
        QCOMPARE(view->IconPos("SaleQuotAction1"), QPoint(10, 10));
        QCOMPARE(view->IconPos("SaleOrderAction1"), QPoint(10, 10));
        QCOMPARE(view->IconPos("OutlayFindAction1"), QPoint(10, 10));
        QCOMPARE(view->IconPos("SaleSendAction1"), QPoint(40, 50));
    }

    void storedLayoutShownAndOtherEntriesKept() {
        // ClientAction1 and SalePlanAction1 have entries here but no desktop icons; their entries
        // must survive a close.
        m_world->Db().Execute("update operator set Menus=:Menus where LoginId='wang'",
                              {DBParam("Menus", "SaleSendAction1=300,120\r\nClientAction1=77,88\r\n"
                                                "SalePlanAction1=5,6\r\n")});
        LogIn("wang", "w");
        QCOMPARE(m_main->ListView1->IconPos("SaleSendAction1"), QPoint(300, 120));
        QCOMPARE(m_main->ListView1->IconPos("SaleQuotAction1"), QPoint(10, 10));
        m_main->close();
        Database->SetConnected(true);
        const TDesktopLayout stored = LayoutOf(LoadDesktop(m_world->Db(), "wang"));
        QCOMPARE(stored.Position("SaleSendAction1"), QPoint(300, 120));
        // not on the desktop: kept as read
        QCOMPARE(stored.Position("ClientAction1"), QPoint(77, 88));
        QCOMPARE(stored.Position("SalePlanAction1"), QPoint(5, 6));
    }

    void desktopMenu() {
        LogIn("wang", "w");
        TDesktopView* view = m_main->ListView1;
        view->SetIconPos("SaleQuotAction1", QPoint(30, 200));
        view->SetIconPos("SaleOrderAction1", QPoint(150, 40));
        view->SetIconPos("SaleSendAction1", QPoint(270, 90));
        TqzPopupMenu* menu = m_main->PopupMenu1;
        QAction* open = menu->findChild<QAction*>("miOpen1");
        QAction* top = menu->findChild<QAction*>("miAlignTop1");
        QAction* left = menu->findChild<QAction*>("miAlignLeft1");
        QAction* arrange = menu->findChild<QAction*>("miArrange1");
        QCOMPARE(MenuTexts(menu),
                 QStringList({"打开", "-", "顶对齐", "左对齐", "-", "重新排列我的桌面"}));

        view->SelectNames({"SaleSendAction1"});
        // Emitting aboutToShow runs the enabling logic without popping the menu up: one selected
        // icon enables Open and disables both alignments.
        emit menu->aboutToShow();
        QVERIFY(open->isEnabled());
        QVERIFY(!top->isEnabled());
        QVERIFY(!left->isEnabled());

        // the first selected icon (in icon order) gives the line
        view->SelectNames({"SaleSendAction1", "SaleOrderAction1", "SaleQuotAction1"});
        // With several icons selected, Open is off and aligning is on.
        emit menu->aboutToShow();
        QVERIFY(!open->isEnabled());
        QVERIFY(top->isEnabled());
        // SaleQuotAction1 comes first in icon order though it was selected last, so its y of 200
        // becomes the line.
        top->trigger();
        QCOMPARE(view->IconPos("SaleQuotAction1"), QPoint(30, 200));
        QCOMPARE(view->IconPos("SaleOrderAction1"), QPoint(150, 200));
        QCOMPARE(view->IconPos("SaleSendAction1"), QPoint(270, 200));
        // Left alignment takes the same icon's x of 30.
        left->trigger();
        QCOMPARE(view->IconPos("SaleOrderAction1"), QPoint(30, 200));
        QCOMPARE(view->IconPos("SaleSendAction1"), QPoint(30, 200));

        // arranging puts every icon on a place of its own on its page
        arrange->trigger();
        QStringList places;
        for (const QString& name : view->Names()) {
            places << QStringLiteral("%1:%2,%3")
                          .arg(TmainFrm::FinanceActionNames().contains(name))
                          .arg(view->IconPos(name).x())
                          .arg(view->IconPos(name).y());
        }
        // Duplicates are dropped, so the count matches only if every icon has its own place.
        places.removeDuplicates();
        QCOMPARE(places.size(), view->Names().size());
    }

    void doubleClickAndOpenRunTheAction() {
        LogIn("wang", "w");
        TOpeners openers;
        QStringList opened;
        openers.Add("SaleSendAction1", [&] { opened << "send"; });
        openers.Add("SaleDetailAction1", [&] { opened << "detail"; });
        TDesktopView* view = m_main->ListView1;
        // Placed at a known spot so the double click lands on its centre.
        view->SetIconPos("SaleSendAction1", QPoint(200, 150));
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                           IconCentre(view, "SaleSendAction1"));
        view->SelectNames({"SaleDetailAction1"});
        // Open runs the selected icon's opener, after the double click ran the other one.
        m_main->PopupMenu1->findChild<QAction*>("miOpen1")->trigger();
        QCOMPARE(opened, QStringList({"send", "detail"}));
    }

    // Reports and master lists are opened after the right check; bills check their own.
    void rightsBeforeOpening_data() {
        AddColumns<QString, bool, QString>({"name", "opens", "message"});
        // The text shown on refusal, with %1 filled by the right number given in each row.
        const QString denied = "\r\n对不起,您没有该功能的操作权限,请与管理员联系(%1).\t";
        AddRow("report with right", "SaleDetailAction1", true, "");
        AddRow("report without right", "ShldinBookAction1", false, denied.arg(29));
        // An action without a right number opens without any check.
        AddRow("report without a right number", "OutlayFindAction1", true, "");
        AddRow("master list without right", "ClientAction1", false, denied.arg(10));
        AddRow("bill: the window checks", "SaleOrderAction1", true, "");
        AddRow("operators", "miOperators1", false, denied.arg(100001));
        AddRow("company", "miCompany1", false, denied.arg(10000));
        AddRow("units", "miUnit1", false, denied.arg(62));
        // The upgrade item refuses every operator but sa, with its own message.
        AddRow("upgrade: super user only", "miDBUpgrade1", false,
               "\r\n只有系统用户(sa)才能执行此操作.\t");
        AddRow("own password: no right", "miChangePassword1", true, "");
        // The plan action neither opens anything nor shows anything for wang.
        AddRow("plan: nothing at all", "SalePlanAction1", false, "");
    }
    void rightsBeforeOpening() {
        QFETCH(QString, name);
        QFETCH(bool, opens);
        QFETCH(QString, message);
        LogIn("wang", "w");
        TPromptGuard prompt;
        TOpeners openers;
        bool opened = false;
        openers.Add(name, [&] { opened = true; });
        // Names starting with mi are menu items run through ExecuteItem; the rest are actions
        // triggered directly.
        if (name.startsWith("mi")) {
            m_main->ExecuteItem(name);
        } else {
            m_main->Action(name)->trigger();
        }
        QCOMPARE(opened, opens);
        QCOMPARE(prompt->Texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    void missingWindowSaysSo() {
        LogIn("sa", "");
        TPromptGuard prompt;
        const TOpener about = FindOpener("miAbout1");
        // An empty opener makes the item say that the function is not provided; the real opener is
        // put back before any check.
        RegisterOpener("miAbout1", {});
        m_main->ExecuteItem("miAbout1");
        RegisterOpener("miAbout1", about);
        QCOMPARE(prompt->Texts(), QStringList{"\r\n该功能尚未提供.\t"});
        // nothing at all for the text entry of the analysis menu
        auto* custom = m_main->findChild<QAction*>("miCustomAnalysis1");
        QVERIFY(custom);
        custom->trigger();
        // The count stays at 1, the message from above, so the custom analysis item showed
        // nothing.
        QCOMPARE(prompt->Entries().size(), 1);
    }

    void menus() {
        QStringList titles;
        for (const QAction* a : m_main->menuBar()->actions()) {
            titles << a->text();
        }
        QCOMPARE(titles, QStringList({"文件(&F)", "资料(&I)", "业务(&B)", "报表(&R)", "分析(&A)",
                                      "工具(&T)", "帮助(&H)"}));
        // Menus are found by their object names under the window.
        auto menu = [&](const char* name) { return m_main->findChild<QMenu*>(name); };
        QCOMPARE(MenuTexts(menu("mnuFile1")),
                 QStringList({"公司信息", "操作员及权限", "-", "选项", "初始化数据...",
                              "备份设置与恢复", "-", "重新登陆", "更改我的密码", "-", "退出系统"}));
        QCOMPARE(MenuTexts(menu("mnuInfo1")),
                 QStringList({"货品", "部门", "职员", "客户", "-", "包装单位设置", "-", "账户",
                              "其他应收项目设置", "费用项目设置"}));
        QCOMPARE(MenuTexts(menu("mnuBusiness1")),
                 QStringList({"销售报价", "销售订单", "销售发货", "销售发票", "-", "销售收款",
                              "其他应收", "费用开支"}));
        QCOMPARE(MenuTexts(menu("mnuReport1")),
                 QStringList({"报价明细表", "订单明细表", "订单汇总表", "发货明细表", "销售汇总",
                              "-", "应收款汇总表", "应收款对账单", "费用查询"}));
        QCOMPARE(MenuTexts(menu("mnuAnalysis1")),
                 QStringList({"销售利润汇总表", "-", "更多的分析可以定制..."}));
        QCOMPARE(MenuTexts(menu("mnuTools1")),
                 QStringList({"计事本", "计算器", "-", "设置工具...", "-"}));
        QCOMPARE(MenuTexts(menu("mnuHelp1")),
                 QStringList({"帮助文件", "每日一贴", "常见问题", "-", "自述文件", "最新功能", "-",
                              "澜拓官方网站", "给澜拓发电子邮件", "用户反馈表", "-", "关于..."}));
        // the upgrade item exists, hidden before a login; the plan functions are in no menu
        auto* upgrade = m_main->findChild<QAction*>("miDBUpgrade1");
        QVERIFY(upgrade && !upgrade->isVisible());
        // Every menu under the menu bar is searched, nested ones included.
        for (const QMenu* m : m_main->menuBar()->findChildren<QMenu*>()) {
            QVERIFY(!m->actions().contains(m_main->Action("SalePlanAction1")));
            QVERIFY(!m->actions().contains(m_main->Action("PlanDetailAction1")));
        }
    }

    // The help menu's pages as the build ships them beside the program: 帮助文件 opens the
    // guide (written from docs/GUIDE.md), whose pictures ship with it.
    void helpItemsOpenShippedPages_data() {
        AddColumns<QString, QString>({"item", "page"});
        QTest::addColumn<QString>("words"); // the page's own, and whether it shows pictures
        QTest::addColumn<bool>("pictures");
        AddRow("帮助文件", "miHelpFile1", "help/guide.html", "生成订单", true);
        AddRow("常见问题", "miFaq1", "help/faq.html", "常见问题", false);
    }
    void helpItemsOpenShippedPages() {
        QFETCH(QString, item);
        QFETCH(QString, page);
        QFETCH(QString, words);
        QFETCH(bool, pictures);
        // QZ_BIN_DIR must name the build folder; SetShippedDir points the window there and returns
        // the folder it replaced.
        const QString bin = qEnvironmentVariable("QZ_BIN_DIR");
        QVERIFY2(!bin.isEmpty(), "QZ_BIN_DIR names the build folder");
        const QString previousDir = SetShippedDir(bin);
        QList<QUrl> urls;
        // Records the URLs instead of opening them, reporting success.
        const TUrlOpener previous = SetUrlOpener([&urls](const QUrl& url) {
            urls << url;
            return true;
        });
        m_main->findChild<QAction*>(item)->trigger();
        // Both hooks are put back before the checks, because a failing check returns early.
        SetUrlOpener(previous);
        SetShippedDir(previousDir);
        QCOMPARE(urls.size(), 1);
        const QString path = urls.first().toLocalFile();
        QCOMPARE(QDir::cleanPath(path), QDir::cleanPath(QDir(bin).filePath(page)));
        QFile f(path);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
        const QString html = QString::fromUtf8(f.readAll());
        QVERIFY(html.contains("<main>"));
        QVERIFY(html.contains(words));
        QCOMPARE(html.contains("<img src="), pictures);
        // Each picture the page refers to is resolved beside the page and must exist and not be
        // empty.
        static const QRegularExpression img(QStringLiteral("<img src=\"([^\"]+)\""));
        for (auto m = img.globalMatch(html); m.hasNext();) {
            const QString picture = QFileInfo(path).dir().filePath(m.next().captured(1));
            QVERIFY2(QFileInfo(picture).size() > 0, qPrintable(picture));
        }
    }

    // "数据库升级..." is shown to the super user only.
    void upgradeItemForSuperUserOnly() {
        // Looked up before any login, then checked after each one.
        auto* upgrade = m_main->findChild<QAction*>("miDBUpgrade1");
        LogIn("sa", "");
        QVERIFY(upgrade->isVisible());
        // Index 6 of the visible file menu items: right after 备份设置与恢复 once sa is logged in.
        QCOMPARE(MenuTexts(m_main->findChild<QMenu*>("mnuFile1")).at(6), "数据库升级...");
        // Logging in as another operator hides the item again.
        LogIn("wang", "w");
        QVERIFY(!upgrade->isVisible());
    }

    void toolsMenuLinksAndPrograms() {
        LogIn("sa", "");
        // the user's entries follow the five fixed items, rebuilt after the settings window
        QStringList links{"公司网站"};
        // The builder adds the user's links after the fixed items each time the tools menu is
        // rebuilt.
        SetToolLinksBuilder([&](QMenu* menu) {
            for (const QString& l : links) {
                menu->addAction(l);
            }
        });
        TOpeners openers;
        // The settings opener stands in for the settings window and adds a link; running the item
        // rebuilds the menu, so the new entry appears.
        openers.Add("miToolsSetup1", [&] { links << "报价模板"; });
        m_main->ExecuteItem("miToolsSetup1");
        QCOMPARE(MenuTexts(m_main->mnuTools1), QStringList({"计事本", "计算器", "-", "设置工具...",
                                                            "-", "公司网站", "报价模板"}));
        // With no builder, a rebuild leaves only the five fixed items.
        SetToolLinksBuilder({});
        m_main->RebuildToolsMenu();
        QCOMPARE(MenuTexts(m_main->mnuTools1).size(), 5);

        // editors and calculators are looked for on PATH; none of them is started for real
        QTemporaryDir bin;
        // Empty executable scripts under the names the window searches for, so finding them starts
        // nothing real.
        for (const char* program : {"mousepad", "galculator"}) {
            QFile f(QDir(bin.path()).filePath(program));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\n");
            f.close();
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        const QByteArray oldPath = qgetenv("PATH");
        // PATH holds only the temporary folder, so these two are the programs found; it is set
        // back before the checks.
        qputenv("PATH", bin.path().toUtf8());
        TStarts starts;
        TPromptGuard prompt;
        m_main->findChild<QAction*>("miNotepad1")->trigger();
        m_main->findChild<QAction*>("miCalculator1")->trigger();
        // With both removed, the notepad falls back to xdg-open on a .txt file and the calculator
        // shows one message naming 计算器.
        QDir(bin.path()).remove("mousepad");
        QDir(bin.path()).remove("galculator");
        m_main->findChild<QAction*>("miNotepad1")->trigger();
        m_main->findChild<QAction*>("miCalculator1")->trigger();
        qputenv("PATH", oldPath);
        QCOMPARE(starts.Calls.size(), 3);
        QCOMPARE(starts.Calls[0], QStringList{QDir(bin.path()).filePath("mousepad")});
        QCOMPARE(starts.Calls[1], QStringList{QDir(bin.path()).filePath("galculator")});
        QCOMPARE(starts.Calls[2].first(), "xdg-open");
        QVERIFY(starts.Calls[2].at(1).endsWith(".txt"));
        QCOMPARE(prompt->Entries().size(), 1);
        QVERIFY(prompt->LastText().contains("计算器"));
    }

    // Logging in as another operator shows that operator's arrangement; a failed re-login
    // changes nothing. The outgoing operator's arrangement is stored.
    void relogin() {
        m_world->Db().Execute("update operator set Menus=:Menus where LoginId='li'",
                              {DBParam("Menus", "SaleQuotAction1=400,300\r\n")});
        LogIn("wang", "w");
        m_main->ListView1->SetIconPos("OutlayAction1", QPoint(222, 111));

        // A login dialog that reports failure leaves wang logged in with the icons as they were.
        m_main->ShowLoginDialog = [](TLoginFrm&) { return false; };
        m_main->findChild<QAction*>("miRelogin1")->trigger();
        QCOMPARE(Operator->LoginId, "wang");
        QCOMPARE(m_main->ListView1->IconPos("OutlayAction1"), QPoint(222, 111));

        // Switching to li stores wang's arrangement, the move to 222,111 included, and shows li's.
        m_main->ShowLoginDialog = Typing("li", "l");
        m_main->findChild<QAction*>("miRelogin1")->trigger();
        QCOMPARE(Operator->LoginId, "li");
        QCOMPARE(m_main->ListView1->IconPos("SaleQuotAction1"), QPoint(400, 300));
        // OutlayAction1 has no entry for li and so lands on 10,10.
        QCOMPARE(m_main->ListView1->IconPos("OutlayAction1"), QPoint(10, 10));
        QCOMPARE(LayoutOf(LoadDesktop(m_world->Db(), "wang")).Position("OutlayAction1"),
                 QPoint(222, 111));
        QVERIFY(m_main->lblOperator1->text().contains("li"));
    }

    // Closing: other windows first, then hidden, the layout stored, the feedback window when
    // asked for, the backup reminder, and the connection closed last.
    void closingSequence() {
        LogIn("wang", "w");
        KeyValue2->SetFeedbackPrompt(true);
        // QPointer becomes null when the other window is deleted, which the feedback step checks.
        QPointer<TWinFrm> other = new TWinFrm(m_main.get());
        other->show();
        TOpeners openers;
        QStringList steps;
        // Records the state when feedback opens: by then the main window is hidden, the other
        // window deleted and the layout stored.
        openers.Add("miFeedback1", [&] {
            steps << QStringLiteral("feedback visible=%1 other=%2 stored=%3")
                         .arg(m_main->isVisible())
                         .arg(!other.isNull())
                         .arg(!LoadDesktop(*Database, "wang").isEmpty());
        });
        // The AutoBackup opener stands in for the backup reminder, which runs after feedback.
        openers.Add("AutoBackup", [&] { steps << "backup"; });
        QVERIFY(m_main->close());
        QCOMPARE(steps, QStringList({"feedback visible=0 other=0 stored=1", "backup"}));
        QVERIFY(!Database->Connected());

        // without the feedback prompt only the backup reminder runs
        Database->SetConnected(true);
        KeyValue2->SetFeedbackPrompt(false);
        steps.clear();
        // A second window on the reconnected database; with the prompt off, closing runs only the
        // backup step.
        TmainFrm second;
        second.ShowLoginDialog = Typing("wang", "w");
        QVERIFY(second.Login(false));
        second.close();
        QCOMPARE(steps, QStringList{"backup"});
    }

    // A window that refuses to close (a bill window whose save question is answered with
    // Cancel) stops the program's exit: the main window stays and the database stays
    // connected.
    void refusedCloseStopsTheExit() {
        LogIn("wang", "w");
        // A window whose close can be refused by setting Refuse, as a bill window does when its
        // save question is cancelled.
        struct TRefusing : TWinFrm {
            bool Refuse = true;
            void closeEvent(QCloseEvent* event) override {
                if (Refuse) {
                    event->ignore();
                } else {
                    TWinFrm::closeEvent(event);
                }
            }
        };
        auto* refusing = new TRefusing;
        QPointer<TWinFrm> dirty = refusing;
        dirty->show();
        m_main->show();
        // close returns false while a child window ignores its close event.
        QVERIFY(!m_main->close());
        QVERIFY(m_main->isVisible());
        QVERIFY(dirty && dirty->isVisible());
        QVERIFY(Database->Connected());
        refusing->Refuse = false;
        QVERIFY(m_main->close());
        QVERIFY(dirty.isNull() || !dirty->isVisible());
        QVERIFY(!Database->Connected());
        // Reconnected so that cleanup finds the database connected.
        Database->SetConnected(true);
        // The window may already be deleted; deleting a null pointer does nothing.
        delete dirty.data();
    }

    // A picture file of the program's folder replaces the built-in one; one that cannot be
    // read is named with the reason, and the window comes up all the same.
    void brokenPictureFileIsReported() {
        // A file that is not an image, under a picture name the window reads from the program
        // folder.
        QFile broken(QDir(m_world->Home()).filePath("Z001B"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        broken.close();
        TPromptGuard prompt;
        // Building the window reports one prompt starting with the file name and a colon, and the
        // built-in hover picture is still there.
        TmainFrm other;
        QCOMPARE(prompt->Entries().size(), 1);
        QVERIFY(prompt->LastText().startsWith("Z001B:"));
        QVERIFY(!other.imgExit1->HoverPicture().isNull());
    }

    void startupActions_data() {
        AddColumns<QString, QString, bool, QStringList>({"loginId", "company", "tips", "shown"});
        // The company window opens for sa while the name has fewer than four characters: none, or
        // 澜拓商.
        AddRow("sa, no company", "sa", "", false, QStringList{"CompanyInfoFrm"});
        AddRow("sa, three characters", "sa", "澜拓商", true,
               QStringList({"CompanyInfoFrm", "tips"}));
        AddRow("sa, four characters", "sa", "澜拓商贸", false, QStringList());
        // li lacks right 10000 and so sees only the tips.
        AddRow("without right 10000", "li", "", true, QStringList{"tips"});
    }
    void startupActions() {
        QFETCH(QString, loginId);
        QFETCH(QString, company);
        QFETCH(bool, tips);
        QFETCH(QStringList, shown);
        Company->CompanyName = company;
        KeyValue2->SetDailyTipPrompt(tips);
        LogIn(loginId, loginId == "li" ? "l" : "");
        TModalScript modal;
        TOpeners openers;
        QStringList seen;
        openers.Add("miDailyTip1", [&] {
            // after the window is visible, never before
            QVERIFY(m_main->isVisible());
            seen << "tips";
        });
        // Every modal dialog that comes up is recorded by its object name and cancelled.
        modal.Then([&](QDialog& d) {
            seen << d.objectName();
            TModalScript::Press(d, "btnCancel1");
        });
        // The startup actions run after login on the shown window; seen must list exactly the
        // windows expected, in order.
        m_main->RunStartupActions();
        QCOMPARE(seen, shown);
    }
};

QZ_REGISTER_TEST(MainFrmTest)
#include "MainFrmTest.moc"
