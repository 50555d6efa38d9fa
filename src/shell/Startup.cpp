#include "shell/Startup.h"

#include "data/Database.h"
#include "data/RecordSet.h"
#include "data/Schema.h"
#include "shell/AppInfo.h"
#include "shell/Application.h"
#include "shell/Common.h"
#include "shell/ConnectLoop.h"
#include "shell/Errors.h"
#include "shell/MainFrm.h"
#include "shell/MessageBoxPrompt.h"
#include "shell/Prompt.h"
#include "shell/SplashFrm.h"

#include <QCoreApplication>

TStartup::TStartup() {
    m_database = std::make_unique<TDatabase>();
    Database = m_database.get();
    m_recordSet = std::make_unique<TRecordSet>();
    RecordSet = m_recordSet.get();
}

TStartup::~TStartup() {
    m_mainFrm.reset();
    m_splash.reset();
    RecordSet = nullptr;
    m_recordSet.reset();
    Database = nullptr;
    m_database.reset();
}

bool TStartup::EnsureSchema() {
    if (TSchema::HasTables(*m_database)) {
        return true;
    }
    // A new file is simply made ready; a server database is shared, so ask first.
    if (m_database->IsSqlServer() &&
        !ConfirmYesNo(QStringLiteral("数据库中没有数据表,是否现在创建?"))) {
        return false;
    }
    try {
        TSchema::Create(*m_database);
    } catch (const EQzError& e) {
        ShowInfo(QStringLiteral("创建数据表时失败,提示如下:\r\n%1").arg(e.Message()));
        return false;
    }
    return true;
}

TmainFrm* TStartup::Start(const QStringList& /*arguments*/) {
    QCoreApplication::processEvents();
    ApplyBuildSuffix(ProgramDir());

    m_splash = std::make_unique<TSplashFrm>();
    m_splash->show();
    m_splash->ShowHint(QStringLiteral("正在连接数据库,请稍候..."));

    if (!ConnectDatabase(*m_database, ProgramDir(), ShowConfigDialog)) {
        m_splash.reset();
        return nullptr;
    }
    m_splash->ShowHint(QStringLiteral("正在创建公共对象,请稍候..."));
    if (!EnsureSchema()) {
        m_splash.reset();
        return nullptr;
    }
    m_splash->ShowHint(QStringLiteral("正在创建主程序,请稍候..."));
    m_mainFrm = std::make_unique<TmainFrm>();
    m_splash.reset();
    m_mainFrm->showMaximized();
    return m_mainFrm.get();
}

int RunProgram(int argc, char** argv) {
    TQzApplication app(argc, argv);
    TMessageBoxPrompt prompts;
    SetPromptService(&prompts);
    int rc = 0;
    {
        TStartup startup;
        if (startup.Start(app.arguments())) {
            rc = app.exec();
        }
    }
    SetPromptService(nullptr);
    return rc;
}
