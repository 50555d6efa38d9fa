/*
 * Renders one fixed two-page delivery note from fixture data and writes it through each exporter
 * in turn. It then reads each output back by other means: poppler's pdffonts and pdftotext for the
 * PDF, QImage for the page pictures, the project's XLSX reader for the workbook, and plain text
 * search for the HTML. Every slot builds its own TDelivery, so the data sets, the company value
 * and the prepared report are fresh for each test. All files land in the one temporary folder
 * checked in initTestCase. The PDF slot fails, rather than skips, when either poppler tool is not
 * on the PATH.
 */
#include "DataRows.h"
#include "ReportFixture.h"
#include "TestRegistry.h"
#include "core/Common.h"
#include "core/Errors.h"
#include "grid/XlsxReader.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportExport.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace RptBuild;

namespace {

// A two-page delivery with a page header, repeated column header, totals and capitals.
TRptTemplate Delivery() {
    TRptTemplate t;
    // The header band is 24 high and its rows start at 0, 8 and 16 with heights 8, 7 and 6, so the
    // last row ends at 22 and stays inside the band.
    TRptBand head = MakeBand(TRptBandKind::PageHeader, 24);
    AddText(head, 0, 0, 190, 8, QStringLiteral("[u_Company]"), Opts(TRptHAlign::Center, 15, true));
    AddText(head, 0, 8, 190, 7, QStringLiteral("销售发货单"), Opts(TRptHAlign::Center, 13, true));
    AddText(head, 0, 16, 95, 6, QStringLiteral("客户: [d0.ClientName]"));
    AddText(head, 95, 16, 95, 6, QStringLiteral("日期: [d0.BizDate]"), Opts(TRptHAlign::Right));
    AddBand(t, head);
    // The table reads data set d1, and its first column has no field. The Qty and Fund columns
    // carry SUM aggregates, which give the totals row that the spreadsheet slot reads back.
    AddTable(t, QStringLiteral("d1"),
             {Col("序号", QString(), 12, TRptHAlign::Center), Col("货号", "d1.WareCode", 22),
              Col("品名", "d1.WareName", 60),
              Col("数量", "d1.Qty", 30, TRptHAlign::Right, "0.##", "SUM(d1.Qty)"),
              Col("单价", "d1.Price", 30, TRptHAlign::Right, "0.00"),
              Col("金额", "d1.Fund", 36, TRptHAlign::Right, ",0.00", "SUM(d1.Fund)")});
    TRptBand sum = MakeBand(TRptBandKind::ReportSummary, 8);
    // The summary band prints the Fund total in words, and the PDF slot expects it only on the
    // last page.
    AddText(sum, 0, 0, 190, 8, QStringLiteral("合计金额(大写): [AmountInWords(SUM(d1.Fund))]"));
    AddBand(t, sum);
    TRptBand foot = MakeBand(TRptBandKind::PageFooter, 8);
    // [Page] and [TotalPages] are filled in page by page, and the PDF and HTML slots look for page
    // 2 of 2.
    AddText(foot, 0, 0, 190, 8, QStringLiteral("第 [Page] 页 共 [TotalPages] 页"),
            Opts(TRptHAlign::Center));
    AddBand(t, foot);
    return t;
}

// Source keeps raw pointers into Head and Lines, so those two are declared first and live as long
// as the prepared report that was rendered from them.
struct TDelivery {
    std::unique_ptr<TQzClientDataSet> Head = MakeBillHead();
    std::unique_ptr<TQzClientDataSet> Lines;
    TMapSource Source;
    TPreparedReport Report;
    // The slots expect exactly two pages from 60 lines.
    explicit TDelivery(int lines) : Lines(MakeBillLines(lines)) {
        Source.Sets = {{"d0", Head.get()}, {"d1", Lines.get()}};
        Source.Values = {{"u_Company", QStringLiteral("澜拓商贸有限公司")}};
        Report = RenderFixed(Delivery(), Source);
    }
};

// Returns the tool's standard output, or an empty string when it does not finish within 30 seconds
// or exits non-zero. Callers therefore fail on an empty result instead of reading partial output.
QString Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Output of prepared reports: PDF with embedded, extractable fonts, page pictures, a
// spreadsheet with typed cells, HTML.
class ExportTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // QZ_KEEP_OUTPUT=1 keeps the files for a look
        m_dir.setAutoRemove(qEnvironmentVariableIntValue("QZ_KEEP_OUTPUT") != 1);
    }

    void pdfEmbedsFontsAndKeepsChineseText() {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty() ||
            QStandardPaths::findExecutable("pdffonts").isEmpty()) {
            QFAIL("poppler-utils (pdftotext, pdffonts) are needed by this test");
        }
        TDelivery d(60);
        QCOMPARE(d.Report.PageCount(), 2);
        const QString pdf = m_dir.filePath("delivery.pdf");
        TRptExport::ToPdf(d.Report, pdf, QStringLiteral("销售发货单"));

        // every font embedded
        const QStringList fonts =
            Run("pdffonts", {pdf}).split('\n', Qt::SkipEmptyParts).mid(2); // two header lines
        // An empty list means pdffonts failed or listed no font.
        QVERIFY(!fonts.isEmpty());
        for (const QString& line : fonts) {
            // The embedded column is counted from the end of the line. The object ID takes two
            // tokens, while the name, the type (which may contain a space) and the optional
            // encoding vary in count.
            const QStringList cols = line.split(' ', Qt::SkipEmptyParts);
            // name type [encoding] emb sub uni object ID: "yes" in the embedded column
            QVERIFY2(cols.size() >= 6 && cols[cols.size() - 5] == QLatin1String("yes"),
                     qPrintable(line));
        }
        // the texts come back, in reading order, page by page
        // pdftotext guesses spaces from gaps and drops those between Chinese and digits, so
        // texts are compared without spaces
        QString text = Run("pdftotext", {"-layout", pdf, "-"});
        text.remove(QLatin1Char(' '));
        // pdftotext ends each page with a form feed, so page 1 is pages[0] and page 2 is pages[1].
        const QStringList pages = text.split(QChar('\f'));
        QVERIFY(pages.size() >= 2);
        const QStringList firstPage{
            "澜拓商贸有限公司", "销售发货单",     "客户: 东方电子有限公司", "序号",
            "电阻 1K",          "第 1 页 共 2 页"};
        // at moves past each text once it is found, so each text must come after the previous one.
        // For example, 销售发货单 printed above the company name would fail.
        qsizetype at = 0;
        for (QString s : firstPage) {
            // The expected texts lose their spaces too, to match the stripped output.
            s.remove(QLatin1Char(' '));
            const qsizetype i = pages[0].indexOf(s, at);
            QVERIFY2(i >= 0, qPrintable(QStringLiteral("\"%1\" not found in order").arg(s)));
            at = i + s.size();
        }
        QVERIFY(pages[1].contains("序号")); // the column header again
        QVERIFY(pages[1].contains("第2页共2页"));
        // 2745 is the Fund sum of the 60 fixture lines, 1.5 × (1 + … + 60) = 1.5 × 1830, which the
        // spreadsheet slot also checks line by line.
        QVERIFY(pages[1].contains("合计金额(大写):" + AmountInWords(2745)));
        QVERIFY(pages[1].contains("W060电阻60K"));
        // The summary follows the last detail line, so page 1 must not hold it.
        QVERIFY(!pages[0].contains("合计金额"));
    }

    void pagesAsPictures_data() {
        QTest::addColumn<QString>("format");
        // Each row gives the case name and then the format string passed to ToImages.
        AddRow("png", "png");
        AddRow("jpeg", "jpg");
    }
    void pagesAsPictures() {
        QFETCH(QString, format);
        TDelivery d(60);
        const QStringList files = TRptExport::ToImages(d.Report, m_dir.filePath("pages-" + format),
                                                       "发货单", format, 100);
        // Sixty lines make two pages, and so two files.
        QCOMPARE(files.size(), 2);
        QImage page(files[0]);
        QVERIFY(!page.isNull());
        // A4 at 100 dpi
        QCOMPARE(page.size(), QSize(827, 1169));
        // the frame of the first line of the table, and white paper beside it
        const QImage gray = page.convertToFormat(QImage::Format_Grayscale8);
        // Counts every pixel darker than mid-gray on the page. Table frames and text must give
        // more than 2000, so a blank or nearly blank page fails.
        int dark = 0;
        for (int y = 0; y < gray.height(); ++y) {
            for (int x = 0; x < gray.width(); ++x) {
                dark += qGray(gray.pixel(x, y)) < 128 ? 1 : 0;
            }
        }
        QVERIFY2(dark > 2000, qPrintable(QString::number(dark)));
        // At 100 dpi, (5, 5) lies about 1.3 mm from the corner, well inside the margin.
        QVERIFY(qGray(gray.pixel(5, 5)) > 240); // the margin stays white
    }

    void spreadsheetCellsKeepTheirTypes() {
        TDelivery d(60);
        const QString path = m_dir.filePath("delivery.xlsx");
        TRptExport::ToXlsx(d.Report, path, QStringLiteral("发货单"));
        TXlsxReader reader;
        QVERIFY2(reader.Open(path), qPrintable(reader.Error()));
        QCOMPARE(reader.SheetNames(), QStringList{"发货单"});
        const auto rows = reader.ReadSheet(0);
        // find the header row and the columns by caption
        int header = -1, codeCol = -1, fundCol = -1, qtyCol = -1;
        // The outer loop stops after the row holding 货号, so 金额 and 数量 must be found in that row or
        // an earlier one.
        for (int r = 0; r < rows.size() && header < 0; ++r) {
            for (int c = 0; c < rows[r].size(); ++c) {
                const QString v = rows[r][c].toString();
                if (v == QStringLiteral("货号")) {
                    header = r;
                    codeCol = c;
                } else if (v == QStringLiteral("金额")) {
                    fundCol = c;
                } else if (v == QStringLiteral("数量")) {
                    qtyCol = c;
                }
            }
        }
        QVERIFY(header >= 0 && fundCol >= 0 && qtyCol >= 0);
        int headers = 0, lines = 0;
        double total = -1;
        for (int r = 0; r < rows.size(); ++r) {
            // value() gives an invalid QVariant for a short row, and its empty string matches
            // neither the caption nor a code starting with W.
            const QVariant code = rows[r].value(codeCol);
            headers += code.toString() == QStringLiteral("货号") ? 1 : 0;
            if (code.toString().startsWith('W')) {
                // lines is raised before the checks, so the k-th detail row must hold Fund 1.5k
                // and Qty k.
                ++lines;
                QCOMPARE(code.typeId(), QMetaType::QString);
                QCOMPARE(rows[r][fundCol].typeId(), QMetaType::Double);
                QCOMPARE(rows[r][fundCol].toDouble(), lines * 1.5);
                QCOMPARE(rows[r][qtyCol].toDouble(), double(lines));
            } else if (rows[r].value(0).toString() == QStringLiteral("合计")) {
                // The totals row is recognised by 合计 in its first cell.
                total = rows[r][fundCol].toDouble();
            }
        }
        QCOMPARE(lines, 60);
        QCOMPARE(headers, 1); // the repeat on the second page is left out
        QCOMPARE(total, 2745.0);
        // page header once, page footers not at all
        int companies = 0, footers = 0;
        for (const auto& row : rows) {
            for (const QVariant& v : row) {
                companies += v.toString() == QStringLiteral("澜拓商贸有限公司") ? 1 : 0;
                // Page footers start with 第 and a space, and none may reach the workbook.
                footers += v.toString().startsWith(QStringLiteral("第 ")) ? 1 : 0;
            }
        }
        QCOMPARE(companies, 1);
        QCOMPARE(footers, 0);
    }

    void htmlHasEveryPage() {
        TDelivery d(60);
        const QString path = m_dir.filePath("delivery.html");
        TRptExport::ToHtml(d.Report, path, QStringLiteral("销售发货单 <1>"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(f.readAll());
        // There is one page div for each prepared page.
        QCOMPARE(html.count("<div class=\"page\""), 2);
        // The title passed in contains angle brackets, which must come out escaped.
        QVERIFY(html.contains("<title>销售发货单 &lt;1&gt;</title>"));
        QVERIFY(html.contains(">客户: 东方电子有限公司<"));
        QVERIFY(html.contains(">第 2 页 共 2 页<"));
        QVERIFY(html.contains("charset=\"utf-8\""));
    }

    void unwritableFileIsAnError() {
        TDelivery d(3);
        const QString bad = m_dir.filePath("no/such/folder/x.pdf");
        // Each exporter must throw when the target folder does not exist, instead of returning
        // quietly.
        QVERIFY_THROWS_EXCEPTION(EQzError, TRptExport::ToPdf(d.Report, bad));
        QVERIFY_THROWS_EXCEPTION(EQzError,
                                 TRptExport::ToXlsx(d.Report, m_dir.filePath("no/x.xlsx")));
        QVERIFY_THROWS_EXCEPTION(EQzError,
                                 TRptExport::ToHtml(d.Report, m_dir.filePath("no/x.html")));
    }
};

QZ_REGISTER_TEST(ExportTest)
#include "ExportTest.moc"
