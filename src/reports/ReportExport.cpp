/*
 * Writes a prepared report out as PDF, page images, one HTML file or one worksheet. PDF and images
 * are drawn by TRptPaint::PaintPage, with PaintPages setting each page's own size before drawing
 * it. After the PDF is painted, the file is read back and FixToUnicode rewrites its ToUnicode maps
 * using the radical-to-ideograph table that RadicalFixes builds once from the program font. HTML
 * places each text as an absolutely positioned div and collects lines, rectangles and bars into
 * one SVG per page. The worksheet stacks the text primitives of the exported bands, takes column
 * and row edges from Boundaries and Nearest, then merges and writes cells, sharing formats through
 * a cache.
 */
#include "reports/ReportExport.h"

#include "core/AppInfo.h"
#include "core/Common.h"
#include "core/Errors.h"
#include "grid/DataExport.h"

#include <QBitArray>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QSaveFile>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <xlsxwriter.h>

namespace {
// Turns dots per inch into dots per millimetre, e.g. the PDF's 1200 dpi / 25.4 ≈ 47.24 dots per
// mm.
constexpr double kMmPerInch = 25.4;
} // namespace

void TRptExport::PaintPages(QPainter& painter, QPagedPaintDevice& device,
                            const TPreparedReport& report, double dotsPerMm, int from, int to) {
    // The first page of the range is drawn on the page the device already has, so the caller must
    // size it beforehand (ToPdf does). Each later page sets its own size before newPage(), so a
    // report that mixes page sizes keeps them. i indexes report.Pages directly, so from and to
    // must lie inside it.
    for (int i = from; i <= to; ++i) {
        if (i > from) {
            const TRptPreparedPage& page = report.Pages[i];
            device.setPageSize(QPageSize(QSizeF(page.Width, page.Height), QPageSize::Millimeter));
            device.newPage();
        }
        TRptPaint::PaintPage(painter, report.Pages[i], dotsPerMm);
    }
}

namespace {

// ---------------------------------------------------------------- spreadsheet

struct TCellPrim {
    // Points into a page's Prims, so the report must outlive the vector of cells.
    const TRptPrim* Prim;
    // Top and Bottom are millimetres on the stacked sheet, not on the printed page.
    double Top;
    double Bottom;
    bool Table; // printed by a data band or its headers and footers
};

// Positions closer than the tolerance become one boundary.
QVector<double> Boundaries(QVector<double> v, double tolerance) {
    // A value is kept only when it lies more than the tolerance above the last kept value. With
    // tolerance 0.8, {10, 10.5, 11.2, 12.5} gives {10, 11.2, 12.5}: 10.5 is 0.5 above 10 and
    // dropped, 11.2 is 1.2 above 10 and kept.
    std::sort(v.begin(), v.end());
    QVector<double> out;
    for (double x : v) {
        if (out.isEmpty() || x - out.last() > tolerance) {
            out << x;
        }
    }
    return out;
}

// Index of the boundary closest to x in a sorted vector; a tie goes to the higher one, and
// anything past the end gives the last index. With b = {0, 20, 45}: x = 30 yields lower_bound
// index 2, but 30 − 20 < 45 − 30, so 1; x = 50 yields 2. An empty vector yields −1.
int Nearest(const QVector<double>& b, double x) {
    const auto it = std::lower_bound(b.begin(), b.end(), x);
    int i = int(it - b.begin());
    if (i >= b.size()) {
        return int(b.size()) - 1;
    }
    if (i > 0 && (x - b[i - 1]) < (b[i] - x)) {
        --i;
    }
    return i;
}

bool Exported(const TRptPreparedBand& b, int page) {
    // Repeated bands are headers printed again on later pages; the sheet shows them once. Page
    // footers are never exported, and the page header only from the first page.
    if (b.Repeated) {
        return false;
    }
    if (b.Kind == TRptBandKind::PageFooter) {
        return false;
    }
    if (b.Kind == TRptBandKind::PageHeader) {
        return page == 0;
    }
    return true;
}

// Qt's PDF writer maps each glyph back to the first character of the font that shows it.
// Noto CJK draws the Kangxi radicals (U+2F00...) with the glyphs of the ideographs, so 户 and
// 金 would be extracted as ⼾ and ⾦ and a search for "客户" would fail. The radicals come
// before the ideographs, so they win; here they are replaced by the ideograph of the same
// glyph in the program's font. Code points keep their four hex digits, so no offset moves.
const QHash<QByteArray, QByteArray>& RadicalFixes() {
    // Built on first use and kept. A font that cannot be read, or a failed glyph lookup, leaves
    // the table empty, and then FixToUnicode changes nothing.
    static const QHash<QByteArray, QByteArray> fixes = [] {
        QHash<QByteArray, QByteArray> out;
        const QRawFont raw = QRawFont::fromFont(TRptPaint::MakeFont(TRptFont()));
        if (!raw.isValid()) {
            return out;
        }
        QVector<QChar> ideographs;
        for (char16_t c = 0x4E00; c <= 0x9FFF; ++c) {
            ideographs << QChar(c);
        }
        QVector<quint32> glyphs(ideographs.size());
        int n = int(glyphs.size());
        // n goes in as the number of characters and comes back as the number of glyphs filled in;
        // only that many are read below.
        if (!raw.glyphIndexesForChars(ideographs.constData(), n, glyphs.data(), &n)) {
            return out;
        }
        QHash<quint32, char16_t> byGlyph;
        for (int i = 0; i < n; ++i) {
            // Glyph 0 means the font has no glyph for the character. For a glyph shared by several
            // ideographs the lowest code point is kept, since the scan runs upward.
            if (glyphs[i] != 0 && !byGlyph.contains(glyphs[i])) {
                byGlyph.insert(glyphs[i], ideographs[i].unicode());
            }
        }
        // U+2E80..U+2FDF spans the CJK radicals supplement and the Kangxi radicals; only radicals
        // whose glyph also belongs to an ideograph get an entry.
        for (char16_t c = 0x2E80; c <= 0x2FDF; ++c) {
            const QChar ch(c);
            quint32 g = 0;
            int one = 1;
            if (raw.glyphIndexesForChars(&ch, 1, &g, &one) && g != 0 && byGlyph.contains(g)) {
                // Keys and values are upper-case and padded to four hex digits so they match the
                // map's tokens exactly, e.g. 0x2E80 becomes "2E80".
                out.insert(QByteArray::number(uint(c), 16).toUpper().rightJustified(4, '0'),
                           QByteArray::number(uint(byGlyph.value(g)), 16)
                               .toUpper()
                               .rightJustified(4, '0'));
            }
        }
        return out;
    }();
    return fixes;
}

// Rewrites the character side of the ToUnicode maps (bfrange arrays and bfchar targets).
void FixToUnicode(QByteArray& pdf) {
    // Works inside each begincmap…endcmap block, one line at a time; source codes (glyph ids) are
    // never touched, only the destination characters.
    const QHash<QByteArray, QByteArray>& fixes = RadicalFixes();
    if (fixes.isEmpty()) {
        return;
    }
    auto fixToken = [&](qsizetype at) {
        // at: the first hex digit of a four-digit token "<XXXX>"
        if (at + 5 <= pdf.size() && pdf[at + 4] == '>') {
            const QByteArray code = pdf.mid(at, 4).toUpper();
            auto it = fixes.constFind(code);
            if (it != fixes.constEnd()) {
                pdf.replace(at, 4, *it);
            }
        }
    };
    qsizetype pos = 0;
    while ((pos = pdf.indexOf("begincmap", pos)) >= 0) {
        const qsizetype end = pdf.indexOf("endcmap", pos);
        if (end < 0) {
            break;
        }
        qsizetype i = pos;
        while (i < end) {
            const qsizetype lineEnd =
                qMin(end, pdf.indexOf('\n', i) < 0 ? end : pdf.indexOf('\n', i));
            const QByteArray line = pdf.mid(i, lineEnd - i);
            const qsizetype bracket = line.indexOf('[');
            if (bracket >= 0) {
                // "<src> <src> [<dst> <dst> ...]": every token inside the brackets
                for (qsizetype k = bracket; k < line.size(); ++k) {
                    if (line[k] == '<') {
                        fixToken(i + k + 1);
                    }
                }
            } else if (line.count('<') == 2 && line.startsWith('<')) {
                // "<src> <dst>" of a bfchar section
                fixToken(i + line.lastIndexOf('<') + 1);
            }
            i = lineEnd + 1;
        }
        // Searching from this endcmap moves on to the next block.
        pos = end;
    }
}

QString Css(double mm) {
    // Rounds to hundredths of a millimetre and drops trailing zeros: 12.3456 gives "12.35mm", 10.0
    // gives "10mm".
    return QString::number(std::round(mm * 100.0) / 100.0) + QLatin1String("mm");
}

} // namespace

void TRptExport::ToPdf(const TPreparedReport& report, const QString& path, const QString& title) {
    // An empty report is refused before any file is created.
    if (report.Pages.isEmpty()) {
        throw EQzError(QStringLiteral("报表没有内容, 无法导出."));
    }
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setCreator(ProductTitle());
    writer.setTitle(title.isEmpty() ? QFileInfo(path).completeBaseName() : title);
    // Zero margins make report millimetres measure from the page corner, matching PaintPage's
    // coordinates.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    // The first page's size is set before painting begins; PaintPages sets the sizes of the
    // following pages.
    writer.setPageSize(
        QPageSize(QSizeF(report.Pages[0].Width, report.Pages[0].Height), QPageSize::Millimeter));
    QPainter painter;
    if (!painter.begin(&writer)) {
        throw EQzError(QStringLiteral("无法写入文件 %1.").arg(path));
    }
    PaintPages(painter, writer, report, writer.resolution() / kMmPerInch, 0,
               report.PageCount() - 1);
    if (!painter.end()) {
        throw EQzError(QStringLiteral("无法写入文件 %1.").arg(path));
    }
    // Only after painter.end() is the PDF complete on disk, so it is read back here for the
    // ToUnicode rewrite.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        throw EQzError(QStringLiteral("无法写入文件 %1.").arg(path));
    }
    QByteArray pdf = file.readAll();
    const QByteArray before = pdf;
    FixToUnicode(pdf);
    // Every replacement keeps its length, so writing the bytes over the file from offset 0 covers
    // it whole without truncating; an unchanged file is not rewritten.
    if (pdf != before) {
        file.seek(0);
        file.write(pdf);
    }
}

QImage TRptExport::PageImage(const TPreparedReport& report, int page, double dpi) {
    const TRptPreparedPage& p = report.Pages.at(page);
    const double dotsPerMm = dpi / kMmPerInch;
    // An A4 page at 150 dpi: 210 × 5.906 ≈ 1240 px wide and 297 × 5.906 ≈ 1754 px high. qMax(1, …)
    // keeps a zero-size page from giving an empty image.
    QImage image(qMax(1, int(std::lround(p.Width * dotsPerMm))),
                 qMax(1, int(std::lround(p.Height * dotsPerMm))), QImage::Format_RGB32);
    // Stores the resolution in the image (5.906 dots/mm → 5906 dots per metre), so saved files
    // carry the dpi they were drawn at.
    image.setDotsPerMeterX(int(std::lround(dotsPerMm * 1000)));
    image.setDotsPerMeterY(int(std::lround(dotsPerMm * 1000)));
    image.fill(Qt::white);
    QPainter painter(&image);
    TRptPaint::PaintPage(painter, p, dotsPerMm);
    painter.end();
    return image;
}

QStringList TRptExport::ToImages(const TPreparedReport& report, const QString& dir,
                                 const QString& baseName, const QString& format, int dpi) {
    QDir().mkpath(dir);
    // "jpeg" is written with the extension "jpg"; the format name is compared lower-case.
    const QString ext =
        format.toLower() == QLatin1String("jpeg") ? QStringLiteral("jpg") : format.toLower();
    QStringList files;
    for (int i = 0; i < report.PageCount(); ++i) {
        // the base name comes from data (a bill number): kept inside the folder
        const QString file =
            FileInFolder(dir, QStringLiteral("%1_%2.%3").arg(baseName).arg(i + 1).arg(ext));
        const QImage image = PageImage(report, i, dpi);
        // Pages are numbered from 1 in the file names. The quality of 92 matters only for JPG. The
        // first page that cannot be saved stops the export with an error.
        if (!image.save(file, ext == QLatin1String("jpg") ? "JPG" : "PNG", 92)) {
            throw EQzError(QStringLiteral("无法写入文件 %1.").arg(file));
        }
        files << file;
    }
    return files;
}

void TRptExport::ToHtml(const TPreparedReport& report, const QString& path, const QString& title) {
    // The whole document is built in memory and written once at the end.
    QString html;
    QTextStream s(&html);
    const QString pageTitle = title.isEmpty() ? QFileInfo(path).completeBaseName() : title;
    // Joined with "','" so that, inside the quotes written below, the families read as 'A','B' in
    // the CSS list.
    const QString family = ProgramFont().families().join(QLatin1String("','"));
    // Class t is a flex box, so justify-content and align-items place the text inside its box;
    // class w adds wrapping.
    s << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n<title>"
      << pageTitle.toHtmlEscaped() << "</title>\n<style>\n"
      << "body{background:#888;margin:0;padding:8mm 0;font-family:'" << family << "',sans-serif}\n"
      << ".page{position:relative;background:#fff;margin:0 auto 8mm auto;overflow:hidden;"
         "box-shadow:0 0 2mm #444}\n"
      << ".t{position:absolute;box-sizing:border-box;display:flex;overflow:hidden;"
         "white-space:pre}\n"
      << ".w{white-space:pre-wrap;word-break:break-all}\n"
      << "svg{position:absolute;left:0;top:0}\n"
      << "@media print{body{background:none;padding:0}.page{margin:0;box-shadow:none;"
         "page-break-after:always}}\n"
      << "</style></head><body>\n";
    for (const TRptPreparedPage& page : report.Pages) {
        s << "<div class=\"page\" style=\"width:" << Css(page.Width)
          << ";height:" << Css(page.Height) << "\">\n";
        // Lines, rectangles and bars of the page are gathered here and written as one SVG after
        // the page's divs, so they are drawn over the texts.
        QString svg;
        for (const TRptPrim& p : page.Prims) {
            const QRectF& r = p.Rect;
            switch (p.Kind) {
            case TRptPrimKind::Text: {
                // The four strings and the padding fill %1 to %5; the second arg call fills %6
                // with the size in points.
                QString style = QStringLiteral("left:%1;top:%2;width:%3;height:%4;"
                                               "padding:0 %5;font-size:%6pt;")
                                    .arg(Css(r.x()), Css(r.y()), Css(r.width()), Css(r.height()),
                                         Css(p.Padding))
                                    .arg(p.Font.Size);
                if (p.Font.Bold) {
                    style += QLatin1String("font-weight:bold;");
                }
                if (p.Font.Italic) {
                    style += QLatin1String("font-style:italic;");
                }
                if (p.Font.Underline) {
                    style += QLatin1String("text-decoration:underline;");
                }
                // Black text and a transparent fill write no style, leaving the CSS defaults.
                if (p.Color.isValid() && p.Color != Qt::black) {
                    style += QStringLiteral("color:%1;").arg(p.Color.name());
                }
                if (p.Fill.isValid() && p.Fill.alpha() > 0) {
                    style += QStringLiteral("background:%1;").arg(p.Fill.name());
                }
                // Borders are always black with the primitive's line width, whatever its text
                // colour.
                const QString line = QStringLiteral("%1 solid #000;").arg(Css(p.LineWidth));
                if (p.Borders & bdLeft) {
                    style += QLatin1String("border-left:") + line;
                }
                if (p.Borders & bdTop) {
                    style += QLatin1String("border-top:") + line;
                }
                if (p.Borders & bdRight) {
                    style += QLatin1String("border-right:") + line;
                }
                if (p.Borders & bdBottom) {
                    style += QLatin1String("border-bottom:") + line;
                }
                style += QLatin1String(p.HAlign == TRptHAlign::Center  ? "justify-content:center;"
                                       : p.HAlign == TRptHAlign::Right ? "justify-content:flex-end;"
                                                                       : "");
                style += QLatin1String(p.VAlign == TRptVAlign::Top      ? "align-items:flex-start;"
                                       : p.VAlign == TRptVAlign::Bottom ? "align-items:flex-end;"
                                                                        : "align-items:center;");
                // text-align is added next to justify-content so the lines of wrapped text line up
                // the same way.
                if (p.HAlign == TRptHAlign::Center) {
                    style += QLatin1String("text-align:center;");
                } else if (p.HAlign == TRptHAlign::Right) {
                    style += QLatin1String("text-align:right;");
                }
                s << "<div class=\"t" << (p.WordWrap ? " w" : "") << "\" style=\"" << style << "\">"
                  << p.Text.toHtmlEscaped() << "</div>\n";
                break;
            }
            case TRptPrimKind::Line:
                // The SVG's viewBox is the page in millimetres, so coordinates are written as
                // plain numbers and still land in millimetres.
                svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" "
                                      "stroke=\"%5\" stroke-width=\"%6\"/>")
                           .arg(r.left())
                           .arg(r.top())
                           .arg(r.right())
                           .arg(r.bottom())
                           .arg(p.Color.name())
                           .arg(p.LineWidth);
                break;
            case TRptPrimKind::Rect:
                svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" "
                                      "fill=\"%5\" stroke=\"%6\" stroke-width=\"%7\"/>")
                           .arg(r.x())
                           .arg(r.y())
                           .arg(r.width())
                           .arg(r.height())
                           .arg(p.Fill.isValid() ? p.Fill.name() : QStringLiteral("none"))
                           .arg(p.Color.name())
                           .arg(p.LineWidth);
                break;
            case TRptPrimKind::Picture: {
                QByteArray png;
                QBuffer buffer(&png);
                // The picture is encoded as PNG and embedded as a data URI, so the HTML file needs
                // no side files; "contain" keeps its aspect ratio.
                buffer.open(QIODevice::WriteOnly);
                p.Image.save(&buffer, "PNG");
                s << "<img style=\"position:absolute;left:" << Css(r.x()) << ";top:" << Css(r.y())
                  << ";width:" << Css(r.width()) << ";height:" << Css(r.height())
                  << ";object-fit:" << (p.KeepAspect ? "contain" : "fill")
                  << "\" src=\"data:image/png;base64," << png.toBase64() << "\">\n";
                break;
            }
            case TRptPrimKind::Barcode: {
                // Bars holds one character per module; ten quiet modules are left on each side. 95
                // bars in 57.5 mm give 115 modules of 0.5 mm, and the first bar starts 5 mm in.
                const double modules = double(p.Bars.size()) + 20.0;
                const double mw = r.width() / modules;
                // When there is a caption, the bars take the top 72% of the box and the caption
                // the rest.
                const double barH = p.Text.isEmpty() ? r.height() : r.height() * 0.72;
                for (int i = 0; i < p.Bars.size(); ++i) {
                    if (p.Bars[i] == QLatin1Char('1')) {
                        // Each dark module is drawn 2% wider, so neighbouring dark modules
                        // overlap.
                        svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" "
                                              "height=\"%4\"/>")
                                   .arg(r.x() + (10 + i) * mw)
                                   .arg(r.y())
                                   .arg(mw * 1.02)
                                   .arg(barH);
                    }
                }
                if (!p.Text.isEmpty()) {
                    s << "<div class=\"t\" style=\"left:" << Css(r.x())
                      << ";top:" << Css(r.y() + barH) << ";width:" << Css(r.width())
                      << ";height:" << Css(r.height() - barH) << ";font-size:" << p.Font.Size
                      << "pt;justify-content:center;align-items:center\">" << p.Text.toHtmlEscaped()
                      << "</div>\n";
                }
                break;
            }
            }
        }
        // A page with no lines, rectangles or bars gets no SVG element.
        if (!svg.isEmpty()) {
            s << "<svg width=\"" << Css(page.Width) << "\" height=\"" << Css(page.Height)
              << "\" viewBox=\"0 0 " << page.Width << ' ' << page.Height << "\">" << svg
              << "</svg>\n";
        }
        s << "</div>\n";
    }
    s << "</body></html>\n";
    s.flush();
    QSaveFile file(path);
    // QSaveFile replaces the file only on commit, so a failed write leaves any earlier file as it
    // was.
    if (!file.open(QIODevice::WriteOnly) || file.write(html.toUtf8()) < 0 || !file.commit()) {
        throw EQzError(QStringLiteral("无法写入文件 %1.").arg(path));
    }
}

void TRptExport::ToXlsx(const TPreparedReport& report, const QString& path,
                        const QString& sheetName) {
    // the exported bands stacked one under the other
    QVector<TCellPrim> cells;
    // cursor is the height of the bands exported so far; a text 3 mm into a band placed after a 20
    // mm band gets Top 23.
    double cursor = 0;
    for (int pi = 0; pi < report.PageCount(); ++pi) {
        const TRptPreparedPage& page = report.Pages[pi];
        for (const TRptPreparedBand& b : page.Bands) {
            if (!Exported(b, pi)) {
                continue;
            }
            for (int i = b.First; i < b.First + b.Count; ++i) {
                const TRptPrim& p = page.Prims[i];
                if (p.Kind != TRptPrimKind::Text) {
                    continue;
                }
                const double top = cursor + (p.Rect.top() - b.Top);
                // Every band except the title, the page header and the summary counts as part of a
                // table.
                const bool table = b.Kind != TRptBandKind::ReportTitle &&
                                   b.Kind != TRptBandKind::PageHeader &&
                                   b.Kind != TRptBandKind::ReportSummary;
                cells << TCellPrim{&p, top, top + p.Rect.height(), table};
            }
            cursor += b.Height;
        }
    }
    // columns come from the tables; a heading whose edge is near a table column shares it
    // instead of making a sliver of a column
    QVector<double> xs, ys, loose;
    for (const TCellPrim& c : cells) {
        (c.Table ? xs : loose) << c.Prim->Rect.left() << c.Prim->Rect.right();
        ys << c.Top << c.Bottom;
    }
    xs = Boundaries(xs, 0.8);
    // A heading edge adds a column only when it is more than 4 mm from every table edge. With
    // table edges {0, 20, 45}, an edge at 44 snaps to 45 and adds nothing; an edge at 60 becomes a
    // new column.
    for (double x : Boundaries(loose, 0.8)) {
        if (xs.isEmpty() || std::fabs(xs[Nearest(xs, x)] - x) > 4.0) {
            xs << x;
            std::sort(xs.begin(), xs.end());
        }
    }
    ys = Boundaries(ys, 0.8);
    // Boundaries are edges, so rows number one fewer than boundaries.
    if (ys.size() - 1 > TDataExport::kMaxSheetRows) {
        throw EQzError(QStringLiteral("报表超过了电子表格一页所能容纳的行数."));
    }

    const QByteArray fileName = QFile::encodeName(path);
    lxw_workbook_options options = {};
    // zip64 lets very large workbooks be written.
    options.use_zip64 = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(fileName.constData(), &options);
    if (!book) {
        throw EQzError(QStringLiteral("无法创建文件 %1.").arg(path));
    }
    // Worksheet names are cut to 31 characters; an empty name leaves libxlsxwriter to choose its
    // default.
    const QByteArray sheetUtf8 = sheetName.left(31).toUtf8();
    lxw_worksheet* sheet =
        workbook_add_worksheet(book, sheetName.isEmpty() ? nullptr : sheetUtf8.constData());
    TXlsxErrors errors;
    auto check = [&](lxw_error e) { errors.Check(e); };
    // 96 px per inch ≈ 3.78 px/mm: a 20 mm column becomes 76 px. Columns and rows are never
    // narrower than 4 px.
    constexpr double kPxPerMm = 96.0 / kMmPerInch;
    for (int c = 0; c + 1 < xs.size(); ++c) {
        check(worksheet_set_column_pixels(
            sheet, lxw_col_t(c), lxw_col_t(c),
            uint32_t(qMax(4L, std::lround((xs[c + 1] - xs[c]) * kPxPerMm))), nullptr));
    }
    for (int r = 0; r + 1 < ys.size(); ++r) {
        check(worksheet_set_row_pixels(
            sheet, lxw_row_t(r), uint32_t(qMax(4L, std::lround((ys[r + 1] - ys[r]) * kPxPerMm))),
            nullptr));
    }

    QHash<QString, lxw_format*> formats;
    // Formats are cached by a key of every property they set, so all cells of one style share one
    // lxw_format; colour and underline are not part of the key or the format.
    auto formatFor = [&](const TRptPrim& p, const QString& numFormat) {
        const QString key =
            QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                .arg(p.Font.Size)
                .arg(p.Font.Bold)
                .arg(int(p.HAlign))
                .arg(int(p.VAlign))
                .arg(p.WordWrap)
                .arg(p.Borders)
                .arg(numFormat, p.Font.Italic ? QStringLiteral("i") : QStringLiteral("-"));
        lxw_format* f = formats.value(key);
        if (f) {
            return f;
        }
        f = workbook_add_format(book);
        format_set_font_name(f, "宋体");
        format_set_font_size(f, p.Font.Size);
        if (p.Font.Bold) {
            format_set_bold(f);
        }
        if (p.Font.Italic) {
            format_set_italic(f);
        }
        format_set_align(f, p.HAlign == TRptHAlign::Center  ? LXW_ALIGN_CENTER
                            : p.HAlign == TRptHAlign::Right ? LXW_ALIGN_RIGHT
                                                            : LXW_ALIGN_LEFT);
        format_set_align(f, p.VAlign == TRptVAlign::Top      ? LXW_ALIGN_VERTICAL_TOP
                            : p.VAlign == TRptVAlign::Bottom ? LXW_ALIGN_VERTICAL_BOTTOM
                                                             : LXW_ALIGN_VERTICAL_CENTER);
        if (p.WordWrap) {
            format_set_text_wrap(f);
        }
        if (p.Borders & bdLeft) {
            format_set_left(f, LXW_BORDER_THIN);
        }
        if (p.Borders & bdTop) {
            format_set_top(f, LXW_BORDER_THIN);
        }
        if (p.Borders & bdRight) {
            format_set_right(f, LXW_BORDER_THIN);
        }
        if (p.Borders & bdBottom) {
            format_set_bottom(f, LXW_BORDER_THIN);
        }
        if (!numFormat.isEmpty()) {
            format_set_num_format(f, numFormat.toUtf8().constData());
        }
        formats.insert(key, f);
        return f;
    };

    const int nCols = qMax(1, int(xs.size()) - 1);
    // used is an occupancy grid of rows × columns; it has at least one row and one column even
    // when there are no boundaries.
    QVector<QBitArray> used(qMax(1, int(ys.size()) - 1), QBitArray(nCols));
    for (const TCellPrim& c : cells) {
        const TRptPrim& p = *c.Prim;
        const int r0 = Nearest(ys, c.Top);
        // The range ends before the boundary nearest the bottom, and is at least one row. With ys
        // = {0, 6.5, 13, 19.5}, Top 6.5 and Bottom 19.4 give r0 = 1 and Nearest = 3, so rows 1 to
        // 2.
        const int r1 = qMax(r0 + 1, Nearest(ys, c.Bottom)) - 1;
        const int c0 = Nearest(xs, p.Rect.left());
        const int c1 = qMax(c0 + 1, Nearest(xs, p.Rect.right())) - 1;
        // A text that starts at the last boundary has no row or column of its own and is left out.
        if (r0 >= used.size() || c0 >= nCols) {
            continue;
        }
        bool free = true;
        for (int r = r0; r <= r1 && r < used.size() && free; ++r) {
            for (int k = c0; k <= c1 && k < nCols && free; ++k) {
                free = !used[r].testBit(k);
            }
        }
        // When the area is partly taken but its top-left cell is free, the text goes into that one
        // cell without merging; when the top-left cell is taken, the text is dropped.
        if (!free && used[r0].testBit(c0)) {
            continue; // an object over another: the first one keeps the cell
        }
        QString numFormat;
        // A text is a number when it carries any valid, non-null Value other than a date. Its
        // print format is translated by TDataExport::SpreadsheetNumberFormat.
        const bool number = p.Value.isValid() && !p.Value.isNull() &&
                            p.Value.typeId() != QMetaType::QDateTime &&
                            p.Value.typeId() != QMetaType::QDate;
        const bool date =
            p.Value.typeId() == QMetaType::QDateTime || p.Value.typeId() == QMetaType::QDate;
        if (number) {
            numFormat = TDataExport::SpreadsheetNumberFormat(p.NumberFormat);
        } else if (date) {
            numFormat = QStringLiteral("yyyy-mm-dd");
        }
        lxw_format* f = formatFor(p, numFormat);
        const int lastRow = free ? qMin(r1, int(used.size()) - 1) : r0;
        const int lastCol = free ? qMin(c1, nCols - 1) : c0;
        for (int r = r0; r <= lastRow; ++r) {
            for (int k = c0; k <= lastCol; ++k) {
                used[r].setBit(k);
            }
        }
        // The merge fills the whole range with the format and an empty string; the value is then
        // written to its top-left cell.
        if (lastRow > r0 || lastCol > c0) {
            check(worksheet_merge_range(sheet, lxw_row_t(r0), lxw_col_t(c0), lxw_row_t(lastRow),
                                        lxw_col_t(lastCol), "", f));
        }
        if (p.Text.isEmpty()) {
            // An empty text in a single cell is written only when it has borders, so the frame of
            // a table is kept; merged ranges already have their format.
            if (lastRow == r0 && lastCol == c0 && p.Borders) {
                check(worksheet_write_blank(sheet, lxw_row_t(r0), lxw_col_t(c0), f));
            }
            continue;
        }
        if (number) {
            check(
                worksheet_write_number(sheet, lxw_row_t(r0), lxw_col_t(c0), p.Value.toDouble(), f));
        } else if (date) {
            // A QDate becomes midnight of that day; seconds are taken whole.
            const QDateTime dt = p.Value.typeId() == QMetaType::QDate
                                     ? p.Value.toDate().startOfDay()
                                     : p.Value.toDateTime();
            lxw_datetime x = {dt.date().year(), dt.date().month(),  dt.date().day(),
                              dt.time().hour(), dt.time().minute(), double(dt.time().second())};
            check(worksheet_write_datetime(sheet, lxw_row_t(r0), lxw_col_t(c0), &x, f));
        } else {
            // 32767 characters is the most one xlsx cell can hold.
            check(worksheet_write_string(sheet, lxw_row_t(r0), lxw_col_t(c0),
                                         p.Text.left(32767).toUtf8().constData(), f));
        }
    }
    errors.Close(book, path);
}
