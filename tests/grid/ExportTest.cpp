/*
 * Checks the grid export path from three sides. TDataExport::Write is given a fixed set of rows
 * and its CSV, tab-text and HTML output is compared byte by byte. TqzDBGrid's save actions are
 * driven through scripted prompts, and the .xlsx files they write are read back with TXlsxReader.
 * TDataExporterFrm is clicked through page by page. The prompt, URL, modal and operator guards
 * from the fixture replace every dialog and desktop call, so each test runs without a person and
 * records what would have been asked or opened.
 */
#include "DataRows.h"
#include "GridFixture.h"
#include "ScriptedPrompt.h"
#include "TestRegistry.h"
#include "grid/DataExport.h"
#include "grid/GridModel.h"
#include "grid/XlsxReader.h"
#include "grid/ui/DataExporter.h"
#include "grid/ui/qzDBGrids.h"

#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <xlsxwriter.h>

namespace {

// A cell format of the workbook showing numbers in the format.
lxw_format* NumberFormat(lxw_workbook* book, const char* format) {
    // The format belongs to the workbook, as libxlsxwriter formats do, so the caller never frees
    // it and it stays usable until workbook_close.
    lxw_format* f = workbook_add_format(book);
    format_set_num_format(f, format);
    return f;
}

// Three rows with the awkward values: a comma, quotes, a line break, markup, leading zeros.
void FillAwkward(TGridLines& lines) {
    // Only the first row gets a date. The second row has a null quantity, so Add leaves its amount
    // unset, and that row tests how empty cells are written.
    lines.Add("001", "a,b", 1.5, 1234.5, QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    lines.Add("002", "say \"hi\"", QVariant(), 0.1);
    lines.Add("003", "line1\nline2", 2, 3);
}

// Only the code, name, quantity, price and date columns are exported; the amount column is left
// out. Each column keeps its field's display label as the heading, and the third member is always
// 0.
QList<TExportColumn> Columns(const TGridLines& lines) {
    QList<TExportColumn> out;
    for (const TField* f :
         {lines.CodeFld, lines.NameFld, lines.QtyFld, lines.PriceFld, lines.DateFld}) {
        out << TExportColumn{f, f->DisplayLabel(), 0};
    }
    return out;
}

// The UTF-8 byte order mark, which both delimited formats are expected to write before the heading
// line.
const QByteArray kBom("\xEF\xBB\xBF");

} // namespace

class ExportTest : public QObject {
    Q_OBJECT
private slots:
    // Each line in both formats ends with a trailing delimiter and then CRLF. In CSV, a field with
    // a comma, quote or line break is quoted and its quotes are doubled. The tab format quotes
    // nothing and turns the line break into a space. Null values come out empty, and a midnight
    // date shows only yyyy-mm-dd.
    void delimitedFilesByteByByte_data() {
        AddColumns<int, QByteArray>({"format", "expected"});
        AddRow("csv", int(TExportFormat::Csv),
               kBom + QByteArray("货号,品名,数量,单价,日期,\r\n"
                                 "001,\"a,b\",1.5,1234.5,2024-03-05,\r\n"
                                 "002,\"say \"\"hi\"\"\",,0.1,,\r\n"
                                 "003,\"line1\nline2\",2,3,,\r\n"));
        AddRow("tab text", int(TExportFormat::Text),
               kBom + QByteArray("货号\t品名\t数量\t单价\t日期\t\r\n"
                                 "001\ta,b\t1.5\t1234.5\t2024-03-05\t\r\n"
                                 "002\tsay \"hi\"\t\t0.1\t\t\r\n"
                                 "003\tline1 line2\t2\t3\t\t\r\n"));
    }
    void delimitedFilesByteByByte() {
        QFETCH(int, format);
        QFETCH(QByteArray, expected);
        TGridLines lines;
        FillAwkward(lines);
        QTemporaryDir dir;
        const QString path = dir.filePath("out");
        // Write returns the number of records written, and the heading line is not counted: three
        // rows give 3.
        QCOMPARE(TDataExport::Write(TExportFormat(format), path, &lines, Columns(lines)), 3);
        QCOMPARE(ReadAll(path), expected);
    }

    void htmlIsEscapedUtf8() {
        TGridLines lines;
        lines.Add("<b>", "A & B", 1, 2);
        lines.Add("x\"y", "甲<乙", QVariant(), QVariant());
        QTemporaryDir dir;
        const QString path = dir.filePath("list.html");
        QList<TExportColumn> columns{{lines.CodeFld, "货号<&>", 0}, {lines.NameFld, "品名", 0}};
        QCOMPARE(TDataExport::Write(TExportFormat::Html, path, &lines, columns), 2);
        // Every cell carries a trailing &nbsp;, and <, &, > and " are escaped as entities, in
        // captions as well as in values. The title is the file's base name without its extension.
        const QByteArray expected = "<!DOCTYPE html>\r\n"
                                    "<html lang=\"zh-CN\">\r\n"
                                    "<head>\r\n"
                                    "<meta charset=\"utf-8\">\r\n"
                                    "<title>list</title>\r\n"
                                    "<style>td{white-space:nowrap}</style>\r\n"
                                    "</head>\r\n"
                                    "<body>\r\n"
                                    "<table>\r\n"
                                    "<tr>\r\n"
                                    "<td>货号&lt;&amp;&gt;&nbsp;</td>\r\n"
                                    "<td>品名&nbsp;</td>\r\n"
                                    "</tr>\r\n"
                                    "<tr>\r\n"
                                    "<td>&lt;b&gt;&nbsp;</td>\r\n"
                                    "<td>A &amp; B&nbsp;</td>\r\n"
                                    "</tr>\r\n"
                                    "<tr>\r\n"
                                    "<td>x&quot;y&nbsp;</td>\r\n"
                                    "<td>甲&lt;乙&nbsp;</td>\r\n"
                                    "</tr>\r\n"
                                    "</table>\r\n"
                                    "</body>\r\n"
                                    "</html>\r\n";
        QCOMPARE(ReadAll(path), expected);
    }

    void gridSaveToHtmlAsksForFileAndOffersToOpen() {
        TGridLines lines;
        lines.Add("<1>", "a&b", 1, 2);
        TqzDBGrid grid;
        grid.SetDataSet(&lines);
        // Hides every column from index 2 onward, so only code and name remain; the check on 数量
        // below proves that hidden columns are skipped.
        for (int c = 2; c < grid.ColumnCount(); ++c) {
            grid.SetColumnVisible(c, false);
        }
        QTemporaryDir dir;
        TPromptGuard prompt;
        TUrlGuard urls;
        // Answers are used in the order they are queued: first the file path, then yes to opening
        // the file. Without an extension in the answer, .html is appended.
        prompt->Answer(dir.filePath("page")); // no extension typed
        prompt->Answer(true);
        grid.SaveToHtml();
        const QString file = dir.filePath("page.html");
        const QByteArray html = ReadAll(file);
        QVERIFY(html.contains("<td>&lt;1&gt;&nbsp;</td>\r\n<td>a&amp;b&nbsp;</td>\r\n</tr>"));
        QVERIFY(!html.contains("数量"));
        // The final question is the offer to open the file, and answering yes sends exactly the
        // saved file to the URL opener.
        QCOMPARE(prompt->Texts().last(), QString("\r\n导出成功,是否现在就打开?    "));
        QCOMPARE(urls.Opened, QList<QUrl>{QUrl::fromLocalFile(file)});
    }

    // ---------------------------------------------------------------- spreadsheet
    void gridSaveToExcelReadsBack() {
        TGridLines lines;
        FillAwkward(lines);
        // A fourth row with leading zeros, a zero quantity, a negative price and a time of day,
        // added to check how types survive the round trip.
        lines.Add("0042", "零", 0, -7.25, QDateTime(QDate(2023, 12, 31), QTime(8, 30, 15)));
        TqzDBGrid grid;
        grid.SetDataSet(&lines);
        grid.SetColumnVisible(grid.FindColumn(lines.QtyFld), false);
        // A "|" in a column title becomes "-" in the sheet heading, as the expected heading
        // "价格-单价" shows.
        grid.SetColumnTitle(grid.FindColumn(lines.PriceFld), "价格|单价");
        QTemporaryDir dir;
        TPromptGuard prompt;
        TUrlGuard urls;
        prompt->Answer(dir.filePath("book"));
        prompt->Answer(false); // not opened now
        grid.SaveToExcel();
        QVERIFY(urls.Opened.isEmpty());

        TXlsxReader reader;
        QVERIFY2(reader.Open(dir.filePath("book.xlsx")), qPrintable(reader.Error()));
        QCOMPARE(reader.SheetNames().size(), 1);
        const auto rows = reader.ReadSheet(0);
        QCOMPARE(rows.size(), 5);
        // Only the grid's visible columns are written, in grid order. Quantity is hidden and the
        // hidden key is not a grid column, so the sheet has five columns and five rows, one
        // heading and four records.
        QCOMPARE(rows[0], (QVector<QVariant>{"货号", "品名", "价格-单价", "金额", "日期"}));
        // codes stay text with their zeros; numbers and dates keep their types
        QCOMPARE(rows[1][0].typeId(), int(QMetaType::QString));
        QCOMPARE(rows[1][0].toString(), QString("001"));
        QCOMPARE(rows[4][0].toString(), QString("0042"));
        QCOMPARE(rows[1][1].toString(), QString("a,b"));
        QCOMPARE(rows[3][1].toString(), QString("line1\nline2"));
        QCOMPARE(rows[1][2].typeId(), int(QMetaType::Double));
        QCOMPARE(rows[1][2].toDouble(), 1234.5);
        // The amount is quantity times price from the first row: 1.5 × 1234.5 = 1851.75.
        QCOMPARE(rows[1][3].toDouble(), 1851.75);
        QCOMPARE(rows[4][2].toDouble(), -7.25);
        QCOMPARE(rows[1][4].typeId(), int(QMetaType::QDateTime));
        QCOMPARE(rows[1][4].toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
        QCOMPARE(rows[4][4].toDateTime(), QDateTime(QDate(2023, 12, 31), QTime(8, 30, 15)));
        // Null stays empty
        QVERIFY(!rows[2][3].isValid());
        QVERIFY(!rows[2][4].isValid());
    }

    void gridSaveToExcelOfEmptySetWritesTitles() {
        TGridLines lines;
        TqzDBGrid grid;
        grid.SetDataSet(&lines);
        QTemporaryDir dir;
        TPromptGuard prompt;
        TUrlGuard urls;
        // This answer already ends in .xlsx, and the file is still found at that exact path, so
        // the extension is not added twice.
        prompt->Answer(dir.filePath("empty.xlsx"));
        prompt->Answer(true);
        grid.SaveToExcel();
        QCOMPARE(urls.Opened.size(), 1);
        TXlsxReader reader;
        QVERIFY(reader.Open(dir.filePath("empty.xlsx")));
        const auto rows = reader.ReadSheet(0);
        // A data set with no records still produces the heading row.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].first().toString(), QString("货号"));
    }

    // libxlsxwriter's constant_memory mode writes strings inline instead of into the shared string
    // table, so the two rows cover both ways the reader has to resolve text cells.
    void readerReadsSharedAndInlineStrings_data() {
        QTest::addColumn<bool>("constantMemory");
        AddRow("shared strings", false);
        AddRow("inline strings", true);
    }
    void readerReadsSharedAndInlineStrings() {
        QFETCH(bool, constantMemory);
        QTemporaryDir dir;
        const QByteArray path = QFile::encodeName(dir.filePath("r.xlsx"));
        lxw_workbook_options options = {};
        options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
        lxw_workbook* book = workbook_new_opt(path.constData(), &options);
        lxw_worksheet* one = workbook_add_worksheet(book, nullptr);
        lxw_worksheet* two = workbook_add_worksheet(book, "二月");
        lxw_format* day = NumberFormat(book, "dd/mm/yyyy");
        // A date format with a locale prefix and a trailing text section. It must still be
        // recognised as a date.
        lxw_format* stamp = NumberFormat(book, "[$-409]yyyy-mm-dd hh:mm;@");
        // A money format that contains no date letters, used to check that the cell stays a plain
        // number.
        lxw_format* money = NumberFormat(book, "#,##0.00;[Red]-#,##0.00");
        worksheet_write_string(one, 0, 0, "007", nullptr);
        worksheet_write_number(one, 0, 1, 3.25, money);
        worksheet_write_boolean(one, 0, 2, 1, nullptr);
        lxw_datetime d = {2024, 2, 29, 0, 0, 0};
        worksheet_write_datetime(one, 1, 0, &d, day);
        lxw_datetime t = {2024, 3, 5, 13, 45, 30};
        worksheet_write_datetime(one, 1, 1, &t, stamp);
        worksheet_write_string(one, 3, 2, "末 \"q\" & <x>", nullptr);
        worksheet_write_string(two, 0, 0, "二", nullptr);
        // Row 2 is never written, and the last string sits at row 3, column 2, so the reader has
        // to fill the gap and the row lengths.
        QCOMPARE(workbook_close(book), LXW_NO_ERROR);

        TXlsxReader reader;
        QVERIFY(reader.Open(dir.filePath("r.xlsx")));
        // Passing nullptr as the first sheet's name gives libxlsxwriter's default "Sheet1".
        QCOMPARE(reader.SheetNames(), (QStringList{"Sheet1", "二月"}));
        const auto rows = reader.ReadSheet(0);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0][0], QVariant(QString("007")));
        QCOMPARE(rows[0][1], QVariant(3.25)); // a number format, not a date
        QCOMPARE(rows[0][2], QVariant(true));
        QCOMPARE(rows[1][0], QVariant(QDateTime(QDate(2024, 2, 29), QTime(0, 0))));
        QCOMPARE(rows[1][1], QVariant(QDateTime(QDate(2024, 3, 5), QTime(13, 45, 30))));
        // The skipped row still takes its place in the result, and its cells are invalid.
        QVERIFY(!rows[2][0].isValid());
        QCOMPARE(rows[3][2], QVariant(QString("末 \"q\" & <x>")));
        QCOMPARE(reader.ReadSheet("二月"), (QVector<QVector<QVariant>>{{QString("二")}}));
        // An unknown sheet name yields an empty result rather than a failure.
        QVERIFY(reader.ReadSheet("三月").isEmpty());
    }

    void readerRefusesWhatIsNoWorkbook() {
        QTemporaryDir dir;
        QFile f(dir.filePath("fake.xlsx"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("a,b\r\n");
        f.close();
        TXlsxReader reader;
        // A plain text file with an .xlsx name fails to open and sets Error; a path that does not
        // exist also fails.
        QVERIFY(!reader.Open(f.fileName()));
        QVERIFY(!reader.Error().isEmpty());
        QVERIFY(!reader.Open(dir.filePath("missing.xlsx")));
    }

    void serialDates_data() {
        AddColumns<double, bool, QDateTime>({"serial", "system1904", "expected"});
        // The rows follow the 1900 date system's well-known phantom 29 February 1900 (serial 60).
        // Serial 59 maps to the 28th and 61 to 1 March, so the conversion has to skip that one
        // day.
        AddRow("first day", 1.0, false, QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
        AddRow("before the leap bug", 59.0, false, QDateTime(QDate(1900, 2, 28), QTime(0, 0)));
        AddRow("after the leap bug", 61.0, false, QDateTime(QDate(1900, 3, 1), QTime(0, 0)));
        AddRow("noon", 45356.5, false, QDateTime(QDate(2024, 3, 5), QTime(12, 0)));
        // In the 1904 system serial 0 is 1 January 1904, so 0.25 of a day adds six hours.
        AddRow("1904 system", 0.25, true, QDateTime(QDate(1904, 1, 1), QTime(6, 0)));
    }
    void serialDates() {
        QFETCH(double, serial);
        QFETCH(bool, system1904);
        QFETCH(QDateTime, expected);
        QCOMPARE(TXlsxReader::SerialToDateTime(serial, system1904), expected);
    }

    void numberFormats_data() {
        AddColumns<QString, QString>({"display", "sheet"});
        AddRow("money", ",0.00", "#,##0.00");
        AddRow("fixed", "0.00", "0.00");
        // A format with optional decimals has no sheet equivalent and maps to an empty string, the
        // same as no format at all.
        AddRow("optional decimals", "0.##", "");
        AddRow("grouped whole", ",0", "#,##0");
        AddRow("percent", "0.0%", "0.0%");
        // The currency symbol is quoted as a literal and the leading comma becomes the #,##0
        // grouping.
        AddRow("symbol", "¥,0.00", "\"¥\"#,##0.00");
        AddRow("none", "", "");
    }
    void numberFormats() {
        QFETCH(QString, display);
        QFETCH(QString, sheet);
        QCOMPARE(TDataExport::SpreadsheetNumberFormat(display), sheet);
    }

    // ---------------------------------------------------------------- export wizard
    void wizardRefusesUntilComplete_data() {
        AddColumns<bool, int, QString, QString>({"chooseColumn", "format", "file", "message"});
        // Each case breaks exactly one condition and expects exactly one message, so the checks
        // run in a fixed order: columns, then format, then file, then overwrite. Format 3 is the
        // CSV format used by the other wizard tests.
        AddRow("no column", false, 3, "x.csv", "\r\n没有选择任何要导出的列,请返回上一步并选择.\t");
        AddRow("no format", true, -1, "x.csv", "\r\n必须指定要导出的格式.\t");
        AddRow("blank file", true, 3, "   ", "\r\n必须指定要导出的文件位置.\t");
        AddRow("existing file, not overwritten", true, 3, "exists.csv",
               "\r\n该文件已经存在,是否继续执行并覆盖文件?");
    }
    void wizardRefusesUntilComplete() {
        QFETCH(bool, chooseColumn);
        QFETCH(int, format);
        QFETCH(QString, file);
        QFETCH(QString, message);
        TGridLines lines;
        FillAwkward(lines);
        QTemporaryDir dir;
        QFile existing(dir.filePath("exists.csv"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("old");
        existing.close();
        // LastFormat is static and survives between wizards. Resetting it makes sure no format is
        // preselected, which the "no format" case depends on.
        TDataExporterFrm::LastFormat = -1; // a first export: no format chosen yet
        TDataExporterFrm frm(&lines);
        if (chooseColumn) {
            frm.SetSelectedFields({"品名"});
        }
        frm.btnNext1->click();
        QCOMPARE(frm.PageIndex(), 1);
        if (format >= 0) {
            frm.SetFormatIndex(format);
        }
        // A blank answer is passed through untrimmed, so the check for whitespace only happens
        // inside the wizard; any other name is placed in the temporary directory.
        frm.edtFile1->setText(file.trimmed().isEmpty() ? file : dir.filePath(file));
        TPromptGuard prompt;
        // This answer is only used by the overwrite question. Declining it must leave the old file
        // unchanged and the dialog unaccepted.
        prompt->Answer(false); // No to overwriting
        frm.btnNext1->click();
        QCOMPARE(prompt->Texts(), QStringList{message});
        QCOMPARE(frm.result(), int(QDialog::Rejected));
        QCOMPARE(ReadAll(dir.filePath("exists.csv")), QByteArray("old"));
    }

    void wizardWritesChosenColumnsInOrder() {
        TGridLines lines;
        FillAwkward(lines);
        TDataExporterFrm frm(&lines);
        // Built straight from the data set, the wizard offers every field, including the hidden
        // key 编号.
        QCOMPARE(frm.AvailableFields(),
                 (QStringList{"货号", "品名", "数量", "单价", "金额", "日期", "编号"}));
        QVERIFY(!frm.btnPrior1->isEnabled());
        QVERIFY(!frm.btnRemove1->isEnabled());
        frm.lstAvailable1->setCurrentRow(3);
        // After the add, the current row stays at index 3, which now holds the next field, 金额. The
        // next two adds from row 0 therefore take 货号 and then 品名.
        frm.btnAdd1->click(); // 单价, then 金额 is selected
        QCOMPARE(frm.lstAvailable1->currentItem()->text(), QString("金额"));
        frm.lstAvailable1->setCurrentRow(0);
        frm.btnAdd1->click(); // 货号
        frm.btnAdd1->click(); // 品名
        // The selection is now 单价, 货号, 品名. Removing index 2 returns 品名 to the end of the available
        // list, not to its original place.
        frm.lstSelected1->setCurrentRow(2);
        frm.btnRemove1->click();
        QCOMPARE(frm.AvailableFields().last(), QString("品名"));
        // Moving 货号 up from index 1 swaps it with 单价.
        frm.lstSelected1->setCurrentRow(1);
        frm.btnUp1->click();
        QCOMPARE(frm.SelectedFields(), (QStringList{"货号", "单价"}));

        frm.btnNext1->click();
        // On the last page the next button becomes the finish button, and going back restores its
        // label.
        QCOMPARE(frm.btnNext1->text(), QString("确定(&N)"));
        QVERIFY(frm.btnPrior1->isEnabled());
        frm.btnPrior1->click();
        QCOMPARE(frm.btnNext1->text(), QString("下一步(&N)"));
        frm.btnNext1->click();

        QTemporaryDir dir;
        frm.edtFile1->setText(dir.filePath("out.txt"));
        // Choosing a format replaces the extension of the typed file name: out.txt becomes
        // out.html, then out.csv.
        frm.findChild<QRadioButton*>("rdoFormat3")->click(); // web page
        QCOMPARE(frm.edtFile1->text(), dir.filePath("out.html"));
        frm.findChild<QRadioButton*>("rdoFormat4")->click(); // CSV
        QCOMPARE(frm.edtFile1->text(), dir.filePath("out.csv"));
        QCOMPARE(TDataExporterFrm::FormatFilter(1),
                 QString("Microsoft Excel 工作簿(*.xlsx)|*.xlsx"));

        TPromptGuard prompt;
        TUrlGuard urls;
        prompt->Answer(true);
        frm.btnNext1->click();
        QCOMPARE(frm.result(), int(QDialog::Accepted));
        // The success message counts the records written (3), and answering yes opens the written
        // file.
        QCOMPARE(prompt->Texts(), QStringList{"\r\n数据导出成功,共 3条记录,是否现在就打开?    "});
        QCOMPARE(urls.Opened, QList<QUrl>{QUrl::fromLocalFile(dir.filePath("out.csv"))});
        // two columns of three records: four lines, each ending with a comma
        QCOMPARE(ReadAll(dir.filePath("out.csv")),
                 kBom + QByteArray("货号,单价,\r\n001,1234.5,\r\n002,0.1,\r\n003,3,\r\n"));
    }

    // ">>" and "<<" take every column or none (back in the offered order); the next wizard
    // starts with the format the last export used.
    void wizardSelectsAllOrNoneAndKeepsTheFormat() {
        TGridLines lines;
        FillAwkward(lines);
        TDataExporterFrm::LastFormat = -1;
        const QStringList all{"货号", "品名", "数量", "单价", "金额", "日期", "编号"};
        QTemporaryDir dir;
        {
            TDataExporterFrm frm(&lines);
            QCOMPARE(frm.FormatIndex(), -1);
            frm.btnAddAll1->click();
            QCOMPARE(frm.SelectedFields(), all);
            QVERIFY(frm.AvailableFields().isEmpty());
            QVERIFY(!frm.btnAddAll1->isEnabled());
            frm.lstSelected1->setCurrentRow(0);
            // Reordering before removing all checks that the fields return to the offered order,
            // not the order the selection had.
            frm.btnDown1->click();
            frm.btnRemoveAll1->click();
            QCOMPARE(frm.AvailableFields(), all);
            QVERIFY(!frm.btnRemoveAll1->isEnabled());
            frm.btnAddAll1->click();
            frm.btnNext1->click();
            frm.SetFormatIndex(3);
            frm.edtFile1->setText(dir.filePath("all.csv"));
            TPromptGuard prompt;
            prompt->Answer(false); // not opened
            // Finish returns true on a successful export. That success is what stores the format
            // in LastFormat for the next wizard.
            QVERIFY(frm.Finish());
        }
        TDataExporterFrm next(&lines);
        QCOMPARE(next.FormatIndex(), 3);
        // Reset so that later tests begin with no remembered format.
        TDataExporterFrm::LastFormat = -1;
    }

    // From a grid the wizard offers the columns the grid shows: its order and captions, no
    // hidden column and no field the grid does not show.
    void wizardFromTheGridOffersItsColumns() {
        TGridLines lines;
        FillAwkward(lines);
        TqzDBGrid grid;
        grid.SetDataSet(&lines);
        // Hiding quantity and moving amount to the front checks that the wizard follows the grid's
        // current layout, not the field order of the data set.
        grid.SetColumnVisible(2, false);    // 数量
        grid.GridModel()->MoveColumn(4, 0); // 金额 first
        // The export action runs under the "sa" operator, who holds every right.
        TOperatorGuard op;
        QStringList offered;
        // The modal runner records the offered fields and rejects the dialog, so nothing is
        // written.
        TModalGuard modal([&](QDialog& d) {
            offered = dynamic_cast<TDataExporterFrm&>(d).AvailableFields();
            return int(QDialog::Rejected);
        });
        grid.ExportClick();
        QCOMPARE(offered, (QStringList{"金额", "货号", "品名", "单价", "日期"}));
    }

    void wizardBrowseAddsTheExtension() {
        TGridLines lines;
        TDataExporterFrm frm(&lines);
        // With the format at index 1, the browse answer gets .xlsx appended. The prompt log shows
        // that a save-file prompt was used.
        frm.SetFormatIndex(1);
        TPromptGuard prompt;
        prompt->Answer(QString("/tmp/sheet"));
        frm.btnBrowse1->click();
        QCOMPARE(frm.edtFile1->text(), QString("/tmp/sheet.xlsx"));
        QCOMPARE(prompt->Entries().first().Call, QString("SaveFile"));
    }
};

// Registers the test class with the test runner.
QZ_REGISTER_TEST(ExportTest)
#include "ExportTest.moc"
