/*
 * Keeps process-wide hooks that the shell calls by name or at fixed points: a map of openers by
 * name, and single functions for the error report, the tools-menu links and starting programs.
 * Each is a function-local static that stays empty until something installs it. Every caller
 * checks for an empty hook and falls back to a message, to nothing, or to QProcess.
 */
#include "widgets/ShellHooks.h"

#include "core/Common.h"

#include <QHash>
#include <QProcess>
#include <QStandardPaths>

namespace {

QHash<QString, TOpener>& Openers() {
    static QHash<QString, TOpener> openers;
    return openers;
}

TErrorReporter& Reporter() {
    static TErrorReporter reporter;
    return reporter;
}

TToolLinksBuilder& LinksBuilder() {
    static TToolLinksBuilder builder;
    return builder;
}

TProgramStarter& Starter() {
    static TProgramStarter starter;
    return starter;
}

} // namespace

void RegisterOpener(const QString& name, TOpener opener) {
    if (opener) {
        // Registering a name again replaces its opener.
        Openers().insert(name, std::move(opener));
    } else {
        Openers().remove(name);
    }
}

bool HasOpener(const QString& name) {
    return Openers().contains(name);
}

TOpener FindOpener(const QString& name) {
    return Openers().value(name);
}

bool RunOpenerIfAny(const QString& name, QWidget* owner) {
    const auto it = Openers().constFind(name);
    if (it == Openers().constEnd()) {
        return false;
    }
    // a copy: the opener may register openers itself
    const TOpener opener = it.value();
    opener(owner);
    return true;
}

void RunOpener(const QString& name, QWidget* owner) {
    if (!RunOpenerIfAny(name, owner)) {
        ShowInfo(QStringLiteral("该功能尚未提供."));
    }
}

void SetErrorReporter(TErrorReporter reporter) {
    Reporter() = std::move(reporter);
}

void ReportError(const QString& message, const QString& className) {
    if (Reporter()) {
        Reporter()(message, className);
    } else {
        // Without a reporter the user is told the feature is not available.
        ShowInfo(QStringLiteral("该功能尚未提供."));
    }
}

void SetToolLinksBuilder(TToolLinksBuilder builder) {
    LinksBuilder() = std::move(builder);
}

void AddToolLinks(QMenu* menu) {
    if (LinksBuilder()) {
        LinksBuilder()(menu);
    }
}

TProgramStarter SetProgramStarter(TProgramStarter starter) {
    // The previous starter is handed back so the caller can restore it.
    TProgramStarter previous = std::move(Starter());
    Starter() = std::move(starter);
    return previous;
}

bool StartProgram(const QString& program, const QStringList& args) {
    if (Starter()) {
        return Starter()(program, args);
    }
    // Detached: the program keeps running after this process ends; only whether it could be
    // started is returned.
    return QProcess::startDetached(program, args);
}

QString FindProgram(const QStringList& candidates) {
    // Candidates are tried in the given order; the first one found on the search path wins.
    for (const QString& name : candidates) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty()) {
            return path;
        }
    }
    return QString();
}
