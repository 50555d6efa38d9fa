/*
 * Connects the report engine to its windows. InstallReportWindows registers one static
 * TReportWindowsImpl, which opens the preview, runs the designer with every visible stay-on-top
 * window lowered while it runs, and runs the print dialog for a job, a template group and a design
 * right.
 */
#include "reports/ui/ReportWindowsImpl.h"

#include "reports/Rep.h"
#include "reports/ReportWindows.h"
#include "reports/ui/DesignerFrm.h"
#include "reports/ui/PreviewFrm.h"
#include "reports/ui/ReporterFrm.h"
#include "widgets/ModalRunner.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {

class TReportWindowsImpl : public IReportWindows {
public:
    void ShowPreview(const TPreparedReport& report, const QString& title, QWidget* owner) override {
        ShowReportPreview(report, title, owner);
    }

    void RunDesigner(TRep& rep, QWidget* owner) override {
        // windows that stay on top would cover the designer
        QList<QPointer<QWidget>> onTop;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && (w->windowFlags() & Qt::WindowStaysOnTopHint)) {
                onTop << w;
                w->setWindowFlag(Qt::WindowStaysOnTopHint, false);
                // Changing a window flag hides the widget in Qt, so it has to be shown again.
                w->show();
            }
        }
        auto restore = [&onTop] {
            for (const QPointer<QWidget>& w : onTop) {
                if (w) {
                    w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
                    w->show();
                }
            }
        };
        // The on-top flags come back both on a normal return and on an exception, which is then
        // rethrown.
        try {
            RunReportDesigner(rep, owner);
        } catch (...) {
            restore();
            throw;
        }
        restore();
    }

    void RunPrintDialog(TRep& job, int groupId, bool canDesign, QWidget* owner) override {
        TReporterFrm dlg(owner);
        dlg.SetReper(&job);
        dlg.SetGroupId(groupId);
        dlg.SetCanDesign(canDesign);
        ExecModal(dlg);
    }
};

} // namespace

void InstallReportWindows() {
    // A function-local static lives until the program exits, so the pointer handed to
    // SetReportWindows stays valid; a second call registers the same object again.
    static TReportWindowsImpl windows;
    SetReportWindows(&windows);
}
