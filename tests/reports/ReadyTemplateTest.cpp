/*
 * Checks the ready-made report templates against a test database built by TReportWorld. It tests
 * three things: that every print group the program uses has a stored template, that installing
 * into an existing database adds only what is missing, and that documents and report windows
 * render without warnings from the data sets their callers pass. Deliveries are saved through
 * TSaleBill and other documents are inserted with SQL. TDocumentPrintData loads the data sets, and
 * a TProjRep renders them through Render with a fixed clock. The last two slots drive the
 * command-line tool through RunCli and read its PDFs back with pdftotext. init builds a fresh
 * world for every slot and cleanup drops it, so no slot sees rows left by another.
 */
#include "CliRun.h"
#include "DataRows.h"
#include "ReportWorld.h"
#include "TestBills.h"
#include "TestRegistry.h"
#include "core/Common.h"
#include "reports/PrintData.h"
#include "reports/ReadyTemplates.h"
#include "reports/Rep.h"
#include "reports/ReportBuilder.h"
#include "sales/OrderBill.h"
#include "sales/OrderProgress.h"
#include "sales/OrderSet.h"
#include "sales/OrderWareSums.h"
#include "sales/QuotBill.h"
#include "sales/QuotDetails.h"
#include "sales/QuotSet.h"
#include "sales/SaleBill.h"
#include "sales/SaleDetails.h"
#include "sales/SaleGathering.h"
#include "sales/SaleSet.h"

#include <QDir>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Gives the first moment of that day in local time.
QDateTime Day(int y, int m, int d) {
    return QDate(y, m, d).startOfDay();
}

// Builds an unsaved delivery in which line i has Qty i at price 2.5, so Fund is 2.5i and TotalFund
// is 2.5 × n(n+1)/2. That is 25 for 4 lines and 50250 for 200. WareId cycles 2, 3, 1.
RSale Delivery(int lines) {
    RSale s;
    SetHead(s, 1, Day(2012, 3, 5), 1);
    s.Note = QStringLiteral("月底前送达");
    for (int i = 1; i <= lines; ++i) {
        RSaledl l;
        l.WareId = 1 + i % 3;
        l.Qty = double(i);
        l.Price = 2.5;
        l.Discount = 1.0;
        l.Fund = i * 2.5;
        l.UnitRate = 1;
        l.UnitName = QStringLiteral("只");
        s.Lines << l;
        s.TotalFund += i * 2.5;
    }
    return s;
}

// Holds the prepared pages, the warnings Prepare reported, and the texts of all pages joined by
// newlines, ready for plain searches.
struct TRendered {
    TPreparedReport Report;
    QStringList Warnings;
    QString Text; // every text of every page
};

// Sets the group's ready template and a fixed current time, so the output does not depend on the
// clock. It then prepares the report and gathers its texts page by page.
TRendered Render(TRep& job, int group) {
    job.SetTemplate(ReadyTemplate(group));
    job.SetNow(QDateTime(QDate(2012, 3, 6), QTime(9, 0)));
    TRendered r;
    r.Report = job.Prepare(&r.Warnings);
    QStringList all;
    for (int p = 0; p < r.Report.PageCount(); ++p) {
        all << r.Report.Texts(p);
    }
    r.Text = all.join('\n');
    return r;
}

// Runs the tool with 60000 as its limit and returns the exit code. Output and error text are
// copied only for the pointers the caller passes.
int RunCli(const QStringList& args, QString* out = nullptr, QString* err = nullptr) {
    const TCliRun r = RunCliWith(args, 60000);
    if (out) {
        *out = r.Out;
    }
    if (err) {
        *err = r.Err;
    }
    return r.ExitCode;
}

// Returns the PDF's text with every space removed. If pdftotext is missing or fails, nothing is
// read and the result is empty.
QString PdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished();
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    // pdftotext drops the spaces between Chinese and digits: compare without spaces
    text.remove(' ');
    return text;
}

} // namespace

// The templates a new database comes with: one for every group, over the data sets their
// callers pass, and their installation into existing databases.
class ReadyTemplateTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TReportWorld> w;

    // Saves the delivery through the sale bill logic and returns its new Id. When saving fails it
    // logs the message and returns 0, which is why callers check for a positive Id.
    int SaveDelivery(int lines) {
        RSale s = Delivery(lines);
        QString message;
        if (!TSaleBill(&w->Db(), &w->Op()).SaveBill(s, message)) {
            qWarning() << message;
            return 0;
        }
        return s.Id;
    }

private slots:
    void init() {
        w = std::make_unique<TReportWorld>(true);
        QZ_REQUIRE_DB(*w);
    }
    void cleanup() { w.reset(); }

    void everyReportGroupHasOne() {
        // the groups the program prints with: documents, receivables, report windows, lists
        const QList<int> groups{1,  5,  6,  7,  8,  9,  10, 11, 12, 27, 28, 29, 30, 35, 41, 45, 47,
                                48, 50, 51, 52, 53, 55, 57, 58, 59, 61, 62, 63, 64, 66, 67, 68, 69,
                                70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85};
        // Each stored row must parse to a non-empty template whose JSON equals the ready template
        // for its group and title.
        QSet<int> stored;
        QSqlQuery q = w->Db().Query("select GrpId, Title, Fr3File from report");
        while (q.next()) {
            stored << q.value(0).toInt();
            const TRptTemplate t = TRptTemplate::FromJson(q.value(2).toByteArray());
            QVERIFY2(!t.IsEmpty(), qPrintable(q.value(1).toString()));
            QCOMPARE(t.ToJson(), ReadyTemplate(q.value(0).toInt(), q.value(1).toString()).ToJson());
        }
        // Each group in the list must have at least one row.
        for (int g : groups) {
            QVERIFY2(stored.contains(g), qPrintable(QString::number(g)));
        }
        // The row count equals the number of ready templates, so no group holds an extra row.
        QCOMPARE(w->Scalar("select count(*) from report").toInt(), int(ReadyTemplates().size()));
        QCOMPARE(w->Scalar("select Title from report where GrpId=1").toString(),
                 QStringLiteral("销售发货单"));
        QCOMPARE(w->Scalar("select Title from report where GrpId=72").toString(),
                 QStringLiteral("客户季度汇总表"));
    }

    void installAddsOnlyWhatIsMissing() {
        TDatabase& db = w->Db();
        // A valid but empty template, used to show that changed contents are left alone.
        const QByteArray mine = "{\"version\": 1, \"format\": \"qzreport\", \"bands\": []}";
        // Three changes follow: group 1 loses its row, group 5 gets new contents under its ready
        // title, and group 48 keeps its contents under a new title.
        db.Execute("delete from report where GrpId=1");
        db.Execute("update report set Fr3File=:F where GrpId=5", {}, {{"F", mine}});
        db.Execute("update report set Title='我的订单' where GrpId=48");
        const int before = w->Scalar("select max(Id) from report").toInt();
        // Group 1 is added back, and group 48 gets a second row under the ready title. As the
        // checks below show, a row counts as present when its group and title match, whatever its
        // contents, so group 5 is kept as it is.
        QCOMPARE(InstallReadyTemplates(db), 2); // the delivery note, and the renamed order
        QCOMPARE(w->Scalar("select Fr3File from report where GrpId=5").toByteArray(), mine);
        QCOMPARE(w->Scalar("select count(*) from report where GrpId=48").toInt(), 2);
        // The re-added row takes an Id above the old maximum.
        QVERIFY(w->Scalar("select Id from report where GrpId=1").toInt() > before);
        // A second run finds nothing missing.
        QCOMPARE(InstallReadyTemplates(db), 0);
    }

    void documentsMatchTheirData_data() {
        // Each row gives the print group, the prefix the document code must start with, and the
        // amount expected in words.
        AddColumns<int, QString, double>({"group", "code", "amount"});
        AddRow("delivery", 1, "CG", 25.0);
        AddRow("order", 48, "CD", 125.0);
        AddRow("quotation", 55, "CD", 36.0);
        AddRow("receipt", 5, "FK20120301", 180.5);
        AddRow("other receivable", 6, "YS20120301", 66.0);
        AddRow("expense", 59, "FY20120301", 1234.56);
        AddRow("invoice", 66, "IV20120301", 25.0);
    }
    void documentsMatchTheirData() {
        QFETCH(int, group);
        QFETCH(QString, code);
        QFETCH(double, amount);
        TDatabase& db = w->Db();
        // Every case saves this delivery, because the receipt and invoice cases read its rows.
        const int saleId = SaveDelivery(4); // 2.5 + 5 + 7.5 + 10 = 25
        QVERIFY(saleId > 0);
        int id = 0;
        QString message;
        if (group == 1) {
            id = saleId;
        } else if (group == 48) {
            ROrder o;
            SetHead(o, 1, Day(2012, 3, 1), 1);
            ROrderdl l;
            l.WareId = 2;
            l.Qty = 50.0;
            l.Price = 2.5;
            l.Discount = 1.0;
            l.Fund = 125.0;
            l.UnitRate = 1;
            o.Lines << l;
            o.TotalFund = 125;
            QVERIFY2(TOrderBill(&db, &w->Op()).SaveBill(o, message), qPrintable(message));
            id = o.Id;
        } else if (group == 55) {
            RQuot qb;
            SetHead(qb, 1, Day(2012, 3, 1));
            qb.TimeLimit = Day(2012, 3, 31);
            RQuotdl l;
            l.WareId = 3;
            l.Qty = 12.0;
            l.Price = 3.0;
            l.Fund = 36.0;
            qb.Lines << l;
            qb.TotalFund = 36;
            QVERIFY2(TQuotBill(&db, &w->Op()).SaveBill(qb, message), qPrintable(message));
            id = qb.Id;
        } else if (group == 5) {
            id = 7;
            // The receipt settles the delivery through one detail row. Its Prefund 100, OtherFund
            // 0.5 and PayFund 80 add up to the expected 180.5.
            db.Execute("insert into receipt(Id,Code,BizDate,ClientId,Prefund,OtherFund,PayFund,"
                       "DisFund,Sign,BankId,HandmanId,DeptId,Billman) values(7,:Code,:D,1,100,"
                       "0.5,80,2,1,1,1,1,'wang')",
                       {DBParam("Code", code), DBParam("D", Day(2012, 3, 7))});
            db.Execute("insert into receiptdl(dlId,MastId,SaleId,SaleCode,dlPayFund,dlDisFund) "
                       "select 1,7,Id,Code,80,2 from sale");
        } else if (group == 6) {
            id = 3;
            db.Execute("insert into shouldin(Id,Code,BizDate,ClientId,ItemId,Fund,Sign,HandmanId,"
                       "DeptId,Billman) values(3,:Code,:D,1,1,66,1,1,1,'wang')",
                       {DBParam("Code", code), DBParam("D", Day(2012, 3, 7))});
        } else if (group == 59) {
            id = 4;
            db.Execute("insert into outlay(Id,Code,BizDate,Sign,ItemId,BankId,Fund,HouseId,"
                       "SalemanId,ClientId,HandmanId,Billman) values(4,:Code,:D,1,1,1,1234.56,1,"
                       "1,1,1,'wang')",
                       {DBParam("Code", code), DBParam("D", Day(2012, 3, 7))});
        } else if (group == 66) {
            id = 2;
            // The invoice total equals the delivery's 25, and its detail rows point at every
            // delivery line.
            db.Execute("insert into slinvfrm(Id,Code,InvCode,InvNo,InvDate,ClientId,TotalFund,"
                       "HandmanId,Billman) values(2,:Code,'3300121130','00012345',:D,1,25,1,"
                       "'wang')",
                       {DBParam("Code", code), DBParam("D", Day(2012, 3, 8))});
            db.Execute(
                "insert into slinvfrmdl(dlId,MastId,SaledlId) select dlId,2,dlId from saledl");
        }
        TDocumentPrintData data(&db);
        // Load looks up the group's document by Id and fills the data sets the template reads.
        QVERIFY(data.Load(group, id));
        QVERIFY(data.Code().startsWith(code));
        TProjRep job(&db);
        job.SetDataSets(data.DataSets());
        const TRendered r = Render(job, group);
        QVERIFY2(r.Warnings.isEmpty(), qPrintable(r.Warnings.join('\n')));
        // A '[' left in the text would mark an expression the renderer could not fill.
        QVERIFY(!r.Text.contains('[')); // every expression was answered
        QVERIFY(r.Text.contains(data.Code()));
        QVERIFY(r.Text.contains(QStringLiteral("澜拓商贸有限公司")));
        QVERIFY(r.Text.contains(AmountInWords(amount)));
        if (group != 59) {
            QVERIFY(r.Text.contains(QStringLiteral("宁波东海电子有限公司")));
        }
        // An Id that does not exist must make Load fail.
        QVERIFY(!data.Load(group, 999));
    }

    // The delivery note's line columns: a line in the goods' own unit prints that unit, a
    // packed line its packing unit; no discount prints nothing, a discount its rate.
    void deliveryUnitAndDiscount() {
        RSale s = Delivery(2);
        s.Lines[0].WareId = 3; // sold in its own unit, 卷
        s.Lines[0].UnitName.clear();
        s.Lines[1].WareId = 1;
        s.Lines[1].UnitName = QStringLiteral("盒");
        s.Lines[1].UnitRate = 10;
        s.Lines[1].Discount = 0.85;
        s.Lines[1].Fund = 4.25;
        s.TotalFund = 6.75;
        QString message;
        QVERIFY2(TSaleBill(&w->Db(), &w->Op()).SaveBill(s, message), qPrintable(message));
        TDocumentPrintData data(&w->Db());
        QVERIFY(data.Load(1, s.Id));
        TProjRep job(&w->Db());
        job.SetDataSets(data.DataSets());
        const TRendered r = Render(job, 1);
        QVERIFY2(r.Warnings.isEmpty(), qPrintable(r.Warnings.join('\n')));
        const TRptPreparedPage& page = r.Report.Pages[0];
        // the cell of a detail row under a column title
        const auto cell = [&page](const QString& title, int row) -> QString {
            // x is the horizontal centre of the title found in a ColumnHeader band, and the rows
            // are the DetailData bands in page order. The cell is the text primitive of the chosen
            // row whose box spans x. (none) marks a missing title, row or cell, which keeps it
            // apart from an empty text.
            double x = -1;
            QList<const TRptPreparedBand*> rows;
            for (const TRptPreparedBand& b : page.Bands) {
                for (int i = b.First; i < b.First + b.Count; ++i) {
                    if (b.Kind == TRptBandKind::ColumnHeader && page.Prims[i].Text == title) {
                        x = page.Prims[i].Rect.center().x();
                    }
                }
                if (b.Kind == TRptBandKind::DetailData) {
                    rows << &b;
                }
            }
            if (x < 0 || row >= rows.size()) {
                return QStringLiteral("(none)");
            }
            const TRptPreparedBand& b = *rows[row];
            for (int i = b.First; i < b.First + b.Count; ++i) {
                const TRptPrim& p = page.Prims[i];
                if (p.Kind == TRptPrimKind::Text && p.Rect.left() < x && x < p.Rect.right()) {
                    return p.Text;
                }
            }
            return QStringLiteral("(none)");
        };
        QCOMPARE(cell("单位", 0), QStringLiteral("卷"));
        // No discount gives an empty text rather than (none), so the cell exists but is blank.
        QCOMPARE(cell("折扣", 0), QString());
        QCOMPARE(cell("单位", 1), QStringLiteral("盒"));
        QCOMPARE(cell("折扣", 1), QStringLiteral("0.85"));
        QCOMPARE(cell("金额", 1), QStringLiteral("4.25"));
    }

    void reportWindowDataMatchTheirTemplates() {
        // the fields of the query objects the report windows print ("d0") with their
        // criteria ("d1"); unopened sets have their fields all the same
        TDatabase& db = w->Db();
        TSaleWhere saleWhere;
        TOrderWhere orderWhere;
        TQuotWhere quotWhere;
        TSaleDetails details(&db);
        TSaleSet sales(&db);
        TSaleGathering gathering(&db);
        TOrderProgress progress(&db);
        TOrderSet orders(&db);
        TOrderWareSums orderSums(&db);
        TQuotDetails quotDetails(&db);
        TQuotSet quots(&db);
        // Each case pairs a report-window group with its row set and criteria object, and the
        // order within each tuple decides which set is d0 and which is d1.
        const QList<std::tuple<int, TDataSet*, TDataSet*>> cases{
            {7, &details, &saleWhere},      {41, &sales, &saleWhere},
            {47, &gathering, &saleWhere},   {51, &progress, &orderWhere},
            {53, &orders, &orderWhere},     {52, &orderSums, &orderWhere},
            {62, &quotDetails, &quotWhere}, {63, &quots, &quotWhere}};
        for (const auto& [group, rows, criteria] : cases) {
            TProjRep job(&db);
            job.SetDataSets({rows, criteria});
            const TRendered r = Render(job, group);
            // No warning means that every field the template names exists in the sets, even though
            // none of them is opened.
            QVERIFY2(
                r.Warnings.isEmpty(),
                qPrintable(QStringLiteral("group %1: %2").arg(group).arg(r.Warnings.join(", "))));
        }
    }

    void longDeliveryAsItsWindowPrintsIt() {
        // Two hundred lines must spread over at least four pages.
        const int id = SaveDelivery(200);
        QVERIFY(id > 0);
        TDocumentPrintData data(&w->Db());
        QVERIFY(data.Load(1, id));
        TProjRep job(&w->Db());
        job.SetDataSets(data.DataSets());
        const TRendered r = Render(job, 1);
        const int n = r.Report.PageCount();
        QVERIFY2(n >= 4, qPrintable(QString::number(n)));
        int lines = 0;
        for (int p = 0; p < n; ++p) {
            const TRptPreparedPage& page = r.Report.Pages[p];
            int headers = 0, table = 0;
            for (const TRptPreparedBand& b : page.Bands) {
                headers += b.Kind == TRptBandKind::ColumnHeader ? 1 : 0;
                lines += b.Kind == TRptBandKind::DetailData ? 1 : 0;
                // table counts detail rows and detail footers, so a page that holds only the
                // footer must still carry the column header.
                table += b.Kind == TRptBandKind::DetailData || b.Kind == TRptBandKind::DetailFooter;
            }
            // every page with a part of the table has its column header, once
            QCOMPARE(headers, table > 0 ? 1 : 0);
            // Each page shows its own number out of n, and also the bill code.
            QVERIFY(
                r.Report.Texts(p).contains(QStringLiteral("第 %1 页  共 %2 页").arg(p + 1).arg(n)));
            QVERIFY(r.Report.Texts(p).contains(QStringLiteral("单号: ") + data.Code()));
        }
        QCOMPARE(lines, 200);
        // 2.5 × (1 + ... + 200)
        QCOMPARE(r.Text.count(AmountInWords(50250)), 1);
        // The total in figures, with a thousands separator, appears on the last page.
        QVERIFY(r.Report.Texts(n - 1).contains(QStringLiteral("¥50,250.00")));
    }

    // The tool fails, writing nothing, for a template it cannot print and for an empty one,
    // and keeps pictures named after a hostile bill number inside the chosen folder.
    void commandLineRefusesWhatCannotPrint() {
        const int id = SaveDelivery(2);
        QVERIFY(id > 0);
        // A code that climbs out of the folder, used to check that file names built from it stay
        // inside the picture folder.
        w->Db().Execute("update sale set Code=:C where Id=:Id",
                        {DBParam("C", QStringLiteral("../../x")), DBParam("Id", id)});
        QTemporaryDir dir;
        const QStringList conn = w->TestDb().CliOptions();
        // The folder a/b/png does not exist yet, and the run is still expected to succeed and
        // write into it.
        const QString png = dir.filePath("a/b/png");
        QString out, err;
        QCOMPARE(RunCli(conn + QStringList{"print", "--group", "1", "--id", QString::number(id),
                                           "--png", png},
                        &out, &err),
                 0);
        const QStringList files = QDir(png).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(files.size(), 1);
        // The single file is not hidden and ends in x_1.png, so the ../ parts of the code did not
        // become a path.
        QVERIFY2(!files[0].startsWith('.') && files[0].endsWith("x_1.png"), qPrintable(files[0]));
        QVERIFY(!QFileInfo::exists(dir.filePath("a/x_1.png")));
        // Nothing landed one level up in a either.
        QVERIFY(QDir(dir.filePath("a")).entryList(QDir::Files | QDir::Hidden).isEmpty());

        // Ids after the current maximum keep the added templates from clashing with stored ones.
        const int next = w->Scalar("select max(Id) from report").toInt() + 1;
        TRptTemplate missing;
        // A master band on data set d9, which a delivery does not provide.
        TRptBand b = RptBuild::MakeBand(TRptBandKind::MasterData, 10, QStringLiteral("d9"));
        RptBuild::AddText(b, 0, 0, 190, 10, QStringLiteral("[d9.Code]"));
        RptBuild::AddBand(missing, b);
        w->AddTemplate(next, 1, QStringLiteral("缺数据"), missing.ToJson());
        // Added without contents, so this template is empty.
        w->AddTemplate(next + 1, 1, QStringLiteral("空的"));
        const QString pdf = dir.filePath("bill.pdf");
        QCOMPARE(RunCli(conn + QStringList{"print", "--group", "1", "--id", QString::number(id),
                                           "--template", "缺数据", "--pdf", pdf},
                        &out, &err),
                 1);
        // The run exits with 1 and names the missing set.
        QVERIFY2(err.contains("d9"), qPrintable(err));
        QCOMPARE(RunCli(conn + QStringList{"print", "--group", "1", "--id", QString::number(id),
                                           "--template", "空的", "--pdf", pdf},
                        &out, &err),
                 1);
        QVERIFY2(err.contains("empty"), qPrintable(err));
        // Neither failed run left a PDF behind.
        QVERIFY(!QFileInfo::exists(pdf));
    }

    void commandLinePrintsToFiles() {
        const int id = SaveDelivery(3);
        QVERIFY(id > 0);
        TDatabase& db = w->Db();
        // Receipt FK1 of 10 for client 1, dated inside the statement's period.
        db.Execute(
            "insert into receipt(Id,Code,BizDate,ClientId,Prefund,OtherFund,PayFund,DisFund,"
            "Sign,BankId,HandmanId,Billman,BillTime) values(1,'FK1',:D,1,0,0,10,0,1,1,1,'wang',"
            ":D)",
            {DBParam("D", Day(2012, 3, 9))});
        w->Co().SaveCompany();
        QTemporaryDir dir;
        const QStringList conn = w->TestDb().CliOptions();
        QString out, err;
        const QString pdf = dir.filePath("bill.pdf");
        QCOMPARE(RunCli(conn + QStringList{"print", "--group", "1", "--id", QString::number(id),
                                           "--pdf", pdf},
                        &out, &err),
                 0);
        // A clean run writes nothing to standard error.
        QVERIFY2(err.isEmpty(), qPrintable(err));
        const QString code = w->Scalar("select Code from sale").toString();
        const QString text = PdfText(pdf);
        QVERIFY(text.contains("销售发货单"));
        QVERIFY(text.contains("单号:" + code));
        QVERIFY(text.contains("宁波东海电子有限公司"));
        // 15 = 2.5 + 5 + 7.5 for the three lines.
        QVERIFY(text.contains(AmountInWords(15)));

        // the statement: 15 raised by the delivery of 5 March, 10 received on 9 March
        const QString st = dir.filePath("st.pdf");
        QCOMPARE(RunCli(conn + QStringList{"statement", "--client", "1", "--from", "2012-03-01",
                                           "--to", "2012-03-31", "--pdf", st},
                        &out, &err),
                 0);
        const QString s = PdfText(st);
        QVERIFY(s.contains("应收对账单"));
        QVERIFY(s.contains("客户:宁波东海电子有限公司"));
        QVERIFY(s.contains("2012-03-01至2012-03-31"));
        // The balance is 15 − 10.
        QVERIFY(s.contains("¥5.00"));

        // wrong use and missing documents
        QCOMPARE(RunCli(conn + QStringList{"print", "--group", "1", "--id", QString::number(id)}),
                 2);
        // Exit 2 marks wrong use: first no output file is given, then group 7, a report-window
        // group in the cases above, is asked to print by document Id.
        QCOMPARE(RunCli(conn + QStringList{"print", "--group", "7", "--id", "1", "--pdf", pdf}), 2);
        // Exit 1 marks a document or a named template that does not exist.
        QCOMPARE(RunCli(conn + QStringList{"print", "--group", "1", "--id", "999", "--pdf", pdf},
                        &out, &err),
                 1);
        QVERIFY(err.contains("no document 999"));
        QCOMPARE(RunCli(conn + QStringList{"print", "--group", "1", "--id", QString::number(id),
                                           "--template", "没有的", "--pdf", pdf},
                        &out, &err),
                 1);
        // pictures and a workbook go through the same path
        QCOMPARE(RunCli(conn + QStringList{"print", "--group", "1", "--id", QString::number(id),
                                           "--png", dir.filePath("png")}),
                 0);
        // Picture files are named after the bill code and the page number.
        QCOMPARE(QDir(dir.filePath("png")).entryList({"*.png"}), QStringList{code + "_1.png"});
        // install on the command line
        db.Execute("delete from report where GrpId=12");
        // Removing one group's row makes the install add exactly one.
        QCOMPARE(RunCli(conn + QStringList{"templates", "--install"}, &out), 0);
        QVERIFY(out.contains("Added 1 ready template"));
    }
};

QZ_REGISTER_TEST(ReadyTemplateTest)
#include "ReadyTemplateTest.moc"
