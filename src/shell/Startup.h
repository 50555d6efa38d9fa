#pragma once
#include "admin/ui/Login.h"
#include "core/Installed.h"
#include "shell/ConnectLoop.h"

#include <QStringList>
#include <memory>

class TmainFrm;
class TSplashFrm;
class TDatabase;
class TRecordSet;
class TCompany;
class TKeyValue2;
class TPickListSet;
class TOperator;

// The program's start, in order: process-wide objects, build text, splash, connection (with
// the connection dialog until it works or the user gives up), a new database's tables, the
// settings and the company, the error handler, the main window, the login, the window shown
// with its start-up actions. Start() stops before the message loop so that tests can drive it.
class TStartup {
public:
    TStartup();
    ~TStartup(); // frees the process-wide objects in reverse order

    // arguments: the whole command line, the program's name first (QApplication::arguments).
    // Returns the main window, shown; nullptr when the program is to end quietly (connection
    // dialog cancelled, creation of the tables declined, login failed or cancelled).
    TmainFrm* Start(const QStringList& arguments);
    // Start() ended because new connection settings were saved from the login dialog: the
    // program starts again from the beginning on the new database.
    bool RestartRequested() const { return m_restart; }

    // Replace the modal connection and login dialogs (tests play the user with them). The
    // login hook also serves the main window's "重新登陆".
    TShowConfigDialog ShowConfigDialog;
    TShowLoginDialog ShowLoginDialog;

    // The application-wide error handler: asks whether to report the error, then hands it to
    // the error report (ShellHooks.h).
    static void HandleError(const QString& message, const QString& className = QString());

private:
    bool EnsureSchema();
    // "连接设置..." of the login dialog: the connection dialog, saved on OK.
    bool EditConnection(QWidget* owner);
    bool m_restart = false;
    bool LoadShared();
    // the process-wide objects, made in this order and gone in the reverse one
    TInstalled<TDatabase> m_database;
    TInstalled<TRecordSet> m_recordSet;
    TInstalled<TCompany> m_company;
    TInstalled<TKeyValue2> m_keyValue2;
    TInstalled<TPickListSet> m_pickLists;
    TInstalled<TOperator> m_operator;
    std::unique_ptr<TSplashFrm> m_splash;
    std::unique_ptr<TmainFrm> m_mainFrm;
};

// The program's entry: builds the application object, starts, runs the message loop.
int RunProgram(int argc, char** argv);
