#include "shell/ConnectLoop.h"

#include "data/DBConfig.h"
#include "data/Database.h"
#include "core/Common.h"
#include "shell/DBConfigFrm.h"

#include <QApplication>

bool ConnectDatabase(TDatabase& db, const QString& programDir,
                     const TShowConfigDialog& showDialog) {
    TDBConfigFrm dialog(programDir, QApplication::activeWindow());
    const TShowConfigDialog show =
        showDialog ? showDialog : [](TDBConfigFrm& d) { return d.exec() == QDialog::Accepted; };
    for (;;) {
        const QString configError = dialog.Configer().LoadError();
        if (!configError.isEmpty()) {
            // as after a failed connection: the reason, then the dialog
            ShowInfo(configError);
        } else if (db.Connect(dialog.Configer().GetConnectionString())) {
            break;
        }
        if (!show(dialog)) {
            break;
        }
        QCoreApplication::processEvents();
    }
    return db.Connected();
}
