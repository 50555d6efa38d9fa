// The workbook reader's own sources, built with AddressSanitizer and UndefinedBehaviorSanitizer
// (see tests/CMakeLists.txt), read every hostile workbook: an out-of-bounds write or an
// overflow in the reader fails this program even where the ordinary build would go on.
#include "DataRows.h"
#include "HostileSheets.h"
#include "core/Errors.h"
#include "grid/SheetLimits.h"
#include "grid/SheetReader.h"
#include "grid/XlsxReader.h"

#include <QTemporaryDir>
#include <QTest>

class SheetAsanTest : public QObject {
    Q_OBJECT
private slots:
    void hostileFilesAreRefused() {
        QTemporaryDir dir;
        // One mebibyte, 1048576 bytes, is given both to the reader's part limit and to the case
        // writer, so each hostile file is built against the limit the reader enforces.
        constexpr qint64 limit = 1024 * 1024;
        TSheetLimits::Current().PartBytes = limit;
        for (const HostileSheets::TCase& c : HostileSheets::Write(QDir(dir.path()), limit)) {
            QString refusal;
            // Open either returns null with the refusal text filled in, or returns a reader that
            // may still refuse later.
            auto reader = TSheetReader::Open(c.File, &refusal);
            if (reader) {
                try {
                    // A refusal can also come only when the first table (index 0) is read, as an
                    // EQzError; reading any number of rows counts as a failure.
                    const TSheetTable t = reader->ReadTable(0);
                    QFAIL(qPrintable(QString("%1: read %2 rows").arg(c.Name).arg(t.Rows.size())));
                } catch (const EQzError& e) {
                    refusal = e.Message();
                }
            }
            // Each case names the text its refusal must contain, and a refusal from Open or from
            // ReadTable is checked the same way.
            QVERIFY2(refusal.contains(c.Message),
                     qPrintable(QString("%1: %2").arg(c.Name, refusal)));
        }
        // Assigning a default-constructed TSheetLimits restores the ordinary limits for any test
        // that runs after this one.
        TSheetLimits::Current() = TSheetLimits();
    }

    void cellReferencesAtTheBounds_data() {
        AddColumns<QString, int, int>({"ref", "row", "column"});
        AddRow("A1", "A1", 0, 0);
        // The largest accepted reference gives zero-based row 1048575 and column 16383, so 1048576
        // rows and 16384 columns are valid.
        AddRow("XFD1048576", "XFD1048576", 1048575, 16383);
        // Lower-case letters are accepted: "ab" is 1 × 26 + 2 = 28, so column index 27, and row 12
        // becomes index 11.
        AddRow("ab12", "ab12", 11, 27);
        // One column past XFD and, in the next row, one row past 1048576 are both refused.
        AddRow("XFE1", "XFE1", -1, -1);
        AddRow("A1048577", "A1048577", -1, -1);
        // A long run of column letters, and below it a row too long for an int, must be refused
        // rather than wrap around.
        AddRow("AAAAAAAA3", "AAAAAAAA3", -1, -1);
        AddRow("A0", "A0", -1, -1);
        AddRow("A+1", "A+1", -1, -1);
        AddRow("A 1", "A 1", -1, -1);
        AddRow("1", "1", -1, -1);
        AddRow("A", "A", -1, -1);
        AddRow("A99999999999", "A99999999999", -1, -1);
    }
    void cellReferencesAtTheBounds() {
        QFETCH(QString, ref);
        QFETCH(int, row);
        QFETCH(int, column);
        int r = -1;
        int c = -1;
        // ParseCellRef returns whether the reference is valid; a row of -1 in the data means
        // "refused", and r and c are compared only when it is accepted.
        QCOMPARE(TXlsxReader::ParseCellRef(ref, &r, &c), row >= 0);
        if (row >= 0) {
            QCOMPARE(r, row);
            QCOMPARE(c, column);
        }
    }

    // Lowered limits: a sheet just inside them reads, one cell more is refused.
    void cellLimitIsExact() {
        QTemporaryDir dir;
        // Both workbooks below hold three cells, yet one is refused, so the limit counts the span.
        // Rows 1 to 3 and columns A to B give 3 × 2 = 6 cells, which is allowed; rows 1 to 3 and
        // columns A to C give 3 × 3 = 9, which is refused.
        TSheetLimits::Current().Cells = 6;
        const QString file = dir.filePath("six.xlsx");
        using namespace HostileSheets;
        QVERIFY(WriteZip(file,
                         Workbook(SheetXml("<row r=\"1\">" + Number("A1", "1") + Number("B1", "2") +
                                           "</row><row r=\"3\">" + Number("B3", "3") + "</row>"))));
        QString error;
        QCOMPARE(TSheetReader::Open(file, &error)->ReadRows(0).size(), 3);
        const QString seven = dir.filePath("seven.xlsx");
        QVERIFY(WriteZip(seven,
                         Workbook(SheetXml("<row r=\"1\">" + Number("A1", "1") + Number("C1", "2") +
                                           "</row><row r=\"3\">" + Number("A3", "3") + "</row>"))));
        // For a workbook the refusal comes as an EQzError when the rows are read, not from Open.
        QVERIFY_THROWS_EXCEPTION(EQzError, TSheetReader::Open(seven, &error)->ReadRows(0));
        const QString csv = dir.filePath("wide.csv");
        QFile f(csv);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("a,b,c\n1,2,3\n4,5,6\n");
        f.close();
        // The CSV spans 3 rows × 3 columns = 9 cells, and it is refused at Open, with an error
        // that names the limit of 6.
        QVERIFY(!TSheetReader::Open(csv, &error));
        QVERIFY2(error.contains("最多可导入 6 个单元格"), qPrintable(error));
        TSheetLimits::Current() = TSheetLimits();
    }
};

QTEST_GUILESS_MAIN(SheetAsanTest)
#include "SheetAsanTest.moc"
