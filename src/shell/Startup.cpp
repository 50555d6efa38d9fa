/*
 * Drives one start of the program. It connects to the database, makes sure the tables exist, loads
 * settings and company, installs the error handler, builds the main window and runs the login. Any
 * failure ends Start with nullptr, after the splash or main window it made is released. RunProgram
 * repeats a fresh TStartup for as long as the login dialog asks for a restart. Each run executes
 * the message loop only when Start returned a window.
 */
#include "shell/Startup.h"

#include "admin/Company.h"
#include "admin/KeyValue2.h"
#include "admin/Operator.h"
#include "admin/PickListSet.h"
#include "admin/Settings.h"
#include "core/AppInfo.h"
#include "core/Common.h"
#include "core/Errors.h"
#include "core/Prompt.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "data/Schema.h"
#include "shell/Application.h"
#include "shell/ConnectLoop.h"
#include "shell/DBConfigFrm.h"
#include "shell/MainFrm.h"
#include "shell/SplashFrm.h"
#include "widgets/ErrorHandler.h"
#include "widgets/MessageBoxPrompt.h"
#include "widgets/ModalRunner.h"
#include "widgets/ShellHooks.h"

#include <QCoreApplication>

// Each member is built from its global in declaration order; the settings are then reset, so every
// restart begins from defaults before LoadShared reads them again.
TStartup::TStartup()
    : m_database(Database), m_recordSet(RecordSet), m_company(Company), m_keyValue2(KeyValue2),
      m_pickLists(PickLists), m_operator(Operator) {
    ResetSettings();
}

// The error hook is cleared first, so HandleError cannot be called while things are torn down. The
// windows go next, while the process-wide members (destroyed afterwards in reverse declaration
// order) still exist.
TStartup::~TStartup() {
    SetErrorHandler({});
    m_mainFrm.reset();
    m_splash.reset();
}

// A database with tables only gets the missing ones added; an empty one gets the full schema. Any
// EQzError is shown to the user and turns into false.
bool TStartup::EnsureSchema() {
    if (TSchema::HasTables(*m_database)) {
        try {
            TSchema::AddMissingTables(*m_database);
        } catch (const EQzError& e) {
            ShowInfo(QStringLiteral("创建数据表时失败,提示如下:\r\n%1").arg(e.Message()));
            return false;
        }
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

// EAbort means the user or code already gave up, so it returns false without a message; other
// EQzError failures are shown first.
bool TStartup::LoadShared() {
    try {
        LoadSettings(*m_keyValue2);
        m_company->LoadCompany();
    } catch (const EAbort&) {
        return false;
    } catch (const EQzError& e) {
        ShowInfo(QStringLiteral("读取系统设置时失败,提示如下:\r\n%1").arg(e.Message()));
        return false;
    }
    return true;
}

bool TStartup::EditConnection(QWidget* owner) {
    TDBConfigFrm dialog(ProgramDir(), owner);
    dialog.ShowAsSettings();
    // A test hook, when set, replaces the modal dialog; otherwise OK (Accepted) means the settings
    // were saved.
    return ShowConfigDialog ? ShowConfigDialog(dialog) : ExecModal(dialog) == QDialog::Accepted;
}

void TStartup::HandleError(const QString& message, const QString& className) {
    if (ConfirmYesNo(QStringLiteral("\r\n非常抱歉,系统遇到如下异常:\r\n\r\n") + message +
                     QStringLiteral("\r\n\r\n请参考相关异常说明,如果有必要点击\"是\"将此问题发送到"
                                    "我们的网站上!"))) {
        // An empty class name is reported as "EQzError". Nothing is reported when the user answers
        // no.
        ReportError(message, className.isEmpty() ? QStringLiteral("EQzError") : className);
    }
}

TmainFrm* TStartup::Start(const QStringList& arguments) {
    // Pending events are handled before the build text and the splash, so the application is ready
    // to paint.
    QCoreApplication::processEvents();
    ApplyBuildSuffix(ProgramDir());

    m_splash = std::make_unique<TSplashFrm>();
    m_splash->show();
    m_splash->ShowHint(QStringLiteral("正在连接数据库,请稍候..."));

    // A failed or abandoned connection ends the start without a message from here.
    if (!ConnectDatabase(*m_database, ProgramDir(), ShowConfigDialog)) {
        m_splash.reset();
        return nullptr;
    }
    m_splash->ShowHint(QStringLiteral("正在创建公共对象,请稍候..."));
    // Short-circuits: when EnsureSchema fails, the settings and company are never loaded.
    if (!EnsureSchema() || !LoadShared()) {
        m_splash.reset();
        return nullptr;
    }
    // the data module's error hook
    SetErrorHandler(
        [](const QString& message, const QString& className) { HandleError(message, className); });

    m_splash->ShowHint(QStringLiteral("正在创建主程序,请稍候..."));
    m_mainFrm = std::make_unique<TmainFrm>();
    // The test login hook is handed over before Login, which uses it; it also serves later
    // re-logins from the main window.
    m_mainFrm->ShowLoginDialog = ShowLoginDialog;
    // The splash is closed before the login dialog appears, so it does not cover it.
    m_splash.reset();

    bool loggedIn = false;
    try {
        // The program name is dropped from the arguments. m_restart is passed so the login dialog
        // can flag a restart after the connection settings are edited.
        loggedIn = m_mainFrm->Login(
            true, arguments.mid(1), [this](QWidget* owner) { return EditConnection(owner); },
            &m_restart);
    } catch (const EAbort&) {
    } catch (const EQzError& e) {
        ShowInfo(e.Message());
    }
    // Covers a refused login as well as an EAbort or an error thrown during it.
    if (!loggedIn) {
        m_mainFrm.reset();
        return nullptr;
    }
    // Maximised first, so the start-up actions run over the visible main window.
    m_mainFrm->showMaximized();
    m_mainFrm->RunStartupActions();
    return m_mainFrm.get();
}

int RunProgram(int argc, char** argv) {
    TQzApplication app(argc, argv);
    TMessageBoxPrompt prompts;
    SetPromptService(&prompts);
    int rc = 0;
    for (bool again = true; again;) {
        // new connection settings from the login dialog start everything again, on the new
        // database: connection, tables, settings, company, login
        TStartup startup;
        // Each pass builds a new TStartup, so the previous one's objects and windows are destroyed
        // before the next connection.
        if (startup.Start(app.arguments())) {
            // rc keeps the value of the last message loop that ran. For example, a run that exits
            // with 0 and asks for a restart, followed by a start that fails, still returns 0.
            rc = app.exec();
        }
        again = startup.RestartRequested();
    }
    // Hooks are cleared after the last TStartup is gone, and before the application object on the
    // stack is destroyed.
    SetErrorHandler({});
    SetPromptService(nullptr);
    return rc;
}
