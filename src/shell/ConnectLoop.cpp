/*
 * Runs the start-up connection. It first checks that the data folder can be written, then loops:
 * it tries the configured connection and shows TDBConfigFrm after each failure. The dialog is
 * built once, so the user's edits stay in its configer and are used by the next attempt. The loop
 * ends on a connection, on a dialog closed without OK, or on an unwritable database file.
 */
#include "shell/ConnectLoop.h"

#include "core/AppInfo.h"
#include "core/Common.h"
#include "data/DBConfig.h"
#include "data/Database.h"
#include "shell/DBConfigFrm.h"

#include <QApplication>

bool ConnectDatabase(TDatabase& db, const QString& programDir,
                     const TShowConfigDialog& showDialog) {
    TDBConfigFrm dialog(programDir, QApplication::activeWindow());
    const TShowConfigDialog show =
        showDialog ? showDialog : [](TDBConfigFrm& d) { return d.exec() == QDialog::Accepted; };
    // A chosen data folder that cannot be written is never swapped for another: say so, stop.
    const QString folderProblem =
        TDBConfiger::FolderWriteProblem(programDir.isEmpty() ? ProgramDir() : programDir);
    if (!folderProblem.isEmpty()) {
        ShowInfo(folderProblem);
        return false;
    }
    for (;;) {
        const QString configError = dialog.Configer().LoadError();
        if (!configError.isEmpty()) {
            // as after a failed connection: the reason, then the dialog
            ShowInfo(configError);
        } else {
            const QString cs = dialog.Configer().GetConnectionString();
            // Checked on every pass, so a connection string edited to point at a read-only file
            // also stops the loop.
            const QString fileProblem = TDBConfiger::DatabaseWriteProblem(cs);
            if (!fileProblem.isEmpty()) {
                ShowInfo(fileProblem);
                return false;
            }
            if (db.Connect(cs)) {
                break;
            }
        }
        // A cancelled dialog leaves the loop with db still unconnected, so the function returns
        // false.
        if (!show(dialog)) {
            break;
        }
        // Lets the closed dialog's pending events run before the next connect attempt.
        QCoreApplication::processEvents();
    }
    return db.Connected();
}
