#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QMenu;
class QWidget;

// What the main window and the start-up reach by name, so that a module wires its windows in
// one line and the shell never has to know them. A name is an action of the main window
// ("ClientAction1", "SaleSendAction1", ...) or the object name of a menu item ("miUnit1",
// "miAbout1", ...); the main window checks the item's right before it runs the opener.
// Services called at fixed points:
//   "miDailyTip1"  also at start-up when the daily tips are switched on
//   "miFeedback1"  also when the program closes while the feedback prompt is on
//   "AutoBackup"   the backup reminder when the program closes
using TOpener = std::function<void(QWidget* owner)>;

// An empty opener removes the name.
void RegisterOpener(const QString& name, TOpener opener);
bool HasOpener(const QString& name);
TOpener FindOpener(const QString& name);
// Runs the opener; without one says "该功能尚未提供.".
void RunOpener(const QString& name, QWidget* owner);
// Runs the opener when there is one and says whether it did.
bool RunOpenerIfAny(const QString& name, QWidget* owner);

// The error report that the application-wide error handler offers after its question.
using TErrorReporter = std::function<void(const QString& message, const QString& className)>;
void SetErrorReporter(TErrorReporter reporter);
void ReportError(const QString& message, const QString& className);

// Adds the user's own entries (table link) to the tools menu after its fixed items.
using TToolLinksBuilder = std::function<void(QMenu* menu)>;
void SetToolLinksBuilder(TToolLinksBuilder builder);
void AddToolLinks(QMenu* menu);

// Starts a program of the desktop, detached. Tests replace the starter, so that no test
// ever starts one. Returns the previous starter; an empty one restores QProcess.
using TProgramStarter = std::function<bool(const QString& program, const QStringList& args)>;
TProgramStarter SetProgramStarter(TProgramStarter starter);
bool StartProgram(const QString& program, const QStringList& args = {});
// The first of the programs found on PATH, empty when none is.
QString FindProgram(const QStringList& candidates);
