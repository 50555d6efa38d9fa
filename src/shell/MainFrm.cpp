/*
 * Builds and runs the main window: a painted header, two page tabs, a freely placed desktop of
 * bill and report icons above a fixed row of master-data icons, a footer with hints and the
 * operator, and the menus. Desktop icons and most menu items end in RunOpener by name, after
 * ExecuteAction or ExecuteItem checks the operator's right. Login builds the desktop from the
 * operator's stored TDesktopLayout, and ShowPage switches between the sales and finance icons.
 * Closing closes every other window, saves the layout, runs the feedback and backup openers, and
 * then closes the database.
 */
#include "shell/MainFrm.h"

#include "admin/Company.h"
#include "admin/KeyValue2.h"
#include "admin/Operator.h"
#include "core/AppInfo.h"
#include "core/Common.h"
#include "core/Errors.h"
#include "core/Prompt.h"
#include "data/BillNumber.h"
#include "data/Database.h"
#include "grid/ui/qzCtrls.h"
#include "shell/AboutFrm.h"
#include "shell/DesktopView.h"
#include "shell/Openers.h"
#include "widgets/BaseFrm.h"
#include "widgets/Named.h"
#include "widgets/Resources.h"
#include "widgets/ShellHooks.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QColor kNavy(0x1b, 0x2f, 0x4a);
const QColor kBlue(0x1f, 0x5f, 0x9e);
const QColor kSilver(0xc0, 0xc0, 0xc0);

// A strip painted with a vertical gradient, a line at its bottom and, optionally, a picture
// at its right end.
class TPaintedStrip : public QWidget {
public:
    TPaintedStrip(const QColor& top, const QColor& bottom, const QColor& line, const QString& art,
                  QWidget* parent)
        : QWidget(parent), m_top(top), m_bottom(bottom), m_line(line), m_art(art) {}

protected:
    // The art is drawn 520/64 of the strip's height wide and aligned to the right; for the
    // 64-pixel header that is 520 by 64. The cached pixmap is rebuilt only when that size changes.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, m_top);
        g.setColorAt(1, m_bottom);
        p.fillRect(rect(), g);
        if (!m_art.isEmpty()) {
            const QSize size(height() * 520 / 64, height());
            if (m_picture.deviceIndependentSize().toSize() != size) {
                m_picture = ProgramPicture(m_art, size, devicePixelRatioF());
            }
            p.drawPixmap(width() - size.width(), 0, m_picture);
        }
        p.setPen(m_line);
        // The line sits on the last pixel row, so it stays inside the widget.
        p.drawLine(0, height() - 1, width(), height() - 1);
    }

private:
    QColor m_top;
    QColor m_bottom;
    QColor m_line;
    QString m_art;
    QPixmap m_picture;
};

// The pixmap is the text's size plus 8 by 4 pixels of room. It is built at the device pixel ratio
// so it stays sharp on high-density screens.
QPixmap TitlePicture(const QString& text, const QColor& color, qreal dpr) {
    QFont font = ProgramFont(24);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    const QFontMetrics fm(font);
    const QSize size(fm.horizontalAdvance(text) + 8, fm.height() + 4);
    QPixmap pm(size * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font);
    // A translucent black copy two pixels down and to the right gives the coloured text a shadow.
    p.setPen(QColor(0, 0, 0, 110));
    p.drawText(QRect(QPoint(2, 2), size), Qt::AlignLeft | Qt::AlignVCenter, text);
    p.setPen(color);
    p.drawText(QRect(QPoint(0, 0), size), Qt::AlignLeft | Qt::AlignVCenter, text);
    return pm;
}

// Draws a page tab: the background picture at 128 by 32, an 18-pixel icon at 18,10, and bold text
// from x 42 across 80 pixels.
QPixmap TabPicture(const QString& background, const QString& text, const QString& icon,
                   const QColor& color, qreal dpr) {
    const QSize size(128, 32);
    QPixmap pm = ProgramPicture(background, size, dpr);
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.drawPixmap(18, 10, ProgramIcon(icon).pixmap(QSize(18, 18), dpr));
    QFont font = ProgramFont(14);
    font.setBold(true);
    p.setFont(font);
    p.setPen(color);
    p.drawText(QRect(42, 6, 80, 26), Qt::AlignLeft | Qt::AlignVCenter, text);
    return pm;
}

// A picture file of the program's folder that replaces a built-in one. None is fine; one
// that cannot be read says so (name, ":", reason) and the built-in picture stays.
void LoadPictureFile(const QString& name, QPixmap& picture) {
    // the data folder's own picture first, then one shipped with the program
    QString path = QDir(ProgramDir()).filePath(name);
    if (!QFileInfo::exists(path)) {
        path = ShippedFilePath(name);
    }
    if (!QFileInfo::exists(path)) {
        return;
    }
    QImageReader reader(path);
    const QImage image = reader.read();
    // On a read error the message is shown and the caller's picture stays as it was.
    if (image.isNull()) {
        Prompt().Message(TPromptKind::Information,
                         name + QStringLiteral(":") + reader.errorString());
        return;
    }
    picture = QPixmap::fromImage(image);
}

} // namespace

// ---------------------------------------------------------------- actions

const QList<TActionDef>& TmainFrm::ActionDefs() {
    using K = TActionKind;
    // A function-local static, built once on first use and shared by every caller. Each entry
    // gives name, caption, icon, hint, right and kind. Kind Nothing makes ExecuteAction ignore the
    // entry, and Bill skips the right check there.
    static const QList<TActionDef> defs = {
        {"ClientAction1", "客户", "client", "客户资料添加、修改、删除、打印等", 10, K::Master},
        {"WareAction1", "货品", "ware", "货品资料添加、修改、删除、打印等", 14, K::Master},
        {"EmployeeAction1", "职员", "employee", "职员资料添加、修改、删除、打印等", 11, K::Master},
        {"HouseAction1", "部门", "house", "仓库及店铺设置", 12, K::Master},
        {"BankAction1", "账户", "bank", "", 52, K::Master},
        {"SalePlanAction1", "销售计划", "saleplan", "", 0, K::Nothing},
        {"SaleQuotAction1", "销售报价", "salequot", "", 59, K::Bill},
        {"SaleOrderAction1", "销售订单", "saleorder", "", 54, K::Bill},
        {"SaleSendAction1", "销售发货", "salesend", "销售发货录入、查找、修改、打印等", 16,
         K::Bill},
        {"SlInvAction1", "销售发票", "slinv", "", 70, K::Bill},
        {"SaleReceiptAction1", "销售收款", "salereceipt", "收款单录入、查找、修改、打印等", 24,
         K::Bill},
        {"ShldinAction1", "其他应收", "shldin", "", 23, K::Bill},
        {"OutlayAction1", "费用开支", "outlay", "", 63, K::Bill},
        {"PlanDetailAction1", "计划进度表", "plandetail", "", 60, K::Report},
        {"QuotDetailAction1", "报价明细表", "quotdetail", "", 66, K::Report},
        {"OrderDetailAction1", "订单明细表", "orderdetail", "", 53, K::Report},
        {"OrderSumAction1", "订单汇总表", "ordersum", "", 53, K::Report},
        {"SaleDetailAction1", "发货明细表", "saledetail", "", 36, K::Report},
        {"ShldinListAction1", "应收款汇总表", "shldinlist", "", 29, K::Report},
        {"ShldinBookAction1", "应收款对账单", "shldinbook", "", 29, K::Report},
        {"OutlayFindAction1", "费用查询", "outlayfind", "", 0, K::Report},
        {"SaleSumAction1", "销售汇总", "salesum", "", 66, K::Report},
    };
    return defs;
}

// Every action name in definition order. This is the name list of m_layout, so a stored layout
// keeps a line for every action, not only for the desktop ones.
QStringList TmainFrm::ActionNames() {
    QStringList names;
    for (const TActionDef& d : ActionDefs()) {
        names << d.Name;
    }
    return names;
}

// The icons of the free desktop. ShowPage takes the finance page from FinanceActionNames, and the
// rest of this list forms the sales page.
QStringList TmainFrm::DesktopActionNames() {
    return {"SaleQuotAction1",    "SaleOrderAction1",  "SaleSendAction1",   "SlInvAction1",
            "SaleReceiptAction1", "ShldinAction1",     "OutlayAction1",     "QuotDetailAction1",
            "OrderDetailAction1", "OrderSumAction1",   "SaleDetailAction1", "SaleSumAction1",
            "ShldinListAction1",  "ShldinBookAction1", "OutlayFindAction1"};
}

QStringList TmainFrm::FinanceActionNames() {
    return {"SlInvAction1",      "SaleReceiptAction1", "ShldinAction1",    "OutlayAction1",
            "ShldinListAction1", "ShldinBookAction1",  "OutlayFindAction1"};
}

// The fixed row under the desktop, in ListView2.
QStringList TmainFrm::MasterActionNames() {
    return {"ClientAction1", "WareAction1", "EmployeeAction1", "HouseAction1", "BankAction1"};
}

// ---------------------------------------------------------------- creation

TmainFrm::TmainFrm(QWidget* parent) : QMainWindow(parent), m_layout(ActionNames()) {
    // Resources are set up before any ProgramPicture or ProgramIcon call below.
    InitResources();
    // The opener registry is filled once per process, however many main windows are created.
    static bool openersRegistered = false;
    if (!openersRegistered) {
        RegisterProgramOpeners();
        openersRegistered = true;
    }
    setObjectName(QStringLiteral("mainFrm"));
    setWindowTitle(QStringLiteral("%1 - %2").arg(ProductTitle(), Edition()));
    setWindowIcon(QIcon(ProgramPicture(QStringLiteral("logo"), QSize(64, 64))));
    setFont(ProgramFont(12));
    resize(1024, 700);

    // The actions come first, because the desktop panel and the menus look them up in m_actions by
    // name.
    BuildActions();
    auto* central = NewNamed<QWidget>("pnlMain1", this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildHeader(central);
    BuildNavigation(central);
    BuildDesktopPanel(central);
    BuildFooter(central);
    layout->addWidget(imgTop1);
    layout->addWidget(imgNav1);
    // Only the desktop panel stretches; the header, tabs and footer keep their fixed heights.
    layout->addWidget(pnlDesktop1, 1);
    layout->addWidget(imgBtm1);
    setCentralWidget(central);
    // The menus must exist before RebuildToolsMenu, which works on mnuTools1 and m_fixedToolItems.
    BuildMenus();
    LoadNavPictures();
    RebuildToolsMenu();
    // The window registers itself as the main form; the destructor clears that only if it is still
    // the one registered.
    TaFrm::SetMainForm(this);
}

TmainFrm::~TmainFrm() {
    if (TaFrm::MainForm() == this) {
        TaFrm::SetMainForm(nullptr);
    }
}

void TmainFrm::BuildActions() {
    for (const TActionDef& d : ActionDefs()) {
        auto* action = new QAction(ProgramIcon(d.Icon), d.Caption, this);
        action->setObjectName(d.Name);
        action->setStatusTip(d.Hint);
        action->setIconVisibleInMenu(true);
        const QString name = d.Name;
        // The name is captured by value, so each action runs its own entry through ExecuteAction.
        connect(action, &QAction::triggered, this, [this, name] { ExecuteAction(name); });
        m_actions.insert(d.Name, action);
    }
}

void TmainFrm::BuildHeader(QWidget* parent) {
    imgTop1 = new TPaintedStrip(QColor(0x24, 0x5f, 0x9c), kNavy, QColor(0x10, 0x1e, 0x30),
                                QStringLiteral("header"), parent);
    imgTop1->setObjectName(QStringLiteral("imgTop1"));
    imgTop1->setFixedHeight(64);
    const qreal dpr = devicePixelRatioF();

    imgLogo1 = NewNamed<QLabel>("imgLogo1", imgTop1);
    imgLogo1->setPixmap(ProgramPicture(QStringLiteral("logo"), QSize(44, 44), dpr));

    imgTitle1 = NewNamed<TqzImgBtn>("imgTitle1", imgTop1);
    // Normal and hover pictures of the title: white text, and a warm colour under the mouse.
    imgTitle1->SetPictures(TitlePicture(ProductTitle(), Qt::white, dpr),
                           TitlePicture(ProductTitle(), QColor(0xff, 0xd9, 0x8a), dpr));

    lblVersion1 = NewNamed<QLabel>("lblVersion1", Edition(), imgTop1);
    lblVersion1->setStyleSheet(QStringLiteral("color: #bcd3ea;"));
    lblVersion1->setFont(ProgramFont(12));

    imgExit1 = NewNamed<TqzImgBtn>("imgExit1", imgTop1);
    imgExit1->setCursor(Qt::PointingHandCursor);
    imgExit1->setToolTip(QStringLiteral("退出系统"));
    // The exit button goes through close and so through closeEvent, running the whole shutdown.
    connect(imgExit1, &TqzImgBtn::clicked, this, &QWidget::close);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addStretch(1);
    titles->addWidget(imgTitle1);
    titles->addWidget(lblVersion1);
    titles->addStretch(1);
    auto* row = new QHBoxLayout(imgTop1);
    row->setContentsMargins(16, 4, 16, 4);
    row->addWidget(imgLogo1);
    row->addSpacing(10);
    row->addLayout(titles);
    row->addStretch(1);
    row->addWidget(imgExit1, 0, Qt::AlignTop | Qt::AlignRight);
}

void TmainFrm::BuildNavigation(QWidget* parent) {
    imgNav1 = new TPaintedStrip(QColor(0xe8, 0xee, 0xf5), QColor(0xd6, 0xe0, 0xec),
                                QColor(0x9f, 0xb6, 0xcf), QString(), parent);
    imgNav1->setObjectName(QStringLiteral("imgNav1"));
    imgNav1->setFixedHeight(36);
    imgSale1 = NewNamed<TqzImgBtn>("imgSale1", imgNav1);
    imgSale1->setProperty("hint", QStringLiteral("销售管理:报价、订单、发货及其报表"));
    // the current page: highlighted from the first login on, no reaction to the mouse
    imgSale1->SetSwap(false);
    imgFinance1 = NewNamed<TqzImgBtn>("imgFinance1", imgNav1);
    imgFinance1->setProperty("hint", QStringLiteral("财务管理:应收款、收款、费用及发票"));
    auto* row = new QHBoxLayout(imgNav1);
    row->setContentsMargins(12, 4, 12, 0);
    row->setSpacing(2);
    row->addWidget(imgSale1, 0, Qt::AlignBottom);
    row->addWidget(imgFinance1, 0, Qt::AlignBottom);
    row->addStretch(1);
}

void TmainFrm::BuildDesktopPanel(QWidget* parent) {
    pnlDesktop1 = NewNamed<QWidget>("pnlDesktop1", parent);
    // The upper view uses free placement and the lower one flows in a row; only the upper one
    // offers a context menu.
    ListView1 = NewNamed<TDesktopView>("ListView1", true, pnlDesktop1);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    ListView2 = NewNamed<TDesktopView>("ListView2", false, pnlDesktop1);
    ListView2->setFixedHeight(74);
    QPalette pal = ListView2->palette();
    pal.setColor(QPalette::Base, QColor(0xf1, 0xf4, 0xf8));
    ListView2->setPalette(pal);
    // Every name here is defined in ActionDefs, so each value() lookup finds an action.
    for (const QString& name : MasterActionNames()) {
        const QAction* a = m_actions.value(name);
        ListView2->AddIcon(name, a->text(), a->icon(), a->statusTip());
    }
    auto* caption = NewNamed<QLabel>("lblMasterData1", QStringLiteral("  基础资料"), pnlDesktop1);
    caption->setFixedHeight(22);
    caption->setStyleSheet(
        QStringLiteral("QLabel { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 "
                       "#dfe7f1, stop:1 #d2dce8); color: #1b2f4a; font-weight: bold; "
                       "border-top: 1px solid #9fb6cf; border-bottom: 1px solid #c3d0de; }"));
    auto* layout = new QVBoxLayout(pnlDesktop1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ListView1, 1);
    layout->addWidget(caption);
    layout->addWidget(ListView2);

    // Both views take the same path: activation goes to ExecuteAction and hover text goes to the
    // footer.
    for (TDesktopView* view : {ListView1, ListView2}) {
        connect(view, &TDesktopView::iconActivated, this,
                [this](const QString& name) { ExecuteAction(name); });
        connect(view, &TDesktopView::hintChanged, this,
                [this](const QString& hint) { lblHint2->setText(hint); });
    }

    PopupMenu1 = NewNamed<TqzPopupMenu>("PopupMenu1", this);
    QAction* open = PopupMenu1->AddMenuItem(QStringLiteral("打开"), false, [this] {
        const QStringList selected = ListView1->SelectedNames();
        // Open acts on exactly one selected icon; the aboutToShow handler also disables it in
        // every other case.
        if (selected.size() == 1) {
            ExecuteAction(selected.first());
        }
    });
    open->setObjectName(QStringLiteral("miOpen1"));
    PopupMenu1->AddSeparator();
    QAction* top = PopupMenu1->AddMenuItem(QStringLiteral("顶对齐"), false,
                                           [this] { ListView1->AlignSelectedTops(); });
    top->setObjectName(QStringLiteral("miAlignTop1"));
    QAction* left = PopupMenu1->AddMenuItem(QStringLiteral("左对齐"), false,
                                            [this] { ListView1->AlignSelectedLefts(); });
    left->setObjectName(QStringLiteral("miAlignLeft1"));
    PopupMenu1->AddSeparator();
    QAction* arrange = PopupMenu1->AddMenuItem(QStringLiteral("重新排列我的桌面"), false,
                                               [this] { ArrangeDesktop(); });
    arrange->setObjectName(QStringLiteral("miArrange1"));
    // Enablement is worked out each time the menu opens: Open for exactly one selected icon, the
    // alignments for two or more.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this, open, top, left] {
        const int n = int(ListView1->SelectedNames().size());
        open->setEnabled(n == 1);
        top->setEnabled(n > 1);
        left->setEnabled(n > 1);
    });
    connect(ListView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ShowDesktopMenu(pos); });
}

void TmainFrm::BuildFooter(QWidget* parent) {
    imgBtm1 = NewNamed<TPaintedStrip>("imgBtm1", QColor(0x22, 0x3a, 0x5a), kNavy, kNavy, QString(),
                                      parent);
    imgBtm1->setFixedHeight(26);
    lblHint2 = NewNamed<QLabel>("lblHint2", imgBtm1);
    lblHint2->setStyleSheet(QStringLiteral("color: rgb(192, 192, 192);"));
    lblOperator1 = NewNamed<QLabel>("lblOperator1", imgBtm1);
    lblOperator1->setStyleSheet(QStringLiteral("color: #9fb6cf;"));
    auto* row = new QHBoxLayout(imgBtm1);
    row->setContentsMargins(12, 0, 12, 0);
    row->addWidget(lblHint2, 1);
    row->addWidget(lblOperator1);
}

QAction* TmainFrm::AddItem(QMenu* menu, const QString& name, const QString& caption,
                           const QString& icon) {
    QAction* item =
        icon.isEmpty() ? menu->addAction(caption) : menu->addAction(ProgramIcon(icon), caption);
    item->setObjectName(name);
    return item;
}

void TmainFrm::BuildMenus() {
    auto item = [this](QMenu* menu, const QString& name, const QString& caption,
                       const QString& icon, int right = 0) {
        QAction* a = AddItem(menu, name, caption, icon);
        // Items with a right are recorded in m_itemRights for ExecuteItem to check; a right of 0
        // means no check.
        if (right) {
            m_itemRights.insert(name, right);
        }
        connect(a, &QAction::triggered, this, [this, name] { ExecuteItem(name); });
        return a;
    };
    // The shared QAction is added, so the menu entry and the desktop icon run the same
    // ExecuteAction path.
    auto action = [this](QMenu* menu, const QString& name) { menu->addAction(m_actions[name]); };

    QMenu* file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    file->setObjectName(QStringLiteral("mnuFile1"));
    item(file, "miCompany1", "公司信息", "company", 10000);
    item(file, "miOperators1", "操作员及权限", "operators", 100001);
    file->addSeparator();
    item(file, "miOptions1", "选项", "options", 8);
    item(file, "miClearData1", "初始化数据...", "cleardata", 9);
    item(file, "miBackup1", "备份设置与恢复", "backup", 10005);
    // shown to the super user only (after his login)
    item(file, "miDBUpgrade1", "数据库升级...", QStringLiteral("options"))->setVisible(false);
    file->addSeparator();
    // Relogin and Exit bypass ExecuteItem: they are wired directly and need neither a right nor an
    // opener.
    QAction* relogin = AddItem(file, "miRelogin1", "重新登陆", "relogin");
    connect(relogin, &QAction::triggered, this, [this] { Relogin(); });
    item(file, "miChangePassword1", "更改我的密码", "password");
    file->addSeparator();
    QAction* exit = AddItem(file, "miExit1", "退出系统", "exit");
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QMenu* info = menuBar()->addMenu(QStringLiteral("资料(&I)"));
    info->setObjectName(QStringLiteral("mnuInfo1"));
    for (const char* name : {"WareAction1", "HouseAction1", "EmployeeAction1", "ClientAction1"}) {
        action(info, name);
    }
    info->addSeparator();
    item(info, "miUnit1", "包装单位设置", "unit", 62);
    info->addSeparator();
    action(info, "BankAction1");
    item(info, "miShldinItem1", "其他应收项目设置", "items", 61);
    item(info, "miOutlayItem1", "费用项目设置", "items", 61);

    // the plan functions are not offered: their items are left out of both menus
    QMenu* business = menuBar()->addMenu(QStringLiteral("业务(&B)"));
    business->setObjectName(QStringLiteral("mnuBusiness1"));
    for (const char* name :
         {"SaleQuotAction1", "SaleOrderAction1", "SaleSendAction1", "SlInvAction1"}) {
        action(business, name);
    }
    business->addSeparator();
    for (const char* name : {"SaleReceiptAction1", "ShldinAction1", "OutlayAction1"}) {
        action(business, name);
    }

    QMenu* reports = menuBar()->addMenu(QStringLiteral("报表(&R)"));
    reports->setObjectName(QStringLiteral("mnuReport1"));
    for (const char* name : {"QuotDetailAction1", "OrderDetailAction1", "OrderSumAction1",
                             "SaleDetailAction1", "SaleSumAction1"}) {
        action(reports, name);
    }
    reports->addSeparator();
    for (const char* name : {"ShldinListAction1", "ShldinBookAction1", "OutlayFindAction1"}) {
        action(reports, name);
    }

    QMenu* analysis = menuBar()->addMenu(QStringLiteral("分析(&A)"));
    analysis->setObjectName(QStringLiteral("mnuAnalysis1"));
    item(analysis, "miProfit1", "销售利润汇总表", "profit", 66);
    analysis->addSeparator();
    AddItem(analysis, "miCustomAnalysis1", "更多的分析可以定制...");

    mnuTools1 = menuBar()->addMenu(QStringLiteral("工具(&T)"));
    mnuTools1->setObjectName(QStringLiteral("mnuTools1"));
    QAction* notepad = AddItem(mnuTools1, "miNotepad1", "计事本", "notepad");
    connect(notepad, &QAction::triggered, this, [this] { StartNotepad(); });
    QAction* calculator = AddItem(mnuTools1, "miCalculator1", "计算器", "calculator");
    connect(calculator, &QAction::triggered, this, [this] { StartCalculator(); });
    mnuTools1->addSeparator();
    item(mnuTools1, "miToolsSetup1", "设置工具...", "tools", 10007);
    mnuTools1->addSeparator();
    // Everything up to this point is fixed. RebuildToolsMenu removes and re-adds only the entries
    // after this count.
    m_fixedToolItems = int(mnuTools1->actions().size());

    QMenu* help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    help->setObjectName(QStringLiteral("mnuHelp1"));
    QAction* helpFile = AddItem(help, "miHelpFile1", "帮助文件", "help");
    // F1 opens the guide from anywhere in the window.
    helpFile->setShortcut(QKeySequence(Qt::Key_F1));
    connect(helpFile, &QAction::triggered, this, [] { ShowHelpTopic(QStringLiteral("guide")); });
    item(help, "miDailyTip1", "每日一贴", "tips");
    QAction* faq = AddItem(help, "miFaq1", "常见问题");
    connect(faq, &QAction::triggered, this, [] { ShowHelpTopic(QStringLiteral("faq")); });
    help->addSeparator();
    QAction* readme = AddItem(help, "miReadme1", "自述文件", "document");
    connect(readme, &QAction::triggered, this,
            [this] { OpenProgramFile(QStringLiteral("readme.txt")); });
    QAction* whatsNew = AddItem(help, "miWhatsNew1", "最新功能");
    connect(whatsNew, &QAction::triggered, this,
            [this] { OpenProgramFile(QStringLiteral("whatsnew.txt")); });
    help->addSeparator();
    QAction* web = AddItem(help, "miWebSite1", "澜拓官方网站", "web");
    connect(web, &QAction::triggered, this, [] { OpenUrl(QUrl(kVendorWebSite)); });
    QAction* mail = AddItem(help, "miEmail1", "给澜拓发电子邮件", "mail");
    connect(mail, &QAction::triggered, this,
            [] { OpenUrl(QUrl(QStringLiteral("mailto:") + kVendorSalesMail)); });
    item(help, "miFeedback1", "用户反馈表", "feedback");
    help->addSeparator();
    item(help, "miAbout1", "关于...", "about");
}

void TmainFrm::LoadNavPictures() {
    const qreal dpr = devicePixelRatioF();
    const QColor dark(0x1b, 0x2f, 0x4a);
    const QColor grey(0x44, 0x55, 0x6a);
    // For each page three pictures are built: index 0 normal, 1 hover, 2 current. Page 0 is sales
    // and page 1 is finance.
    const QString names[2] = {QStringLiteral("销售管理"), QStringLiteral("财务管理")};
    const QString icons[2] = {QStringLiteral("salesend"), QStringLiteral("salereceipt")};
    for (int page = 0; page < 2; ++page) {
        m_tabs[page][0] = TabPicture(QStringLiteral("tab"), names[page], icons[page], grey, dpr);
        m_tabs[page][1] =
            TabPicture(QStringLiteral("tab_hover"), names[page], icons[page], dark, dpr);
        m_tabs[page][2] =
            TabPicture(QStringLiteral("tab_active"), names[page], icons[page], dark, dpr);
    }
    // Picture files may replace the sales tab's normal and current pictures; its hover picture is
    // then made the same as its current one.
    LoadPictureFile(QStringLiteral("Z005A"), m_tabs[0][0]);
    LoadPictureFile(QStringLiteral("Z005B"), m_tabs[0][2]);
    m_tabs[0][1] = m_tabs[0][2];
    // Until ShowPage runs, the sales tab shows its current picture under the mouse and the finance
    // tab its hover picture.
    imgSale1->SetPictures(m_tabs[0][0], m_tabs[0][2]);
    imgFinance1->SetPictures(m_tabs[1][0], m_tabs[1][1]);
    for (TqzImgBtn* tab : {imgSale1, imgFinance1}) {
        // only a page that is not shown reacts to the mouse
        connect(tab, &TqzImgBtn::mouseEnter, this, [this, tab] {
            // Swap is true only for the page not shown, so the current tab neither hints nor
            // switches.
            if (tab->Swap()) {
                lblHint2->setText(tab->property("hint").toString());
            }
        });
        connect(tab, &TqzImgBtn::mouseLeave, this, [this, tab] {
            if (tab->Swap()) {
                lblHint2->clear();
            }
        });
        connect(tab, &TqzImgBtn::clicked, this, [this, tab] {
            // Clicks made before the first desktop is built are ignored.
            if (m_desktopBuilt && tab->Swap()) {
                ShowPage(tab == imgFinance1);
            }
        });
    }

    QPixmap exitNormal = ProgramPicture(QStringLiteral("exit"), QSize(28, 28), dpr);
    QPixmap exitHot = ProgramPicture(QStringLiteral("exit_hover"), QSize(28, 28), dpr);
    // The exit pictures can be replaced by files in the same way.
    LoadPictureFile(QStringLiteral("Z001A"), exitNormal);
    LoadPictureFile(QStringLiteral("Z001B"), exitHot);
    imgExit1->SetPictures(exitNormal, exitHot);
}

// ---------------------------------------------------------------- commands

void TmainFrm::ExecuteAction(const QString& name) {
    const TActionDef* def = nullptr;
    // A linear lookup. An unknown name, or an entry of kind Nothing, does nothing.
    for (const TActionDef& d : ActionDefs()) {
        if (d.Name == name) {
            def = &d;
        }
    }
    if (!def || def->Kind == TActionKind::Nothing) {
        return;
    }
    try {
        // Bills skip the right check here. Masters and reports with a right need a logged-in
        // operator and must pass CheckRight.
        if (def->Kind != TActionKind::Bill && def->Right > 0) {
            if (!Operator) {
                return;
            }
            Operator->CheckRight(def->Right);
        }
        // EAbort, from CheckRight or from the opener, ends the command silently; other exceptions
        // go to the caller.
        RunOpener(name, this);
    } catch (const EAbort&) {
    }
}

void TmainFrm::ExecuteItem(const QString& name) {
    try {
        // The database upgrade needs the super user rather than a numbered right.
        if (name == QLatin1String("miDBUpgrade1")) {
            if (!Operator) {
                return;
            }
            Operator->RequireSuperUser();
        } else if (const int right = m_itemRights.value(name)) {
            if (!Operator) {
                return;
            }
            Operator->CheckRight(right);
        }
        RunOpener(name, this);
    } catch (const EAbort&) {
    }
    // After the tools setup, finished or aborted, the tool links are rebuilt so the menu matches
    // the new setup.
    if (name == QLatin1String("miToolsSetup1")) {
        RebuildToolsMenu();
    }
}

void TmainFrm::RebuildToolsMenu() {
    const QList<QAction*> items = mnuTools1->actions();
    // Only the entries after the fixed ones are removed. They are deleted only when owned by the
    // menu or the window, so actions owned elsewhere survive.
    for (int i = m_fixedToolItems; i < items.size(); ++i) {
        mnuTools1->removeAction(items[i]);
        if (items[i]->parent() == mnuTools1 || items[i]->parent() == this) {
            items[i]->deleteLater();
        }
    }
    AddToolLinks(mnuTools1);
}

void TmainFrm::StartNotepad() {
    const QString editor =
        FindProgram({"gedit", "mousepad", "kwrite", "xed", "pluma", "gnome-text-editor"});
    if (!editor.isEmpty()) {
        // An editor found on the list is started with no file; if it fails to start, no other
        // editor is tried.
        if (!StartProgram(editor)) {
            ShowInfo(QStringLiteral("无法启动记事本程序 %1.").arg(editor));
        }
        return;
    }
    // no editor known by name: the desktop's own choice for a notes file
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dir);
    const QString notes = QDir(dir).filePath(QStringLiteral("记事本.txt"));
    // An empty notes file is created once, so xdg-open has a file to open.
    if (!QFileInfo::exists(notes)) {
        QFile f(notes);
        f.open(QIODevice::WriteOnly);
    }
    if (!StartProgram(QStringLiteral("xdg-open"), {notes})) {
        ShowInfo(QStringLiteral("没有找到记事本程序,请安装 gedit 或 mousepad 等文本编辑器."));
    }
}

void TmainFrm::StartCalculator() {
    const QString calculator =
        FindProgram({"gnome-calculator", "kcalc", "galculator", "mate-calc"});
    if (calculator.isEmpty()) {
        ShowInfo(
            QStringLiteral("没有找到计算器程序,请安装 gnome-calculator 或 galculator 等计算器."));
        return;
    }
    if (!StartProgram(calculator)) {
        ShowInfo(QStringLiteral("无法启动计算器程序 %1.").arg(calculator));
    }
}

void TmainFrm::OpenProgramFile(const QString& fileName) {
    // The program's shipped folder is tried first, then its help subfolder. The message names the
    // last path tried.
    QString path = ShippedFilePath(fileName);
    if (!QFileInfo::exists(path)) {
        path = ShippedFilePath(QStringLiteral("help/") + fileName);
    }
    if (!QFileInfo::exists(path)) {
        ShowInfo(QStringLiteral("找不到文件 %1.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    OpenUrl(QUrl::fromLocalFile(path));
}

// ---------------------------------------------------------------- login and desktop

bool TmainFrm::Login(bool allowCommandLine, const QStringList& arguments,
                     const TConnectSettings& connect, bool* reconnect) {
    // The free function ::Login does the login; the desktop is built only after it succeeds.
    if (!::Login(allowCommandLine, arguments, ShowLoginDialog, connect, reconnect)) {
        return false;
    }
    BuildDesktop();
    return true;
}

void TmainFrm::Relogin() {
    // the outgoing operator's arrangement is kept, not thrown away
    QString previous;
    QString previousLayout;
    // The outgoing layout is taken before the login replaces Operator. It is saved under the old
    // id only after a new login succeeds, so a cancelled login saves nothing and keeps the current
    // desktop.
    if (m_desktopBuilt && Operator) {
        RecordPositions();
        previous = Operator->LoginId;
        previousLayout = m_layout.Text();
    }
    if (!::Login(false, {}, ShowLoginDialog)) {
        return;
    }
    if (!previous.isEmpty()) {
        SaveLayout(previous, previousLayout);
    }
    BuildDesktop();
}

void TmainFrm::BuildDesktop() {
    // Without an operator or a database there is nothing to build, and m_desktopBuilt keeps its
    // value.
    if (!Operator || !Database) {
        return;
    }
    const QString stored = LoadDesktop(*Database, Operator->LoginId);
    // This operator's stored text replaces the positions of the previous one; a missing line gives
    // the default position.
    m_layout.Parse(stored);
    ListView1->Clear();
    for (const QString& name : DesktopActionNames()) {
        const QAction* a = m_actions.value(name);
        ListView1->AddIcon(name, a->text(), a->icon(), a->statusTip());
    }
    // A layout pass runs first, so every icon has a place before positions are set.
    ListView1->doItemsLayout();
    if (stored.trimmed().isEmpty()) {
        // an operator who has never arranged the desktop gets the tidy arrangement, not every
        // icon stacked at 10,10; closing stores it as his layout
        ArrangeDesktop();
    } else {
        for (const QString& name : DesktopActionNames()) {
            // Each desktop icon takes its stored or default position; m_layout holds every action
            // name, so none is missing.
            ListView1->SetIconPos(name, m_layout.Position(name));
        }
    }
    // The page shown before a relogin stays shown.
    ShowPage(m_financePage);
    if (QAction* upgrade = findChild<QAction*>(QStringLiteral("miDBUpgrade1"))) {
        // The upgrade item is shown or hidden again at every login, so it follows the current
        // operator.
        upgrade->setVisible(Operator->IsSuperUser());
    }
    m_desktopBuilt = true;
    // no hint of the previous operator's desktop stays behind
    lblHint2->clear();
    UpdateOperatorLabel();
}

void TmainFrm::ShowPage(bool finance) {
    m_financePage = finance;
    const QStringList money = FinanceActionNames();
    QStringList shown;
    for (const QString& name : DesktopActionNames()) {
        // When finance is true this keeps the finance icons; when it is false it keeps all the
        // others.
        if (money.contains(name) == finance) {
            shown << name;
        }
    }
    ListView1->ShowOnly(shown);
    TqzImgBtn* tabs[2] = {imgSale1, imgFinance1};
    for (int page = 0; page < 2; ++page) {
        // Page 1 is finance, so a tab is current when its index matches the flag. The current tab
        // gets its current picture, ignores the mouse and stays highlighted; the other gets its
        // hover picture and reacts.
        const bool current = (page == 1) == finance;
        tabs[page]->SetPictures(m_tabs[page][0], m_tabs[page][current ? 2 : 1]);
        tabs[page]->SetSwap(!current);
        tabs[page]->ShowHover(current);
    }
    lblHint2->clear();
}

void TmainFrm::UpdateOperatorLabel() {
    QString text;
    if (Operator && !Operator->LoginId.isEmpty()) {
        text = QStringLiteral("操作员: %1").arg(Operator->LoginId);
        // The name is added only when it says more than the login id.
        if (!Operator->Name.isEmpty() && Operator->Name != Operator->LoginId) {
            text += QStringLiteral(" (%1)").arg(Operator->Name);
        }
    }
    if (Company && !Company->CompanyName.isEmpty()) {
        text += QStringLiteral("    %1").arg(Company->CompanyName);
    }
    if (Database && Database->Connected()) {
        text += QStringLiteral("    数据库: %1")
                    .arg(Database->IsSqlServer() ? QStringLiteral("PostgreSQL")
                                                 : QStringLiteral("SQLite"));
    }
    lblOperator1->setText(text);
}

void TmainFrm::RecordPositions() {
    // Only the view's icons are recorded; other action names keep their parsed values.
    for (const QString& name : ListView1->Names()) {
        m_layout.SetPosition(name, ListView1->IconPos(name));
    }
}

void TmainFrm::SaveLayout(const QString& loginId, const QString& text) {
    if (!Database) {
        return;
    }
    // A failed save is shown but never stops the caller; EAbort passes silently.
    try {
        SaveDesktop(*Database, loginId, text);
    } catch (const EAbort&) {
    } catch (const EQzError& e) {
        ShowInfo(e.Message());
    }
}

void TmainFrm::ShowDesktopMenu(const QPoint& pos) {
    // a right click on an icon outside the selection selects that icon first
    const QModelIndex index = ListView1->indexAt(pos);
    if (index.isValid() && !ListView1->selectionModel()->isSelected(index)) {
        ListView1->SelectNames({TDesktopView::NameOf(index)});
    }
    // pos is in viewport coordinates and is mapped to the screen for the popup.
    PopupMenu1->popup(ListView1->viewport()->mapToGlobal(pos));
}

void TmainFrm::ArrangeDesktop() {
    // per page: the bills on the first row, their reports below
    const QList<QList<QStringList>> pages = {
        {{"SaleQuotAction1", "SaleOrderAction1", "SaleSendAction1"},
         {"QuotDetailAction1", "OrderDetailAction1", "OrderSumAction1", "SaleDetailAction1",
          "SaleSumAction1"}},
        {{"SlInvAction1", "SaleReceiptAction1", "ShldinAction1", "OutlayAction1"},
         {"ShldinListAction1", "ShldinBookAction1", "OutlayFindAction1"}}};
    // Icons sit on cells of the grid size plus gaps of 16 across and 24 down, starting at 24,20.
    // With the 92 by 70 grid, the third icon of the second row goes to 24 + 2 * 108 = 240 and 20 +
    // 94 = 114. Both pages use the same places because only one page is shown at a time.
    const QSize cell = ListView1->gridSize();
    for (const QList<QStringList>& rows : pages) {
        for (int r = 0; r < rows.size(); ++r) {
            for (int c = 0; c < rows[r].size(); ++c) {
                ListView1->SetIconPos(rows[r][c], QPoint(24 + c * (cell.width() + 16),
                                                         20 + r * (cell.height() + 24)));
            }
        }
    }
    ListView1->viewport()->update();
}

void TmainFrm::RunStartupActions() {
    if (!isVisible()) {
        // The window is maximized only if nothing has shown it yet.
        showMaximized();
    }
    // the window is painted before anything is asked
    QApplication::processEvents();
    // This is the same right the company item is registered with. An unset company opens that item
    // once at start, and the footer then shows the new name.
    if (Operator && Operator->HasRight(10000) && Company && !Company->IsCompanySet()) {
        ExecuteItem(QStringLiteral("miCompany1"));
        UpdateOperatorLabel();
    }
    // The daily tip opens only when its prompt is on and an opener is registered for it.
    if (KeyValue2 && KeyValue2->DailyTipPrompt()) {
        RunOpenerIfAny(QStringLiteral("miDailyTip1"), this);
    }
}

// ---------------------------------------------------------------- closing

void TmainFrm::closeEvent(QCloseEvent* event) {
    // m_closing keeps the shutdown from running twice; a later close is simply accepted.
    if (!m_closing) {
        // 1. every other window first; a bill window whose save question is answered with
        // Cancel (or whose save fails) stays open, and then so does the program, so that no
        // window is ever left on a closed database
        if (!CloseOtherWindows()) {
            event->ignore();
            return;
        }
        m_closing = true;
        Shutdown();
    }
    event->accept();
}

bool TmainFrm::CloseOtherWindows() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // The first visible window that refuses to close stops the loop at once; windows already
        // closed stay closed.
        if (w != this && w->isVisible() && !w->close()) {
            return false;
        }
    }
    // Pending events of the closed windows are handled before the shutdown goes on.
    QApplication::processEvents();
    return true;
}

void TmainFrm::Shutdown() {
    // 2.
    hide();
    // a database that went away is told once, with what the closing could not do, instead of
    // a failed statement for each step
    if (Database) {
        try {
            // A trivial query probes the connection. Only an unavailable database ends the
            // shutdown early; any other error is ignored and the steps go on.
            Database->ScalarValue(QStringLiteral("select 1"));
        } catch (const EDatabaseUnavailable& e) {
            ShowInfo(
                QStringLiteral("与数据库的连接已断开, 重新连接也没有成功: 桌面图标的位置没有保存, "
                               "自动备份没有执行. 数据库恢复正常后请手动备份一次.\r\n") +
                e.Message().section(QStringLiteral("\r\n"), -1));
            // The database is closed here and the remaining steps are skipped.
            Database->Close();
            return;
        } catch (const EQzError&) {
        }
    }
    // 3. the operator's arrangement
    if (m_desktopBuilt && Operator && !Operator->LoginId.isEmpty()) {
        // Positions are read from the view just before saving, so moves made since login are kept.
        RecordPositions();
        SaveLayout(Operator->LoginId, m_layout.Text());
    }
    // 4., 5. feedback and the backup reminder: nothing may stop the closing
    try {
        // The feedback form is offered only with a live database and the prompt switched on.
        if (KeyValue2 && Database && Database->Connected() && KeyValue2->FeedbackPrompt()) {
            RunOpenerIfAny(QStringLiteral("miFeedback1"), this);
        }
        RunOpenerIfAny(QStringLiteral("AutoBackup"), this);
    } catch (const EAbort&) {
    } catch (const EQzError& e) {
        ShowInfo(e.Message());
    }
    // 6.
    if (Database) {
        // Closing the database is the last step, after every opener that might still use it.
        Database->Close();
    }
}
