/*
 * Runs qzsale-cli as a child process and returns its exit code and UTF-8 decoded outputs, killing
 * it when it outlasts the wait.
 */
#include "CliRun.h"

#include <QDir>

QString CliPath() {
    const QString dir = qEnvironmentVariable("QZ_BIN_DIR");
    return QDir(dir.isEmpty() ? QStringLiteral(".") : dir).filePath(QStringLiteral("qzsale-cli"));
}

TCliRun FinishCli(QProcess& p, int waitMs) {
    TCliRun r;
    if (!p.waitForFinished(waitMs)) {
        r.Err = QStringLiteral("did not finish: ") + p.errorString();
        p.kill();
        // After the kill, waits without limit for the child to end; Out stays empty and ExitCode
        // stays -1.
        p.waitForFinished();
        return r;
    }
    // A crash gives -1 instead of whatever exit code QProcess holds.
    r.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.Out = QString::fromUtf8(p.readAllStandardOutput());
    r.Err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

TCliRun RunCliWith(const QStringList& args, int waitMs) {
    QProcess p;
    p.start(CliPath(), args);
    return FinishCli(p, waitMs);
}
