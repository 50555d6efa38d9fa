/*
 * Prints a range of a prepared report's pages: the 1-based bounds become 0-based indexes, the
 * printer gets a margin-free page sized from the first printed page, and TRptExport::PaintPages
 * draws the pages at the printer's dots per millimetre.
 */
#include "reports/ui/ReportPrinter.h"

#include "core/Errors.h"
#include "reports/ReportExport.h"

#include <QPainter>
#include <QPrinter>

void PrintReport(const TPreparedReport& report, QPrinter& printer, int fromPage, int toPage) {
    if (report.Pages.isEmpty()) {
        return;
    }
    const int from = fromPage > 0 ? fromPage - 1 : 0;
    // Example: on a 5-page report, 0 and 0 give indexes 0 to 4, and toPage 9 is capped to index 4.
    const int to = toPage > 0 ? qMin(toPage, report.PageCount()) - 1 : report.PageCount() - 1;
    if (from > to) {
        return;
    }
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer.setPageSize(QPageSize(QSizeF(report.Pages[from].Width, report.Pages[from].Height),
                                  QPageSize::Millimeter));
    QPainter painter;
    if (!painter.begin(&printer)) {
        throw EQzError(QStringLiteral("无法开始打印, 请检查打印机."));
    }
    constexpr double kMmPerInch = 25.4;
    // resolution() is dots per inch, so a 600 dpi printer paints at about 23.6 dots per
    // millimetre.
    TRptExport::PaintPages(painter, printer, report, printer.resolution() / kMmPerInch, from, to);
    painter.end();
}
