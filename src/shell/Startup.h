#pragma once
#include "shell/ConnectLoop.h"

#include <QStringList>
#include <memory>

class TmainFrm;
class TSplashFrm;
class TDatabase;
class TRecordSet;

// The program's start, in order: process-wide objects, build text, splash, connection (with
// the connection dialog until it works or the user gives up), a new database's tables, the
// main window. Start() stops before the message loop so that tests can drive it.
class TStartup {
public:
    TStartup();
    ~TStartup(); // frees the process-wide objects in reverse order

    // Returns the main window, shown; nullptr when the program is to end quietly (connection
    // dialog cancelled, creation of the tables declined).
    TmainFrm* Start(const QStringList& arguments);

    // Replaces the modal connection dialog (tests play the user with it).
    TShowConfigDialog ShowConfigDialog;

private:
    bool EnsureSchema();
    std::unique_ptr<TDatabase> m_database;
    std::unique_ptr<TRecordSet> m_recordSet;
    std::unique_ptr<TSplashFrm> m_splash;
    std::unique_ptr<TmainFrm> m_mainFrm;
};

// The program's entry: builds the application object, starts, runs the message loop.
int RunProgram(int argc, char** argv);
