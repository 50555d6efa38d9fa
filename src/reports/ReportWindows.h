#pragma once
#include "reports/PreparedReport.h"

#include <QString>

class QWidget;
class TRep;

// The windows of the report engine (preview, designer, print dialog). The windows library
// installs them at start; without them (the command-line tool) asking for one is an error.
class IReportWindows {
public:
    virtual ~IReportWindows() = default;
    virtual void ShowPreview(const TPreparedReport& report, const QString& title,
                             QWidget* owner) = 0;
    virtual void RunDesigner(TRep& rep, QWidget* owner) = 0;
    virtual void RunPrintDialog(TRep& job, int groupId, bool canDesign, QWidget* owner) = 0;
};

// Not owned; nullptr removes them.
void SetReportWindows(IReportWindows* windows);
// Raises EQzError when none are installed.
IReportWindows& ReportWindows();
