#pragma once
#include "reports/PreparedReport.h"

#include <QImage>
#include <QString>
#include <QStringList>

class QPainter;
class QPagedPaintDevice;

// Output of a prepared report. Every writer raises EQzError when the file cannot be written.
class TRptExport {
public:
    // PDF through QPdfWriter: the fonts are embedded, so Chinese text can be searched and copied.
    static void ToPdf(const TPreparedReport& report, const QString& path,
                      const QString& title = QString());
    // One picture per page: dir/baseName_1.png, ... ("png" or "jpg"); returns the files.
    static QStringList ToImages(const TPreparedReport& report, const QString& dir,
                                const QString& baseName, const QString& format, int dpi = 150);
    static QImage PageImage(const TPreparedReport& report, int page, double dpi);
    // One HTML file with every page, primitives placed in millimetres.
    static void ToHtml(const TPreparedReport& report, const QString& path,
                       const QString& title = QString());
    // One worksheet: the bands of every page one under the other (page headers, footers and
    // repeated column headers only once); texts that show a number or date from the data are
    // number and date cells with the format they were printed with.
    static void ToXlsx(const TPreparedReport& report, const QString& path,
                       const QString& sheetName = QString());
    // Pages from..to (0-based, inclusive) on a device that has begun painting; the printer of
    // the windows library and the PDF writer share it.
    static void PaintPages(QPainter& painter, QPagedPaintDevice& device,
                           const TPreparedReport& report, double dotsPerMm, int from, int to);
};
