#pragma once
#include "ModalScript.h"
#include "reports/ui/PreviewFrm.h"
#include "reports/ui/ReporterFrm.h"

#include <QAction>
#include <QString>
#include <QStringList>

// Runs a window's 打印 through the layout chooser to the preview, as a user asking for a
// preview does, and answers the printed texts of every page joined by "|" (empty when the
// preview never came); shown takes the modal windows on the way.
inline QString PrintedTexts(QAction* print, QStringList& shown) {
    TModalScript modal;
    modal.Then([](QDialog& dlg) { static_cast<TReporterFrm&>(dlg).btnPreview1->click(); });
    QStringList texts;
    modal.Then([&](QDialog& dlg) {
        const TPreparedReport& r = static_cast<TPreviewFrm&>(dlg).Report();
        for (int p = 0; p < r.PageCount(); ++p) {
            texts << r.Texts(p);
        }
    });
    print->trigger();
    shown = modal.Shown;
    return texts.join(QLatin1Char('|'));
}
