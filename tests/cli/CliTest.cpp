#include "TestDb.h"
#include "TestRegistry.h"
#include "data/DBConfig.h"
#include "data/Schema.h"

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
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

    void unreachableServerFails() {
        const TRun r = RunCli({"--server", "127.0.0.1", "--port", "1", "--database", "none",
                               "--user", "nobody", "info"});
        QCOMPARE(r.ExitCode, 1);
        QVERIFY(r.Err.contains("cannot connect"));
    }
};

QZ_REGISTER_TEST(CliTest)
#include "CliTest.moc"
