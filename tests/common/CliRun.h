#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>

// What a run of a program gave: the exit code (-1: it crashed or did not end) and both
// outputs.
struct TCliRun {
    int ExitCode = -1;
    QString Out;
    QString Err;
};

// qzsale-cli beside the test programs (QZ_BIN_DIR, else the current folder).
QString CliPath();

// The started program's end, waited for at most waitMs; one that does not end is killed and
// says so in Err.
TCliRun FinishCli(QProcess& p, int waitMs);

// qzsale-cli run with the arguments.
TCliRun RunCliWith(const QStringList& args, int waitMs);
