#include "shell/MainFrm.h"

#include "data/Database.h"
#include "shell/AppInfo.h"
#include "shell/Common.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>

TmainFrm::TmainFrm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("mainFrm"));
    setWindowTitle(ProductTitle() + QStringLiteral(" ") + Edition());
    resize(1024, 700);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlDesktop1"));
    auto* layout = new QVBoxLayout(central);
    auto* title = new QLabel(ProductTitle(), central);
    title->setObjectName(QStringLiteral("lblTitle1"));
    title->setAlignment(Qt::AlignCenter);
    QFont f = ProgramFont(28);
    f.setBold(true);
    title->setFont(f);
    auto* edition = new QLabel(Edition(), central);
    edition->setObjectName(QStringLiteral("lblVersion1"));
    edition->setAlignment(Qt::AlignCenter);
    layout->addStretch(1);
    layout->addWidget(title);
    layout->addWidget(edition);
    layout->addStretch(2);
    setCentralWidget(central);

    BuildMenus();

    m_dbLabel = new QLabel(this);
    m_dbLabel->setObjectName(QStringLiteral("lblDatabase1"));
    if (Database && Database->Connected()) {
        const QString kind = Database->IsSqlServer() ? QStringLiteral("PostgreSQL 数据库服务器")
                                                     : QStringLiteral("SQLite 数据库文件");
        m_dbLabel->setText(kind + QStringLiteral(": ") +
                           Database->ConnectionValue(QStringLiteral("Data Source")));
    }
    statusBar()->addPermanentWidget(m_dbLabel);
}

void TmainFrm::BuildMenus() {
    QMenu* sys = menuBar()->addMenu(QStringLiteral("系统(&S)"));
    sys->setObjectName(QStringLiteral("mnuSystem1"));
    QAction* exit = sys->addAction(QStringLiteral("退出(&X)"));
    exit->setObjectName(QStringLiteral("miExit1"));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QMenu* help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    help->setObjectName(QStringLiteral("mnuHelp1"));
    QAction* topics = help->addAction(QStringLiteral("帮助主题"));
    topics->setObjectName(QStringLiteral("miHelp1"));
    topics->setShortcut(QKeySequence(Qt::Key_F1));
    connect(topics, &QAction::triggered, this, [] { ShowHelpTopic(QStringLiteral("main")); });
}
