/*
 * Keeps one process-wide report-window pointer; ReportWindows() throws EQzError while none is
 * installed.
 */
#include "reports/ReportWindows.h"

#include "core/Errors.h"

namespace {
IReportWindows* g_windows = nullptr;
}

void SetReportWindows(IReportWindows* windows) {
    g_windows = windows;
}

IReportWindows& ReportWindows() {
    if (!g_windows) {
        throw EQzError(QStringLiteral("没有可用的报表窗口."));
    }
    return *g_windows;
}
