#include "TestDb.h"
#include "TestRegistry.h"
#include "data/DBConfig.h"
#include "data/Schema.h"
#include "sales/SaleBill.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct TRun {
    int ExitCode = -1;
    QString Out;
    QString Err;
};

QString CliPath() {
    const QString dir = qEnvironmentVariable("QZ_BIN_DIR");
    return QDir(dir.isEmpty() ? QStringLiteral(".") : dir).filePath(QStringLiteral("qzsale-cli"));
}

TRun RunCli(const QStringList& args) {
    QProcess p;
    p.start(CliPath(), args);
    TRun r;
    if (!p.waitForFinished(60000)) {
        r.Err = QStringLiteral("did not finish: ") + p.errorString();
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.Out = QString::fromUtf8(p.readAllStandardOutput());
    r.Err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// "table,rows" lines after the header, as a map.
QMap<QString, int> ParseInfoCsv(const QString& out, QString* header) {
    QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    *header = lines.isEmpty() ? QString() : lines.takeFirst();
    QMap<QString, int> counts;
    for (const QString& line : lines) {
        const QStringList f = line.split(',');
        counts[f.value(0)] = f.value(1, QStringLiteral("-1")).toInt();
    }
    return counts;
}

// CSV rows as field name -> value maps, one per line after the header.
QList<QMap<QString, QString>> ParseCsvRows(const QString& out) {
    QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    const QStringList header = lines.isEmpty() ? QStringList() : lines.takeFirst().split(',');
    QList<QMap<QString, QString>> rows;
    for (const QString& line : lines) {
        const QStringList f = line.split(',');
        QMap<QString, QString> row;
        for (int i = 0; i < header.size(); ++i) {
            row[header[i]] = f.value(i);
        }
        rows << row;
    }
    return rows;
}

} // namespace

class CliTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(QFile::exists(CliPath()), qPrintable(CliPath())); }

    void initMakesTheSchemaAndInfoCountsTheRows() {
        TTestDatabase db;
        QZ_REQUIRE_DB(db);
        TRun r = RunCli(db.CliOptions() << "init");
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));

        auto s = db.OpenSession();
        s->Execute("insert into ware(Id,Code) values(1,'A'),(2,'B')");
        r = RunCli(db.CliOptions() << "info"
                                   << "--csv");
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        QString header;
        const QMap<QString, int> counts = ParseInfoCsv(r.Out, &header);
        QCOMPARE(header, QStringLiteral("table,rows"));
        QStringList expected = TSchema::TableNames();
        expected.sort();
        QCOMPARE(counts.keys(), expected);
        for (const QString& t : expected) {
            QCOMPARE(counts[t],
                     s->ScalarValue("select count(*) from " + TSchema::SqlName(t)).toInt());
        }
        QCOMPARE(counts["ware"], 2);
        QCOMPARE(counts["saletype"], 2);

        // a second init leaves the data as it is and still succeeds
        r = RunCli(db.CliOptions() << "init");
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        QVERIFY(r.Out.contains("already has tables"));
        QCOMPARE(s->ScalarValue("select count(*) from ware").toInt(), 2);
        QCOMPARE(s->ScalarValue("select count(*) from saletype").toInt(), 2);

        // the plain form names the engine and lists the same tables
        r = RunCli(db.CliOptions() << "info");
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        QVERIFY(r.Out.contains(TestEngine() == TEngine::Sqlite ? "SQLite" : "PostgreSQL"));
        QVERIFY(r.Out.contains(QRegularExpression("\\nware\\s+2\\n")));
    }

    void wrongUseFailsWithAMessage_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("withDb");
        QTest::newRow("unknown option") << QStringList{"--frobnicate", "info"} << true;
        QTest::newRow("no command") << QStringList{} << true;
        QTest::newRow("unknown command") << QStringList{"drop-everything"} << true;
        QTest::newRow("no database") << QStringList{"info"} << false;
        QTest::newRow("two databases") << QStringList{"--home", "/tmp", "info"} << true;
        QTest::newRow("missing value") << QStringList{"info", "--db"} << false;
        QTest::newRow("port without server")
            << QStringList{"--db", "x.db", "--port", "5432", "info"} << false;
    }
    void wrongUseFailsWithAMessage() {
        QFETCH(QStringList, args);
        QFETCH(bool, withDb);
        TTestDatabase db;
        QZ_REQUIRE_DB(db);
        const TRun r = RunCli(withDb ? db.CliOptions() + args : args);
        QVERIFY(r.ExitCode > 0);
        QVERIFY(!r.Err.trimmed().isEmpty());
        QVERIFY(r.Out.isEmpty());
        // nothing was made on the way
        auto s = db.OpenSession();
        QVERIFY(!TSchema::HasTables(*s));
    }

    // The tool fails on a cfg.ini it cannot read, and opens or makes no database instead.
    void unreadableHomeConfigFails() {
        QTemporaryDir home;
        QFile f(home.filePath("cfg.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
        f.close();
        const TRun r = RunCli({"--home", home.path(), "init"});
        QCOMPARE(r.ExitCode, 1);
        QVERIFY2(r.Err.contains(home.filePath("cfg.ini")), qPrintable(r.Err));
        QVERIFY(QDir(home.path()).entryList({"*.db"}).isEmpty());
    }

    // Connection values holding ";" and "=" reach the database as given: a file of that
    // name, or on the server a password that names another database.
    void hostileConnectionValues() {
        TTestDatabase db;
        QZ_REQUIRE_DB(db);
        if (TestEngine() == TEngine::Sqlite) {
            QTemporaryDir dir;
            const QString file = dir.filePath("a;Initial Catalog=b.db");
            const TRun r = RunCli({"--db", file, "init"});
            QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
            QVERIFY(QFileInfo::exists(file));
            return;
        }
        QStringList args = db.CliOptions();
        args.removeIf([](const QString& a) { return a.startsWith("--password"); });
        // trust authentication takes any password: the database reached tells the story
        const TRun r =
            RunCli(args + QStringList{"--password", "x;Initial Catalog=postgres", "info"});
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        QVERIFY2(r.Out.contains(args[args.indexOf("--database") + 1]), qPrintable(r.Out));
        // the same from the environment instead of the visible option
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QZSALE_PASSWORD", "x;Initial Catalog=postgres");
        p.setProcessEnvironment(env);
        p.start(CliPath(), args + QStringList{"info"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(QString::fromUtf8(p.readAllStandardOutput())
                    .contains(args[args.indexOf("--database") + 1]));
        // neither given: asked on the terminal (script gives the tool one)
        QProcess term;
        QStringList quoted;
        for (const QString& a : args + QStringList{"info"}) {
            quoted << "'" + a + "'";
        }
        term.start("script", {"-qec", "'" + CliPath() + "' " + quoted.join(' '), "/dev/null"});
        QVERIFY(term.waitForStarted());
        QString screen;
        while (!screen.contains("Password for ") && term.waitForReadyRead(30000)) {
            screen += QString::fromUtf8(term.readAllStandardOutput());
        }
        term.write("typed;Port=1\n"); // after the prompt: echo is off by then
        QVERIFY(term.waitForFinished(60000));
        screen += QString::fromUtf8(term.readAllStandardOutput());
        QVERIFY2(screen.contains("Password for "), qPrintable(screen));
        QVERIFY2(!screen.contains("typed"), qPrintable(screen)); // no echo
        QVERIFY2(screen.contains(args[args.indexOf("--database") + 1]), qPrintable(screen));
    }

    void homeConnectsAsTheProgramDoes() {
        // without cfg.ini: the program's default file in that folder
        QTemporaryDir home;
        TRun r = RunCli({"--home", home.path(), "init"});
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        {
            TDatabase file;
            QVERIFY(file.TryConnect(
                QStringLiteral("Provider=SQLite;Data Source=%1;").arg(home.filePath("qzsale.db"))));
            QVERIFY(file.HasTable("saletype"));
        }

        // with cfg.ini: the database it names, the server through its alias
        TTestDatabase db;
        QZ_REQUIRE_DB(db);
        auto s = db.OpenSession();
        const QString cs = db.ConnectionString();
        QTemporaryDir configured;
        qputenv("QZSALE_ALIAS_FILE", configured.filePath("connectto.ini").toLocal8Bit());
        {
            TDBConfiger cfg(configured.path());
            if (TestEngine() == TEngine::Sqlite) {
                cfg.providerIdx = piFile;
                cfg.defaultCon = false;
                cfg.jetfile = TDatabase::ConnectionValue(cs, "Data Source");
            } else {
                cfg.providerIdx = piServer;
                cfg.mssqlServer = TDatabase::ConnectionValue(cs, "Data Source");
                cfg.mssqlPort = TDatabase::ConnectionValue(cs, "Port").toInt();
                cfg.mssqlDb = TDatabase::ConnectionValue(cs, "Initial Catalog");
                cfg.mssqlUser = TDatabase::ConnectionValue(cs, "User ID");
                cfg.mssqlPw = TDatabase::ConnectionValue(cs, "Password");
            }
            QVERIFY(cfg.Save());
        }
        r = RunCli({"--home", configured.path(), "init"});
        qunsetenv("QZSALE_ALIAS_FILE");
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        QVERIFY(s->HasTable("saletype"));
    }

    // configure writes the cfg.ini the connection dialog would write: the program (and the
    // tool with --home) then connect to that database.
    void configureWritesTheProgramsSettings() {
        TTestDatabase db;
        QZ_REQUIRE_DB(db);
        auto s = db.OpenSession(); // the empty database exists, without tables
        QTemporaryDir home;
        qputenv("QZSALE_ALIAS_FILE", home.filePath("connectto.ini").toLocal8Bit());
        const QString folder = home.filePath("station1");
        TRun r = RunCli(QStringList{"--home", folder, "configure"} + db.CliOptions());
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        QVERIFY(r.Out.contains("cfg.ini"));
        {
            TDBConfiger cfg(folder);
            const QString cs = db.ConnectionString();
            if (TestEngine() == TEngine::Sqlite) {
                QCOMPARE(cfg.providerIdx, int(piFile));
                QVERIFY(!cfg.defaultCon);
                QCOMPARE(cfg.jetfile, TDatabase::ConnectionValue(cs, "Data Source"));
            } else {
                QCOMPARE(cfg.providerIdx, int(piServer));
                QCOMPARE(cfg.mssqlServer, TDatabase::ConnectionValue(cs, "Data Source"));
                QCOMPARE(cfg.mssqlDb, TDatabase::ConnectionValue(cs, "Initial Catalog"));
                QCOMPARE(cfg.mssqlPw, TDatabase::ConnectionValue(cs, "Password"));
            }
        }
        r = RunCli({"--home", folder, "init"});
        qunsetenv("QZSALE_ALIAS_FILE");
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        QVERIFY(s->HasTable("saletype"));
    }

    void configureRefusesWrongUse_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no folder") << QStringList{"--db", "x.db", "configure"};
        QTest::newRow("no database") << QStringList{"--home", "H", "configure"};
        QTest::newRow("two databases") << QStringList{
            "--home", "H", "--db", "x.db", "--server", "h", "--database", "d", "configure"};
        QTest::newRow("server without database")
            << QStringList{"--home", "H", "--server", "h", "configure"};
        QTest::newRow("port of no server")
            << QStringList{"--home", "H", "--db", "x.db", "--port", "1", "configure"};
    }
    void configureRefusesWrongUse() {
        QFETCH(QStringList, args);
        QTemporaryDir home;
        args.replaceInStrings(QRegularExpression("^H$"), home.path());
        const TRun r = RunCli(args);
        QCOMPARE(r.ExitCode, 2);
        QVERIFY(!r.Err.trimmed().isEmpty());
        QVERIFY(!QFile::exists(home.filePath("cfg.ini")));
    }

    // A client with an advance of 500 in February and, in March, a delivery of 1,800.50 (two
    // lines, on an invoice) settled with 1,300 and 0.50 written off: the receivables and the
    // statements as tables, figures plain.
    void receivablesAndStatementTables() {
        TTestDatabase db;
        QZ_REQUIRE_DB(db);
        QCOMPARE(RunCli(db.CliOptions() << "init").ExitCode, 0);
        auto s = db.OpenSession();
        s->Execute("insert into client(Id,Name,LookId,Tel) values(1,'宁波东海','NBDH','0574-1'),"
                   "(2,'杭州西湖','HZXH','0571-2')");
        s->Execute("insert into warehouse(Id,Name) values(1,'销售一部')");
        s->Execute("insert into ware(Id,Code,Name) values(1,'W1','螺丝')");
        s->Execute("insert into sale(Id,Code,BizDate,ClientId,HouseId,TypeId,TotalFund,BillTime) "
                   "values(1,'CG12030001','2012-03-05 00:00:00',1,1,1,1800.5,"
                   "'2012-03-05 09:00:00')");
        s->Execute("insert into saledl(dlId,MastId,WareId,Qty,Price,Discount,Fund,UnitRate) "
                   "values(1,1,1,2,500,1,1000,1),(2,1,1,1,800.5,1,800.5,1)");
        s->Execute("insert into slinvfrm(Id,Code,InvNo,ClientId,InvDate) values(1,'IV1','8801',"
                   "1,'2012-03-20 00:00:00')");
        s->Execute("insert into slinvfrmdl(dlId,MastId,SaledlId) values(1,1,2)");
        s->Execute("insert into receipt(Id,Code,BizDate,ClientId,Prefund,OtherFund,PayFund,"
                   "DisFund,Sign,BillTime) values"
                   "(1,'FK1','2012-02-10 00:00:00',1,500,0,0,0,1,'2012-02-10 10:00:00'),"
                   "(2,'FK2','2012-03-09 00:00:00',1,0,0,1300,0.5,1,'2012-03-09 10:00:00')");
        const QStringList period{"--from", "2012-03-01", "--to", "2012-03-31"};

        TRun r = RunCli(db.CliOptions() << "--csv"
                                        << "receivables" << period);
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        QVERIFY(r.Out.startsWith("ClientId,ClientName,"));
        auto rows = ParseCsvRows(r.Out);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0]["ClientName"], QString("宁波东海"));
        QCOMPARE(rows[0]["PreoutFundA"], QString("500"));
        QCOMPARE(rows[0]["ShldinFund1"], QString("1800.5"));
        QCOMPARE(rows[0]["PayFund1"], QString("1300.5"));
        QCOMPARE(rows[0]["InvFund1"], QString("800.5"));
        QCOMPARE(rows[0]["UinvFund1"], QString("1000"));
        QCOMPARE(rows[0]["BalanceFund"], QString("0"));
        QCOMPARE(rows[1]["ShldinFund1"], QString()); // nothing: an empty cell
        QCOMPARE(rows[1]["BalanceFund"], QString("0"));

        r = RunCli(db.CliOptions() << "--csv"
                                   << "receivables" << period << "--client-key"
                                   << "0571");
        rows = ParseCsvRows(r.Out);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0]["ClientName"], QString("杭州西湖"));

        r = RunCli(db.CliOptions() << "--csv"
                                   << "statement"
                                   << "--client"
                                   << "1" << period);
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        rows = ParseCsvRows(r.Out);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0]["Brief"], QString("结存"));
        QCOMPARE(rows[0]["BizDate"], QString("2012-02-29"));
        QCOMPARE(rows[0]["BalanceFund"], QString("-500"));
        QCOMPARE(rows[1]["InFund"], QString("1800.5"));
        QCOMPARE(rows[1]["BalanceFund"], QString("1300.5"));
        QCOMPARE(rows[2]["OutFund"], QString("1300"));
        QCOMPARE(rows[3]["Brief"].trimmed(), QString("折扣"));
        QCOMPARE(rows[3]["BalanceFund"], QString("0"));

        r = RunCli(db.CliOptions() << "--csv"
                                   << "statement"
                                   << "--client"
                                   << "1" << period << "--detail");
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        rows = ParseCsvRows(r.Out);
        QCOMPARE(rows.size(), 5); // opening, two lines, receipt, discount
        QCOMPARE(rows[1]["InFund"], QString("1000"));
        QCOMPARE(rows[1]["InvNo"], QString());
        QCOMPARE(rows[2]["InFund"], QString("800.5"));
        QCOMPARE(rows[2]["InvNo"], QString("8801"));
        QCOMPARE(rows[2]["InvDate"], QString("2012-03-20"));

        // people get the captions
        r = RunCli(db.CliOptions() << "statement"
                                   << "--client"
                                   << "1" << period);
        QVERIFY(r.Out.contains("应收款|结余"));
        QVERIFY(r.Out.contains("1300.5"));

        // wrong use and an unknown client
        QCOMPARE(RunCli(db.CliOptions() << "receivables"
                                        << "--from"
                                        << "2012-03-31"
                                        << "--to"
                                        << "2012-03-01")
                     .ExitCode,
                 2);
        QCOMPARE(RunCli(db.CliOptions() << "statement"
                                        << "--client"
                                        << "9" << period)
                     .ExitCode,
                 1);
        QCOMPARE(RunCli(db.CliOptions() << "receivables" << period << "--dept"
                                        << "9")
                     .ExitCode,
                 1);
    }

    // The history of one bill, newest first: readable for people, JSON changes with --csv; a
    // deleted bill's rows stay.
    void historyOfOneBill() {
        TTestDatabase db;
        QZ_REQUIRE_DB(db);
        QCOMPARE(RunCli(db.CliOptions() << "init").ExitCode, 0);
        auto s = db.OpenSession();
        s->Execute("insert into client(Id,Name) values(1,'宁波东海')");
        s->Execute("insert into warehouse(Id,Name) values(1,'销售一部')");
        s->Execute("insert into ware(Id,Code,Name) values(1,'W1','螺丝')");
        TOperator op;
        op.LoginId = QStringLiteral("wang");
        const TSaleBill bill(s.get(), &op);
        RSale b;
        b.ClientId = 1;
        b.HouseId = 1;
        b.TypeId = 1;
        b.BizDate = QDate(2012, 3, 5).startOfDay();
        RSaledl l;
        l.WareId = 1;
        l.WareCode = QStringLiteral("W1");
        l.Qty = 2.0;
        l.Price = 12.5;
        l.Fund = 25.0;
        b.Lines << l;
        QString message;
        QVERIFY2(bill.SaveBill(b, message), qPrintable(message));
        b.Lines[0].Price = 13.0;
        QVERIFY2(bill.SaveBill(b, message), qPrintable(message));
        QVERIFY2(bill.DropBill(b, message), qPrintable(message));

        const QStringList args{"history", "--kind", "1", "--id", QString::number(b.Id)};
        TRun r = RunCli(db.CliOptions() << args);
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        QStringList lines = r.Out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[0].startsWith("at "));
        QVERIFY2(lines[1].contains(QRegularExpression(" " + b.Code + "\\s+delete\\s+wang")),
                 qPrintable(lines[1]));
        QVERIFY2(lines[2].contains(QStringLiteral("W1 单价: 12.5 → 13")), qPrintable(lines[2]));
        QVERIFY2(lines[3].contains(QStringLiteral("明细 1 行")), qPrintable(lines[3]));

        r = RunCli(db.CliOptions() << "--csv" << args);
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        lines = r.Out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], QStringLiteral("at,code,action,login,workstation,changes"));
        QVERIFY2(
            lines[2].endsWith(R"(,save,wang,)" + QSysInfo::machineHostName() +
                              R"(,"{""changed"":[{""l"":""W1"",""v"":{""Price"":[12.5,13]}}]}")"),
            qPrintable(lines[2]));

        // an unknown kind is wrong use; a bill without history lists nothing
        QCOMPARE(RunCli(db.CliOptions() << "history"
                                        << "--kind"
                                        << "4"
                                        << "--id"
                                        << "1")
                     .ExitCode,
                 2);
        r = RunCli(db.CliOptions() << "--csv"
                                   << "history"
                                   << "--kind"
                                   << "2"
                                   << "--id"
                                   << "1");
        QCOMPARE(r.ExitCode, 0);
        QCOMPARE(r.Out.split('\n', Qt::SkipEmptyParts).size(), 1);
    }

    void unreachableServerFails() {
        const TRun r = RunCli({"--server", "127.0.0.1", "--port", "1", "--database", "none",
                               "--user", "nobody", "info"});
        QCOMPARE(r.ExitCode, 1);
        QVERIFY(r.Err.contains("cannot connect"));
    }
};

QZ_REGISTER_TEST(CliTest)
#include "CliTest.moc"
