/*
 * Exercises the sheet readers and the master-data importers end to end: opening xlsx, xls and csv
 * files, importing goods, clients and employees into a test database, and driving the command-line
 * import tool. Most tests build a TMasterWorld database, hand a fixture or a generated file to
 * TSheetReader or an importer, then check the saved rows with queries. Failure cases check that a
 * bad cell, a database refusal or a hostile workbook leaves zero rows and, where checked, no open
 * transaction. TLowPartLimit lowers the shared part-size limit only for its own scope, while the
 * tool runs as a separate process with its usual limit.
 */
#include "CliRun.h"
#include "DataRows.h"
#include "HostileSheets.h"
#include "MasterFixture.h"
#include "TestRegistry.h"
#include "data/ClientDataSet.h"
#include "grid/DataExport.h"
#include "grid/SheetLimits.h"
#include "grid/SheetReader.h"
#include "master/Importers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Resolves a name inside the master folder of the compile-time fixtures directory.
QString Fixture(const QString& name) {
    return QDir(QStringLiteral(QZ_FIXTURES_DIR "/master")).filePath(name);
}

void WriteText(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TCliRun RunCli(const QStringList& args) {
    return RunCliWith(args, 120000);
}

// The bomb's limit, lowered so that the bomb itself stays a few kilobytes.
constexpr qint64 kBombLimit = 1024 * 1024;

// Scope guard: copies the current limits, lowers only PartBytes, and on destruction restores the
// whole saved struct, so it must outlive every read that should see the low limit.
class TLowPartLimit {
public:
    TLowPartLimit() : m_old(TSheetLimits::Current()) {
        TSheetLimits::Current().PartBytes = kBombLimit;
    }
    ~TLowPartLimit() { TSheetLimits::Current() = m_old; }

private:
    TSheetLimits m_old;
};

// The refusal of a file: from Open, or from reading its first sheet; empty when neither
// refused it.
QString Refusal(const QString& file) {
    // Two stages count, because a reader can open a file and then fail only while parsing its
    // first sheet.
    QString error;
    auto reader = TSheetReader::Open(file, &error);
    if (!reader) {
        return error;
    }
    try {
        reader->ReadTable(0);
    } catch (const EQzError& e) {
        return e.Message();
    }
    return QString();
}

// A workbook of goods rows (Code, Name, CostPrice, ClassId) for the number checks.
QString GoodsSheet(const QDir& dir, const QByteArray& costPrice, const QByteArray& classId,
                   bool asText) {
    using namespace HostileSheets;
    // Only row 3's CostPrice and ClassId go through this switch. Row 2 always holds valid numbers,
    // so any refusal under test names row 3.
    auto cell = [&](const QByteArray& ref, const QByteArray& v) {
        return asText ? Text(ref, v) : Number(ref, v);
    };
    const QByteArray rows =
        "<row r=\"1\">" + Text("A1", "Code") + Text("B1", "Name") + Text("C1", "CostPrice") +
        Text("D1", "ClassId") + "</row><row r=\"2\">" + Text("A2", "W1") + Text("B2", "one") +
        Number("C2", "2.5") + Number("D2", "0") + "</row><row r=\"3\">" + Text("A3", "W2") +
        Text("B3", "two") + cell("C3", costPrice) + cell("D3", classId) + "</row>";
    const QString file = dir.filePath("goods.xlsx");
    // Clears any existing goods.xlsx at this path before WriteZip writes the workbook.
    QFile::remove(file);
    WriteZip(file, Workbook(SheetXml(rows)));
    return file;
}

} // namespace

class ImportTest : public QObject {
    Q_OBJECT
private slots:
    // Each kind of file lists its sheets and gives the first row as column names.
    void ReadersListSheetsAndTitles_data() {
        // The rows column counts data rows only; the first line becomes Columns, not a row.
        AddColumns<QString, QStringList, QStringList, int>(
            {"file", "sheets", "firstColumns", "rows"});
        AddRow("xlsx", "ware.xlsx", QStringList{"货品", "说明"},
               QStringList{"货号", "品名", "规格"}, 3);
        AddRow("xls", "clients.xls", QStringList{"客户", "Sheet2"},
               QStringList{"客户名称", "助查码", "联系人"}, 3);
        // the empty line is no row
        AddRow("csv", "employees.csv", QStringList{"employees"},
               QStringList{"姓名", "性别", "联系电话"}, 3);
    }
    void ReadersListSheetsAndTitles() {
        QFETCH(QString, file);
        QFETCH(QStringList, sheets);
        QFETCH(QStringList, firstColumns);
        QFETCH(int, rows);
        QString error;
        auto reader = TSheetReader::Open(Fixture(file), &error);
        QVERIFY2(reader, qPrintable(error));
        QCOMPARE(reader->SheetNames(), sheets);
        const TSheetTable t = reader->ReadTable(0);
        // Only the first three column names are compared, so a sheet may carry more columns.
        QCOMPARE(t.Columns.mid(0, 3), firstColumns);
        QCOMPARE(t.Rows.size(), rows);
    }

    void ReaderRefusesWhatItCannotRead() {
        QTemporaryDir dir;
        QString error;
        // A missing file and an unknown extension each give a distinct message. The broken zip is
        // only checked for refusal, not for its wording.
        QVERIFY(!TSheetReader::Open(dir.filePath("none.xlsx"), &error));
        QVERIFY(error.contains("不存在"));
        const QString odd = dir.filePath("a.doc");
        WriteText(odd, "x");
        QVERIFY(!TSheetReader::Open(odd, &error));
        QVERIFY(error.contains("不支持"));
        const QString broken = dir.filePath("b.xlsx");
        WriteText(broken, "not a zip");
        QVERIFY(!TSheetReader::Open(broken, &error));
    }

    void GoodsFromXlsx() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        // Category Id 2 exists so the first ware row's ClassId resolves to 2. The other rows carry
        // 0 or nothing and stay null.
        w.Db().Execute(
            "insert into wareclass(Id,Code,Name,SlfId,PrtId) values (2,'1.','五金',1,0)");
        TWareImporter imp;
        QCOMPARE(imp.ImportFile(Fixture("ware.xlsx")), 3);
        QCOMPARE(w.Column("select Code from ware order by Id"),
                 QStringList({"W001", "W002", "W003"}));
        // a number in a text column keeps all its digits; ClassId 0 and empty are no category
        QCOMPARE(w.Column("select Barcode from ware order by Id"),
                 QStringList({"6901234567890", "<null>", "690003"}));
        QCOMPARE(w.Column("select ClassId from ware order by Id"),
                 QStringList({"2", "<null>", "<null>"}));
        QCOMPARE(w.Column("select CostPrice from ware order by Id"),
                 QStringList({"1.5", "2", "<null>"}));
        QCOMPARE(w.Column("select Unit from ware order by Id"), QStringList({"个", "个", "米"}));
        // importing again adds the rows again, with new keys
        TWareImporter again;
        QCOMPARE(again.ImportFile(Fixture("ware.xlsx")), 3);
        QCOMPARE(w.Column("select Id from ware order by Id"),
                 QStringList({"1", "2", "3", "4", "5", "6"}));
    }

    // The client list window's importer resolves the district by code or by name.
    void ClientsFromXls() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        // Two districts, so the importer can be checked matching one client by code and another by
        // name, giving DistrictId 5 and 6.
        w.Db().Execute("insert into districts(Id,Code,Name,SlfId,PrtId) values "
                       "(5,'3.','华东',3,0),(6,'3.4.','浙江',4,3)");
        // A client already at Id 1 pushes the imported clients to Ids 2 to 4, which is why the
        // TaxId check reads Id 2, the first imported row.
        w.Db().Execute("insert into client(Id,Name) values (1,'老客户')");
        TImporter imp;
        QCOMPARE(imp.ImportFile(Fixture("clients.xls")), 3);
        QCOMPARE(w.Column("select Name from client order by Id"),
                 QStringList({"老客户", "宁波东海电子", "杭州西湖五金", "广州南山机电"}));
        QCOMPARE(w.Column("select DistrictId from client order by Id"),
                 QStringList({"<null>", "5", "6", "<null>"}));
        QCOMPARE(w.Column("select Zip from client order by Id"),
                 QStringList({"<null>", "315000", "310000", "<null>"}));
        QCOMPARE(w.Column("select TaxId from client where Id=2"), QStringList({"330201000000001"}));
    }

    void EmployeesFromCsv() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        TEmployeeImporter imp;
        QCOMPARE(imp.ImportFile(Fixture("employees.csv")), 3);
        // The first address contains a comma, so it must come from a quoted csv field and stay
        // whole.
        QCOMPARE(w.Column("select Addr from employee order by Id"),
                 QStringList({"宁波市江北区, 人民路 1 号", "宁波市鄞州区", "<null>"}));
        QCOMPARE(w.Column("select [Note] from employee where Id=2"), QStringList({"说\"财务\""}));
    }

    // Text where a number is expected: the row and column are named and nothing is saved.
    void BadCellSavesNothing_data() {
        AddColumns<QString, QByteArray, QString, QString>({"file", "csv", "where", "value"});
        // An empty csv value means the fixture file is used as it stands.
        AddRow("xlsx", "ware_badcell.xlsx", QByteArray(), "第 5 行第 C 列(“入库成本价”)", "十元");
        AddRow("csv", "bad.csv",
               QByteArray("货号,品名,销售建议价1,ClassId\n"
                          "A,甲,1,\nB,乙,2,\nC,丙,3,x1\n"),
               "第 4 行第 D 列(“ClassId”)", "x1");
    }
    void BadCellSavesNothing() {
        QFETCH(QString, file);
        QFETCH(QByteArray, csv);
        QFETCH(QString, where);
        QFETCH(QString, value);
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        QString path = Fixture(file);
        QTemporaryDir dir;
        if (!csv.isEmpty()) {
            path = dir.filePath(file);
            WriteText(path, csv);
        }
        TWareImporter imp;
        try {
            imp.ImportFile(path);
            QFAIL("the bad cell was taken");
        } catch (const EImportCell& e) {
            QVERIFY2(e.Message().startsWith(where), qPrintable(e.Message()));
            QVERIFY2(e.Message().contains(value), qPrintable(e.Message()));
        }
        QCOMPARE(w.Count("ware"), 0);
        // After the refusal the importer's staged set is empty too, not only the table.
        QVERIFY(imp.ImportSet()->IsEmpty());
        QVERIFY(!w.Db().InTransaction());
    }

    // A row that the database refuses at the tenth row rolls back the nine before it.
    void RefusedRowRollsBackAll() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        w.Db().Execute("create unique index ux_test_ware_code on ware(Code)");
        QByteArray csv("货号,品名\n");
        for (int i = 1; i <= 12; ++i) {
            csv += QByteArray("C") + QByteArray::number(i == 10 ? 1 : i) + ",货" +
                   QByteArray::number(i) + "\n";
        }
        QTemporaryDir dir;
        WriteText(dir.filePath("dup.csv"), csv);
        TWareImporter imp;
        // EQzError is caught as the common type here. A count of 0 afterwards shows the nine rows
        // already written were rolled back.
        QVERIFY_THROWS_EXCEPTION(EQzError, imp.ImportFile(dir.filePath("dup.csv")));
        QCOMPARE(w.Count("ware"), 0);
        QVERIFY(!w.Db().InTransaction());
    }

    // 5,000 goods from a real workbook written by the program's own export: all saved.
    void FiveThousandRows() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        TQzClientDataSet src;
        TField* code = src.AddFieldDef(TFieldKind::WideString, "Code", "货号", true, 30);
        TField* name = src.AddFieldDef(TFieldKind::WideString, "Name", "品名", true, 30);
        TField* part = src.AddFieldDef(TFieldKind::WideString, "PartNo", "规格", true, 30);
        TField* cost = src.AddFieldDef(TFieldKind::Float, "CostPrice", "入库成本价", true, 0);
        TField* sale = src.AddFieldDef(TFieldKind::Float, "SalePrice1", "销售建议价1", true, 0);
        src.CreateDataSet();
        for (int i = 1; i <= 5000; ++i) {
            src.Append();
            // Five digits with zero padding: i=4321 gives G04321, whose cost i/10.0 is 432.1,
            // checked at the end.
            code->SetValue(QStringLiteral("G%1").arg(i, 5, 10, QLatin1Char('0')));
            name->SetValue(QStringLiteral("货品%1").arg(i));
            part->SetValue(QStringLiteral("规格-%1").arg(i % 37));
            cost->SetValue(i / 10.0);
            sale->SetValue(i / 8.0);
            src.Post();
        }
        QTemporaryDir dir;
        const QString path = dir.filePath("big.xlsx");
        QList<TExportColumn> cols;
        for (TField* f : {code, name, part, cost, sale}) {
            cols << TExportColumn{f, f->DisplayLabel(), 80};
        }
        // The workbook comes from the program's own Excel export, so this also checks that the
        // importer reads what the export writes.
        TDataExport::Write(TExportFormat::Excel, path, &src, cols);
        QElapsedTimer timer;
        timer.start();
        TWareImporter imp;
        QCOMPARE(imp.ImportFile(path), 5000);
        // The elapsed time is only logged, never asserted, so a slow engine does not fail the
        // test.
        qInfo("5000-row import on %s: %lld ms", qPrintable(TestEngineName()),
              static_cast<long long>(timer.elapsed()));
        QCOMPARE(w.Count("ware"), 5000);
        // Together with the count of 5000, a largest Id of 5000 shows one key per row on the fresh
        // table.
        QCOMPARE(w.Scalar("select max(Id) from ware").toInt(), 5000);
        // An exact double comparison holds because 4321/10.0 and the literal 432.1 are the same
        // value.
        QCOMPARE(w.Scalar("select CostPrice from ware where Code='G04321'").toDouble(), 432.1);
    }

    // Damaged and hostile workbooks are refused whole with a message naming the fault; the
    // reader hands out nothing of them.
    void HostileWorkbooksAreRefused() {
        QTemporaryDir dir;
        // The guard spans the whole test, and Write gets the same kBombLimit, so each bomb case
        // exceeds the lowered limit while staying small.
        TLowPartLimit limit;
        const auto cases = HostileSheets::Write(QDir(dir.path()), kBombLimit);
        for (const HostileSheets::TCase& c : cases) {
            const QString refusal = Refusal(c.File);
            QVERIFY2(refusal.contains(c.Message),
                     qPrintable(QString("%1: %2").arg(c.Name, refusal)));
            // Every refusal message must also name the file it refused.
            QVERIFY2(refusal.contains(QFileInfo(c.File).fileName()), qPrintable(refusal));
        }
        // a truncated .xls: refused at opening or at reading, never read in part
        QFile xls(Fixture("clients.xls"));
        QVERIFY(xls.open(QIODevice::ReadOnly));
        const QString cut = dir.filePath("cut.xls");
        // Keeps only the first half of the file's bytes.
        WriteText(cut, xls.readAll().left(int(xls.size() / 2)));
        QVERIFY(!Refusal(cut).isEmpty());
        // the good part of those files reads as before
        const QString good = dir.filePath("good.xlsx");
        QVERIFY(HostileSheets::WriteZip(
            good, HostileSheets::Workbook(HostileSheets::SheetXml(HostileSheets::GoodRows()))));
        QCOMPARE(Refusal(good), QString());
        QString error;
        // The good workbook reads as two data rows after its title row.
        QCOMPARE(TSheetReader::Open(good, &error)->ReadTable(0).Rows.size(), 2);
    }

    // Neither the importer nor the tool saves a row of a hostile workbook; the tool exits
    // with a failure and the message.
    void HostileWorkbooksImportNothing() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        QTemporaryDir dir;
        QList<HostileSheets::TCase> cases;
        {
            // The inner block restores the real limit before the tool runs and before the table is
            // counted.
            TLowPartLimit limit;
            cases = HostileSheets::Write(QDir(dir.path()), kBombLimit);
            for (const HostileSheets::TCase& c : cases) {
                TWareImporter imp;
                try {
                    imp.ImportFile(c.File);
                    // Reaching this line means a hostile file imported without an exception; the
                    // case name becomes the failure message.
                    QFAIL(c.Name);
                } catch (const EQzError& e) {
                    QVERIFY2(e.Message().contains(c.Message), qPrintable(e.Message()));
                }
            }
        }
        QCOMPARE(w.Count("ware"), 0);
        const QStringList db = w.TestDb().CliOptions();
        for (const HostileSheets::TCase& c : cases) {
            // The tool keeps the real part limit, so a bomb under 64 KiB, built against the
            // lowered limit, would not be refused there.
            if (QFileInfo(c.File).size() < 64 * 1024 && QString(c.Name) == "zip bomb") {
                continue; // the tool keeps the real limit, which this small bomb stays under
            }
            const TCliRun r = RunCli(db + QStringList{"import", "goods", c.File});
            // Exit code 1 marks a refused import, unlike the 2 that the last CommandLine check
            // expects for an unknown kind.
            QVERIFY2(r.ExitCode == 1, qPrintable(QString("%1: %2").arg(c.Name, r.Err)));
            QVERIFY2(r.Err.contains(c.Message), qPrintable(r.Err));
        }
        QCOMPARE(w.Count("ware"), 0);
    }

    // Numbers take one format; anything else is refused naming row, column and text, and
    // nothing of the sheet is saved. Both as text cells and as number cells.
    void NumbersTakeOneFormat_data() {
        AddColumns<QByteArray, QByteArray, bool>({"costPrice", "classId", "asText"});
        // An empty message marks a case expected to import both rows.
        QTest::addColumn<QString>("message"); // empty: imported
        // Thousands grouping with a comma and a dot decimal is the accepted form: "1,234.5"
        // imports, and so does "-1,000" below for an integer.
        AddRow("grouped thousands", QByteArray("1,234.5"), QByteArray("0"), true, QString());
        AddRow("decimal comma", QByteArray("1,5"), QByteArray(""), true,
               "第 3 行第 C 列(“CostPrice”)的值不能导入到“入库成本价”: \"1,5\"");
        AddRow("european grouping", QByteArray("1.234,56"), QByteArray(""), true, "\"1.234,56\"");
        AddRow("beyond double", QByteArray("1e400"), QByteArray(""), true, "\"1e400\"");
        // The same out-of-range value stored in a number cell rather than a text cell must be
        // refused too.
        AddRow("beyond double in a number cell", QByteArray("1e400"), QByteArray(""), false,
               "\"1e400\"");
        AddRow("nan", QByteArray("nan"), QByteArray(""), true, "\"nan\"");
        AddRow("inf in a number cell", QByteArray("inf"), QByteArray(""), false, "\"inf\"");
        // The value fits a double but is refused for the integer ClassId column, with a range
        // message naming column D.
        AddRow("integer beyond the column", QByteArray("1"), QByteArray("3000000000"), false,
               "第 3 行第 D 列(“ClassId”)的值不能导入到“类别ID”: \"3000000000\" 超出了整数的范围");
        // A fractional value for an integer column is refused rather than rounded.
        AddRow("fraction into an integer", QByteArray("1"), QByteArray("2.5"), false,
               "\"2.5\" 不是整数");
        AddRow("integer as grouped text", QByteArray("1"), QByteArray("-1,000"), true, QString());
    }
    void NumbersTakeOneFormat() {
        QFETCH(QByteArray, costPrice);
        QFETCH(QByteArray, classId);
        QFETCH(bool, asText);
        QFETCH(QString, message);
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        QTemporaryDir dir;
        const QString file = GoodsSheet(QDir(dir.path()), costPrice, classId, asText);
        TWareImporter imp;
        if (message.isEmpty()) {
            QCOMPARE(imp.ImportFile(file), 2);
            QCOMPARE(w.Count("ware"), 2);
            return;
        }
        try {
            imp.ImportFile(file);
            QFAIL("imported");
        } catch (const EImportCell& e) {
            QVERIFY2(e.Message().contains(message), qPrintable(e.Message()));
        }
        // A refused cell in row 3 leaves the valid row 2 unsaved as well.
        QCOMPARE(w.Count("ware"), 0);
    }

    void CommandLine() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        const QStringList db = w.TestDb().CliOptions();
        // The database options from the test world point the tool at the same database that is
        // counted here.
        TCliRun r = RunCli(db + QStringList{"import", "goods", Fixture("ware.xlsx")});
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        QCOMPARE(w.Count("ware"), 3);
        r = RunCli(db + QStringList{"import", "employees", Fixture("employees.csv")});
        QCOMPARE(r.ExitCode, 0);
        QCOMPARE(w.Count("employee"), 3);
        // Only this run passes --sheet, naming the clients fixture's first sheet "客户".
        r = RunCli(db +
                   QStringList{"import", "clients", Fixture("clients.xls"), "--sheet", "客户"});
        QCOMPARE(r.ExitCode, 0);
        QCOMPARE(w.Count("client"), 3);

        // The bad-cell workbook fails as a whole: a non-zero exit, the cell named, a message that
        // nothing was imported, and still only the three earlier goods rows.
        r = RunCli(db + QStringList{"import", "goods", Fixture("ware_badcell.xlsx")});
        QVERIFY(r.ExitCode != 0);
        QVERIFY2(r.Err.contains("第 5 行第 C 列(“入库成本价”)"), qPrintable(r.Err));
        QVERIFY(r.Err.contains("没有导入任何数据"));
        QCOMPARE(w.Count("ware"), 3);

        r = RunCli(db + QStringList{"import", "stock", Fixture("ware.xlsx")});
        // "stock" is not an import kind the tool takes, and it exits with 2.
        QCOMPARE(r.ExitCode, 2);
    }
};

// Registers the class with the test runner from TestRegistry.h.
QZ_REGISTER_TEST(ImportTest)
#include "ImportTest.moc"
