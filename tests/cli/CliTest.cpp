/*
 * Runs the command-line tool as a child process against a throwaway database and checks its exit
 * code, standard output and error text. Helpers in the anonymous namespace start the tool with a
 * changed environment, under a runner program, or on a terminal through script, and turn its CSV
 * output into maps. The CliTest slots combine these runs with direct sessions on the same
 * database: the sessions seed data before a run and inspect what the run changed. The tests expect
 * exit code 0 for success, 1 for a failure at run time and 2 for wrong use. Tests that set
 * QZSALE_ALIAS_FILE set it in this process, so the tool's runs inherit it.
 */
#include "CliRun.h"
#include "DataRows.h"
#include "ReadOnlyPath.h"
#include "TestDb.h"
#include "TestRegistry.h"
#include "admin/Operator.h"
#include "data/DBConfig.h"
#include "data/Schema.h"
#include "data/ServerAlias.h"
#include "sales/SaleBill.h"
#include "shell/DBConfigFrm.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

// A loopback port on which nothing listens.
quint16 ClosedPort() {
    QTcpServer probe;
    // Port 0 lets the system choose a free loopback port. Closing the server right after reading
    // the port leaves a port that refuses connections.
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// env: variables set for this run only (an empty value removes one); runner: a program that
// runs the tool (e.g. as another user).
TCliRun RunCli(const QStringList& args, const QMap<QString, QString>& env = {},
               const QStringList& runner = {}) {
    // Without an env map the child inherits this process's environment unchanged, including
    // anything set with qputenv.
    QProcess p;
    if (!env.isEmpty()) {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        for (auto it = env.begin(); it != env.end(); ++it) {
            // An empty value removes the variable, so a test row can run the tool with
            // QZSALE_PASSWORD not set at all, not set to an empty string.
            if (it.value().isEmpty()) {
                e.remove(it.key());
            } else {
                e.insert(it.key(), it.value());
            }
        }
        p.setProcessEnvironment(e);
    }
    if (runner.isEmpty()) {
        p.start(CliPath(), args);
    } else {
        // The runner's first entry is the program to start. Its other entries come before the
        // tool's path, e.g. {"setpriv", "--reuid=65534"} starts setpriv with "--reuid=65534", then
        // the tool path, then args.
        p.start(runner.first(), runner.mid(1) + QStringList{CliPath()} + args);
    }
    // FinishCli waits on the started process with this value and turns it into a TCliRun, whose
    // ExitCode, Out and Err the tests read.
    return FinishCli(p, 60000);
}

// The tool on a terminal (script gives it one, without QZSALE_PASSWORD and QZSALE_DB_PASSWORD):
// once the screen shows prompt, typed is entered. Returns everything the screen showed.
QString RunOnTerminal(const QStringList& args, const QString& prompt, const QByteArray& typed,
                      int* exitCode) {
    // script runs the command through a shell, so each argument is wrapped in single quotes to
    // keep spaces and characters such as ";" and "=" inside one argument.
    QStringList quoted;
    for (const QString& a : args) {
        quoted << "'" + a + "'";
    }
    QProcess term;
    // Both password variables are removed so that the tool has no value to use and must ask on the
    // terminal.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QZSALE_PASSWORD");
    env.remove("QZSALE_DB_PASSWORD");
    term.setProcessEnvironment(env);
    // With -c script runs the quoted command line on a new pseudo-terminal and with -e returns
    // that command's exit code. -q suppresses script's own messages, and /dev/null discards the
    // typescript file.
    term.start("script", {"-qec", "'" + CliPath() + "' " + quoted.join(' '), "/dev/null"});
    if (!term.waitForStarted()) {
        return QStringLiteral("script did not start: ") + term.errorString();
    }
    QString screen;
    // Output is collected until the prompt text appears, or until 30 seconds pass with no new
    // output. In the second case the typed text is still sent, and the screen returned lets the
    // test show what happened.
    while (!screen.contains(prompt) && term.waitForReadyRead(30000)) {
        screen += QString::fromUtf8(term.readAllStandardOutput());
    }
    term.write(typed); // after the prompt: echo is off by then
    // A run that does not end within 60 seconds is killed so the test cannot hang. A killed or
    // crashed run reports -1 below.
    if (!term.waitForFinished(60000)) {
        term.kill();
        term.waitForFinished();
    }
    // Reads whatever the tool printed after the prompt, including the result of the command.
    screen += QString::fromUtf8(term.readAllStandardOutput());
    *exitCode = term.exitStatus() == QProcess::NormalExit ? term.exitCode() : -1;
    return screen;
}

// "table,rows" lines after the header, as a map.
QMap<QString, int> ParseInfoCsv(const QString& out, QString* header) {
    // Empty lines are dropped, so a trailing newline adds no row. The first remaining line is the
    // header.
    QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    *header = lines.isEmpty() ? QString() : lines.takeFirst();
    QMap<QString, int> counts;
    for (const QString& line : lines) {
        const QStringList f = line.split(',');
        // A line without a second field counts as -1, e.g. "ware" alone gives counts["ware"] ==
        // -1, while "ware,2" gives 2. A table listed twice keeps its last count.
        counts[f.value(0)] = f.value(1, QStringLiteral("-1")).toInt();
    }
    return counts;
}

// CSV rows as field name -> value maps, one per line after the header.
QList<QMap<QString, QString>> ParseCsvRows(const QString& out) {
    QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    // With no output at all the header is empty, and every row map stays empty.
    const QStringList header = lines.isEmpty() ? QStringList() : lines.takeFirst().split(',');
    QList<QMap<QString, QString>> rows;
    for (const QString& line : lines) {
        const QStringList f = line.split(',');
        QMap<QString, QString> row;
        for (int i = 0; i < header.size(); ++i) {
            // A row with fewer fields than the header gets empty strings for the missing cells.
            // Fields beyond the header's width are ignored.
            row[header[i]] = f.value(i);
        }
        rows << row;
    }
    return rows;
}

// The cells of a CSV row that are not the expected (field, text) ones, as "field: actual".
QStringList Mismatches(const QMap<QString, QString>& row,
                       const QList<QPair<QString, QString>>& expected) {
    // An empty result means every expected cell matched. A field the row lacks reads as an empty
    // string, so expecting "" also passes when the column is absent.
    QStringList out;
    for (const auto& [field, text] : expected) {
        if (row.value(field) != text) {
            out << field + QStringLiteral(": ") + row.value(field);
        }
    }
    return out;
}

} // namespace

// Qt Test runs these private slots in the order they are declared. Each *_data slot fills the rows
// for the slot of the same name, which then runs once per row.
class CliTest : public QObject {
    Q_OBJECT

private slots:
    // Every later test starts the tool from CliPath(), so the run stops here with the path in the
    // message if the built tool is missing.
    void initTestCase() { QVERIFY2(QFile::exists(CliPath()), qPrintable(CliPath())); }

    void initMakesTheSchemaAndInfoCountsTheRows() {
        TTestDatabase db;
        QZ_REQUIRE_DB(db);
        // The tool connects with the same options the test database hands out, so the session
        // opened next sees the tables it made.
        TCliRun r = RunCli(db.CliOptions() << "init");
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
        // QMap keys come back sorted, so the expected names are sorted too before the lists are
        // compared.
        expected.sort();
        QCOMPARE(counts.keys(), expected);
        for (const QString& t : expected) {
            // Each count the tool reports must equal a count(*) run directly on the same table.
            QCOMPARE(counts[t],
                     s->ScalarValue("select count(*) from " + TSchema::SqlName(t)).toInt());
        }
        QCOMPARE(counts["ware"], 2);
        // The test expects init to seed two saletype rows, since no saletype row is inserted here.
        QCOMPARE(counts["saletype"], 2);

        // a second init leaves the data as it is and still succeeds
        r = RunCli(db.CliOptions() << "init");
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        // A second init reports that tables exist, and the row counts below show it neither
        // dropped nor seeded anything again.
        QVERIFY(r.Out.contains("already has tables"));
        QCOMPARE(s->ScalarValue("select count(*) from ware").toInt(), 2);
        QCOMPARE(s->ScalarValue("select count(*) from saletype").toInt(), 2);

        // the plain form names the engine and lists the same tables
        r = RunCli(db.CliOptions() << "info");
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        QVERIFY(r.Out.contains(TestEngine() == TEngine::Sqlite ? "SQLite" : "PostgreSQL"));
        // In the plain form a table name and its count stand on a line of their own, separated by
        // whitespace.
        QVERIFY(r.Out.contains(QRegularExpression("\\nware\\s+2\\n")));
    }

    void wrongUseFailsWithAMessage_data() {
        AddColumns<QStringList, bool>({"args", "withDb"});
        // withDb true puts the test database's options in front of the row's args. This is how
        // "two databases" gets a second database from --home.
        AddRow("unknown option", QStringList{"--frobnicate", "info"}, true);
        AddRow("no command", QStringList{}, true);
        AddRow("unknown command", QStringList{"drop-everything"}, true);
        AddRow("no database", QStringList{"info"}, false);
        AddRow("two databases", QStringList{"--home", "/tmp", "info"}, true);
        AddRow("missing value", QStringList{"info", "--db"}, false);
        // --port only belongs with a server, so combining it with a file database is wrong use.
        AddRow("port without server", QStringList{"--db", "x.db", "--port", "5432", "info"}, false);
    }
    void wrongUseFailsWithAMessage() {
        QFETCH(QStringList, args);
        QFETCH(bool, withDb);
        TTestDatabase db;
        QZ_REQUIRE_DB(db);
        const TCliRun r = RunCli(withDb ? db.CliOptions() + args : args);
        // Wrong use must fail with some message on standard error and nothing on standard output.
        QVERIFY(r.ExitCode > 0);
        QVERIFY(!r.Err.trimmed().isEmpty());
        QVERIFY(r.Out.isEmpty());
        // nothing was made on the way
        auto s = db.OpenSession();
        // Failed runs must not have made tables in the database they were pointed at.
        QVERIFY(!TSchema::HasTables(*s));
    }

    // The tool fails on a cfg.ini it cannot read, and opens or makes no database instead.
    void unreadableHomeConfigFails() {
        QTemporaryDir home;
        QFile f(home.filePath("cfg.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The explicit length keeps all 16 bytes, including the embedded zero bytes, which a
        // constructor reading a plain C string would stop at.
        f.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
        f.close();
        const TCliRun r = RunCli({"--home", home.path(), "init"});
        QCOMPARE(r.ExitCode, 1);
        // The message must name the unreadable cfg.ini by its full path.
        QVERIFY2(r.Err.contains(home.filePath("cfg.ini")), qPrintable(r.Err));
        // Failing on the config must not fall back to making the default database file in that
        // folder.
        QVERIFY(QDir(home.path()).entryList({"*.db"}).isEmpty());
    }

    // Connection values holding ";" and "=" reach the database as given: a file of that
    // name, or on the server a password that names another database.
    void hostileConnectionValues() {
        TTestDatabase db;
        QZ_REQUIRE_DB(db);
        if (TestEngine() == TEngine::Sqlite) {
            QTemporaryDir dir;
            // The file name itself holds ";" and "="; if the value were spliced into the
            // connection string unquoted, the text after ";" could be read as another key.
            const QString file = dir.filePath("a;Initial Catalog=b.db");
            const TCliRun r = RunCli({"--db", file, "init"});
            QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
            QVERIFY(QFileInfo::exists(file));
            return;
        }
        QStringList args = db.CliOptions();
        // The test database's own password option is dropped so that the only password given is
        // the hostile one.
        args.removeIf([](const QString& a) { return a.startsWith("--password"); });
        // trust authentication takes any password: the database reached tells the story
        const TCliRun r =
            RunCli(args + QStringList{"--password", "x;Initial Catalog=postgres", "info"});
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        // Output must name the database given with --database. A password whose "Initial
        // Catalog=postgres" had leaked into the connection string would have reached the postgres
        // database instead.
        QVERIFY2(r.Out.contains(args[args.indexOf("--database") + 1]), qPrintable(r.Out));
        // the same from the environment instead of the visible option
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // QZSALE_DB_PASSWORD carries the same hostile value, to check that the environment path is
        // not spliced into the connection string either.
        env.insert("QZSALE_DB_PASSWORD", "x;Initial Catalog=postgres");
        p.setProcessEnvironment(env);
        p.start(CliPath(), args + QStringList{"info"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(QString::fromUtf8(p.readAllStandardOutput())
                    .contains(args[args.indexOf("--database") + 1]));
        // neither given: asked on the terminal (script gives the tool one)
        int code = -1;
        const QString screen =
            RunOnTerminal(args + QStringList{"info"}, "Password for ", "typed;Port=1\n", &code);
        QVERIFY2(code == 0 && screen.contains("Password for "), qPrintable(screen));
        QVERIFY2(!screen.contains("typed"), qPrintable(screen)); // no echo
        QVERIFY2(screen.contains(args[args.indexOf("--database") + 1]), qPrintable(screen));
    }

    void homeConnectsAsTheProgramDoes() {
        // without cfg.ini: the program's default file in that folder
        QTemporaryDir home;
        TCliRun r = RunCli({"--home", home.path(), "init"});
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        {
            // The scope closes this connection to the file before the second part of the test.
            TDatabase file;
            // The default location is qzsale.db in the --home folder, opened here through the
            // program's own SQLite connection string.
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
        // The alias file is moved into the temporary folder. The tool's runs inherit the variable
        // because RunCli passes no environment of its own here.
        qputenv("QZSALE_ALIAS_FILE", configured.filePath("connectto.ini").toLocal8Bit());
        {
            TDBConfiger cfg(configured.path());
            if (TestEngine() == TEngine::Sqlite) {
                cfg.providerIdx = piFile;
                cfg.defaultCon = false;
                cfg.jetfile = TDatabase::ConnectionValue(cs, "Data Source");
            } else {
                // ConfigureServer fills cfg for the server engine from the test connection string.
                ConfigureServer(cfg, cs);
            }
            QVERIFY(cfg.Save());
        }
        r = RunCli({"--home", configured.path(), "init"});
        // The variable is unset before the check, because a failing QVERIFY returns at once and
        // would otherwise leave it set for later tests.
        qunsetenv("QZSALE_ALIAS_FILE");
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        QVERIFY(s->HasTable("saletype"));
    }

    // configure writes the cfg.ini the connection dialog would write: the program (and the
    // tool with --home) then connect to that database.
    void configureWritesTheProgramsSettings() {
        TTestDatabase db;
        QZ_REQUIRE_DB(db);
        // Opening a session here makes sure the empty database exists before configure points a
        // folder at it.
        auto s = db.OpenSession(); // the empty database exists, without tables
        QTemporaryDir home;
        qputenv("QZSALE_ALIAS_FILE", home.filePath("connectto.ini").toLocal8Bit());
        const QString folder = home.filePath("station1");
        // The folder does not exist yet, so configure has to create it to write cfg.ini there. The
        // database options come after the command name.
        TCliRun r = RunCli(QStringList{"--home", folder, "configure"} + db.CliOptions());
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        QVERIFY(r.Out.contains("cfg.ini"));
        {
            TDBConfiger cfg(folder);
            const QString cs = db.ConnectionString();
            if (TestEngine() == TEngine::Sqlite) {
                // For the file engine configure must write the settings the dialog writes for a
                // file database: provider piFile, defaultCon off, and the file path in jetfile.
                QCOMPARE(cfg.providerIdx, int(piFile));
                QVERIFY(!cfg.defaultCon);
                QCOMPARE(cfg.jetfile, TDatabase::ConnectionValue(cs, "Data Source"));
            } else {
                QCOMPARE(cfg.providerIdx, int(piServer));
                QCOMPARE(cfg.mssqlServer, TDatabase::ConnectionValue(cs, "Data Source"));
                QCOMPARE(cfg.mssqlDb, TDatabase::ConnectionValue(cs, "Initial Catalog"));
                // For the server engine each of server, database name and password must be copied
                // from the matching key of the test connection string.
                QCOMPARE(cfg.mssqlPw, TDatabase::ConnectionValue(cs, "Password"));
            }
        }
        // The second run gives only --home, so it can reach the database only through the cfg.ini
        // that configure wrote.
        r = RunCli({"--home", folder, "init"});
        qunsetenv("QZSALE_ALIAS_FILE");
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        QVERIFY(s->HasTable("saletype"));
    }

    // Two data folders of one host on different ports: A set through the connection dialog on
    // the throwaway cluster, B by the tool on a port where nothing listens (and once without
    // --port). Each connects to its own port after the other was saved.
    void eachFolderKeepsItsOwnPort() {
        // Ports and server aliases only apply to the server engine, so the file engine skips this
        // test.
        if (TestEngine() != TEngine::Postgres) {
            QSKIP("the network connection is the server engine's");
        }
        TTestDatabase db;
        QZ_REQUIRE_DB(db);
        const QString cs = db.ConnectionString();
        const QString host = TDatabase::ConnectionValue(cs, "Data Source");
        const QString port = TDatabase::ConnectionValue(cs, "Port");
        const QString user = TDatabase::ConnectionValue(cs, "User ID");
        const QString dbName = TDatabase::ConnectionValue(cs, "Initial Catalog");
        // refused is a loopback port with no listener, so a run that reaches it fails with an
        // error naming that port.
        const QString refused = QString::number(ClosedPort());
        QTemporaryDir dir;
        // the machine-wide alias of that host points elsewhere, as another folder left it
        qputenv("QZSALE_ALIAS_FILE", dir.filePath("connectto.ini").toLocal8Bit());
        // The guard unsets the variable on every way out of the test, including an early return
        // from a failing check.
        const auto restore = qScopeGuard([] { qunsetenv("QZSALE_ALIAS_FILE"); });
        // The alias of the test host is pointed at the refused port first. A folder that does not
        // store its own port then follows this alias and fails.
        TServerAlias::Write(host, refused);
        const QString a = dir.filePath("A");
        const QString b = dir.filePath("B");
        QVERIFY(QDir().mkpath(a));
        // Folder A is written the way a user would write it: the dialog's widgets are found by
        // object name, filled in, and the OK handler is called.
        auto saveA = [&] {
            TDBConfigFrm dlg(a);
            dlg.findChild<QComboBox*>("cbProvider1")->setCurrentIndex(piServer);
            const QList<QPair<const char*, QString>> fields{
                {"edtServer1", host},
                {"edtPort1", port},
                {"edtDb1", TDatabase::ConnectionValue(cs, "Initial Catalog")},
                {"edtUser1", TDatabase::ConnectionValue(cs, "User ID")},
                {"edtPw1", TDatabase::ConnectionValue(cs, "Password")}};
            for (const auto& [name, value] : fields) {
                dlg.findChild<QLineEdit*>(name)->setText(value);
            }
            dlg.OkBtn1Click();
            // A dialog that is not accepted would not have saved cfg.ini, so the rest of the test
            // would check stale settings.
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
        };
        auto configureB = [&](const QStringList& portOption) {
            const TCliRun r = RunCli(
                QStringList{"--home", b, "--server", host} + portOption +
                QStringList{"--database", dbName, "--user", user, "--password=", "configure"});
            QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        };
        // which port a folder's tool run reached, and that the program's way agrees
        auto reaches = [&](const QString& folder) {
            TDBConfiger cfg(folder);
            TDatabase session;
            QString error;
            const bool ok = session.TryConnect(cfg.GetConnectionString(), &error);
            const TCliRun r = RunCli({"--home", folder, "info"});
            if (ok != (r.ExitCode == 0)) {
                return QStringLiteral("program %1, tool %2: %3").arg(ok).arg(r.ExitCode).arg(r.Err);
            }
            // The error text is expected to contain the port that was tried, which is how a
            // failure at the refused port is recognised.
            return ok ? QStringLiteral("connected %1").arg(session.Handle().port()) : r.Err;
        };
        saveA();
        // B is configured on the refused port after A was saved on the real one, so each folder
        // should keep its own port.
        configureB({"--port", refused});
        QCOMPARE(reaches(a), "connected " + port);
        QVERIFY2(reaches(b).contains(refused), qPrintable(reaches(b)));
        // saving A again leaves B where it was, and B without --port leaves A alone
        saveA();
        QVERIFY2(reaches(b).contains(refused), qPrintable(reaches(b)));
        // Without --port B no longer stores a port of its own.
        configureB({});
        QCOMPARE(reaches(a), "connected " + port);
        // B has no port of its own now: the alias of its server name decides
        QVERIFY2(reaches(b).contains(refused), qPrintable(reaches(b)));
        // Pointing the alias at the real port makes B connect. This proves B now follows the
        // alias.
        TServerAlias::Write(host, port);
        QCOMPARE(reaches(b), "connected " + port);
        // The alias goes back to the refused port, so the last checks show that A's dialog still
        // shows A's own port while the alias stays as it was set.
        TServerAlias::Write(host, refused);
        // the dialog still shows the port A connects to
        TDBConfigFrm shown(a);
        QCOMPARE(shown.findChild<QLineEdit*>("edtPort1")->text(), port);
        // The stored alias value has the form "DBMSSOCN,<host>,<port>".
        QCOMPARE(TServerAlias::Value(host), "DBMSSOCN," + host + ',' + refused);
    }

    void configureRefusesWrongUse_data() {
        QTest::addColumn<QStringList>("args");
        AddRow("no folder", QStringList{"--db", "x.db", "configure"});
        // --home alone names a folder but no database to write into it.
        AddRow("no database", QStringList{"--home", "H", "configure"});
        AddRow("two databases", QStringList{"--home", "H", "--db", "x.db", "--server", "h",
                                            "--database", "d", "configure"});
        AddRow("server without database", QStringList{"--home", "H", "--server", "h", "configure"});
        AddRow("port of no server",
               QStringList{"--home", "H", "--db", "x.db", "--port", "1", "configure"});
    }
    void configureRefusesWrongUse() {
        QFETCH(QStringList, args);
        QTemporaryDir home;
        // The anchored pattern replaces only arguments that are exactly "H" with the temporary
        // folder. Options such as "h" are left as they are.
        args.replaceInStrings(QRegularExpression("^H$"), home.path());
        const TCliRun r = RunCli(args);
        // Every row is wrong use, which the tool reports with exit code 2, not the 1 of a failed
        // run.
        QCOMPARE(r.ExitCode, 2);
        QVERIFY(!r.Err.trimmed().isEmpty());
        // A refused configure must not leave a cfg.ini behind.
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
        // Receipt 1 is the February advance of 500 (Prefund). Receipt 2 pays 1300 and writes off
        // 0.5 (DisFund).
        s->Execute("insert into receipt(Id,Code,BizDate,ClientId,Prefund,OtherFund,PayFund,"
                   "DisFund,Sign,BillTime) values"
                   "(1,'FK1','2012-02-10 00:00:00',1,500,0,0,0,1,'2012-02-10 10:00:00'),"
                   "(2,'FK2','2012-03-09 00:00:00',1,0,0,1300,0.5,1,'2012-03-09 10:00:00')");
        const QStringList period{"--from", "2012-03-01", "--to", "2012-03-31"};

        TCliRun r = RunCli(db.CliOptions() << "--csv"
                                           << "receivables" << period);
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        QVERIFY(r.Out.startsWith("ClientId,ClientName,"));
        auto rows = ParseCsvRows(r.Out);
        QCOMPARE(rows.size(), 2);
        // Worked figures for client 1: the 500 advance shows in PreoutFundA, receipts in the
        // period are 1300 + 0.5 = 1300.5, invoiced 800.5 and not invoiced 1000. The balance is
        // -500 + 1800.5 - 1300.5 = 0.
        QCOMPARE(Mismatches(rows[0], {{"ClientName", "宁波东海"},
                                      {"PreoutFundA", "500"},
                                      {"ShldinFund1", "1800.5"},
                                      {"PayFund1", "1300.5"},
                                      {"InvFund1", "800.5"},
                                      {"UinvFund1", "1000"},
                                      {"BalanceFund", "0"}}),
                 QStringList());
        // nothing: an empty cell
        QCOMPARE(Mismatches(rows[1], {{"ShldinFund1", ""}, {"BalanceFund", "0"}}), QStringList());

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
        // The first statement row carries the opening balance, dated the day before --from. The
        // advance paid ahead gives -500.
        QCOMPARE(
            Mismatches(rows[0],
                       {{"Brief", "结存"}, {"BizDate", "2012-02-29"}, {"BalanceFund", "-500"}}),
            QStringList());
        // The sale raises the balance from -500 by 1800.5 to 1300.5. The receipt of 1300 then
        // leaves 0.5, which the discount row brings to 0.
        QCOMPARE(Mismatches(rows[1], {{"InFund", "1800.5"}, {"BalanceFund", "1300.5"}}),
                 QStringList());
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
        // With --detail each sale line is its own row. The 1000 line is not on an invoice, so its
        // InvNo is empty.
        QCOMPARE(Mismatches(rows[1], {{"InFund", "1000"}, {"InvNo", ""}}), QStringList());
        QCOMPARE(Mismatches(rows[2],
                            {{"InFund", "800.5"}, {"InvNo", "8801"}, {"InvDate", "2012-03-20"}}),
                 QStringList());

        // people get the captions
        r = RunCli(db.CliOptions() << "statement"
                                   << "--client"
                                   << "1" << period);
        QVERIFY(r.Out.contains("应收款|结余"));
        // The plain form must carry the same figures as the CSV, e.g. the 1300.5 balance after the
        // sale.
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
        // The bill is saved through TSaleBill with operator wang, so the history records wang as
        // the login of each change.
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
        // The second save changes only the price, 12.5 to 13, and so produces one changed value in
        // the history.
        b.Lines[0].Price = 13.0;
        QVERIFY2(bill.SaveBill(b, message), qPrintable(message));
        QVERIFY2(bill.DropBill(b, message), qPrintable(message));

        // The test relies on SaveBill having set b.Id and b.Code, since it reads them here after
        // the bill was deleted.
        const QStringList args{"history", "--kind", "1", "--id", QString::number(b.Id)};
        TCliRun r = RunCli(db.CliOptions() << args);
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        QStringList lines = r.Out.split('\n', Qt::SkipEmptyParts);
        // Newest first: a header line starting "at ", then the delete, then the price change, then
        // the first save, which lists one line.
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
        // The CSV header is fixed and every row has six columns, with the workstation's host name
        // in the fifth.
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
        // A bill without history still prints the header line, so exactly one line remains.
        QCOMPARE(r.Out.split('\n', Qt::SkipEmptyParts).size(), 1);
    }

    // The closing date is shown, set and opened again; a bill dated on it is refused after, and
    // restored from the recycle bin once it is open again.
    void closingDate() {
        TTestDatabase db;
        QZ_REQUIRE_DB(db);
        QCOMPARE(RunCli(db.CliOptions() << "init").ExitCode, 0);
        TCliRun r = RunCli(db.CliOptions() << "close");
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        // Without --to, close only reports the state, and a fresh database has no period closed.
        QCOMPARE(r.Out.trimmed(), QStringLiteral("no period closed"));
        r = RunCli(db.CliOptions() << "close"
                                   << "--to"
                                   << "2012-03-31");
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        QCOMPARE(r.Out.trimmed(), QStringLiteral("closed to 2012-03-31"));

        auto s = db.OpenSession();
        // The stored closing date is read directly from the database to confirm the tool wrote it.
        QCOMPARE(TPeriodClose::ClosedTo(*s), QDate(2012, 3, 31));
        s->Execute("insert into client(Id,Name) values(1,'宁波东海')");
        s->Execute("insert into ware(Id,Code,Name) values(1,'W1','螺丝')");
        TOperator op;
        op.LoginId = QStringLiteral("sa");
        const TSaleBill bill(s.get(), &op);
        RSale b;
        b.ClientId = 1;
        b.TypeId = 1;
        b.BizDate = QDate(2012, 3, 31).startOfDay();
        RSaledl l;
        l.WareId = 1;
        l.Qty = 1.0;
        b.Lines << l;
        QString message;
        // The bill is dated on the closing date itself, so the refusal covers the closing day and
        // not only earlier days.
        QVERIFY(!bill.SaveBill(b, message));
        QCOMPARE(message, QStringLiteral("2012-03-31 及以前的单据已结账, 不能修改."));

        r = RunCli(db.CliOptions() << "close"
                                   << "--open");
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        QCOMPARE(r.Out.trimmed(), QStringLiteral("no period closed"));
        // After --open the same bill saves. This makes the dropped bill below one that can be
        // restored.
        QVERIFY2(bill.SaveBill(b, message), qPrintable(message));

        // a deleted bill is restored once, under its number
        QVERIFY2(bill.DropBill(b, message), qPrintable(message));
        const QStringList restore{"restore-bill", "--kind", "1", "--id", QString::number(b.Id)};
        r = RunCli(db.CliOptions() << restore);
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        // The tool reports the restored bill under the code it had before it was deleted.
        QCOMPARE(r.Out.trimmed(), QStringLiteral("单据 %1 已恢复.").arg(b.Code));
        // Restoring brings back the bill's one line in saledl, counted through its MastId.
        QCOMPARE(
            s->ScalarValue("select count(*) from saledl where MastId=:Id", {DBParam("Id", b.Id)})
                .toInt(),
            1);
        // A second restore finds nothing left in the recycle bin and fails at run time with exit
        // code 1.
        r = RunCli(db.CliOptions() << restore);
        QCOMPARE(r.ExitCode, 1);
        QVERIFY2(r.Err.contains(QStringLiteral("没有可以恢复的已删除单据")), qPrintable(r.Err));

        // A date not in ISO form, and --to together with --open, are both wrong use.
        for (const QStringList& wrong : {QStringList{"close", "--to", "31.3.2012"},
                                         QStringList{"close", "--to", "2012-03-31", "--open"}}) {
            QCOMPARE(RunCli(db.CliOptions() << wrong).ExitCode, 2);
        }
        // Neither wrong call changed the state, so no period is closed at the end.
        QVERIFY(!TPeriodClose::ClosedTo(*s).isValid());
    }

    // Commands on business data log an operator in and ask the rights the windows ask. wang
    // has 10005 and 29, li only 14; sa has a password too.
    void operatorLoginAndRights_data() {
        QTest::addColumn<QStringList>("args");
        // An empty password removes QZSALE_PASSWORD in RunCli, so these rows run with the variable
        // absent.
        QTest::addColumn<QString>("password"); // QZSALE_PASSWORD, empty: not set
        // exitCode -1 accepts any failing exit code, for the row whose outcome depends on the
        // engine. An empty message is contained in any error text, so it checks nothing.
        AddColumns<int, QString>({"exitCode", "message"});
        const QStringList backup{"backup", "BACKUP"};
        const QStringList receivables{"receivables", "--from", "2012-03-01", "--to", "2012-03-31"};
        AddRow("backup as wang", (QStringList{"--login", "wang"} + backup), "w", 0, "");
        AddRow("wrong password", (QStringList{"--login", "wang"} + backup), "x", 1,
               "用户名或密码不正确");
        AddRow("unknown operator", (QStringList{"--login", "zhao"} + backup), "w", 1,
               "用户名或密码不正确");
        AddRow("no password, no terminal", (QStringList{"--login", "wang"} + backup), "", 1,
               "QZSALE_PASSWORD");
        // The setup below gives sa the password "s", so a run without --login logs in as sa and
        // now needs QZSALE_PASSWORD.
        AddRow("sa has a password now", backup, "", 1, "QZSALE_PASSWORD");
        AddRow("sa with it", backup, "s", 0, "");
        AddRow("backup without 10005", (QStringList{"--login", "li"} + backup), "l", 1, "(10005)");
        AddRow("restore without 10005", (QStringList{"--login", "li", "restore", "BACKUP"}), "l", 1,
               "(10005)");
        AddRow("receivables as wang", (QStringList{"--login", "wang"} + receivables), "w", 0, "");
        AddRow("receivables without 29", (QStringList{"--login", "li"} + receivables), "l", 1,
               "(29)");
        AddRow("templates without 10002", QStringList{"--login", "wang", "templates"}, "w", 1,
               "(10002)");
        AddRow(
            "print without the delivery window's 16",
            QStringList{"--login", "wang", "print", "--group", "1", "--id", "1", "--pdf", "X.pdf"},
            "w", 1, "(16)");
        AddRow("history of deliveries without 16",
               QStringList{"--login", "li", "history", "--kind", "1", "--id", "1"}, "l", 1, "(16)");
        AddRow("close without 结账", QStringList{"--login", "li", "close", "--to", "2012-03-31"},
               "l", 1, "(100002)");
        AddRow("import clients without 10",
               QStringList{"--login", "li", "import", "clients", "NONE.xlsx"}, "l", 1, "(10)");
        AddRow("demo into a database in use, not sa",
               QStringList{"--login", "wang", "demo", "--bills", "0"}, "w", 1, "只有系统用户(sa)");
        // the operator's password never on the command line: --password is the server's (a
        // wrong use with a file; on the server wang is still without his password)
        AddRow("--password is the server's",
               (QStringList{"--login", "wang", "--password", "w"} + backup), "", -1, "");
    }
    void operatorLoginAndRights() {
        QFETCH(QStringList, args);
        QFETCH(QString, password);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        TTestDatabase db;
        QZ_REQUIRE_DB(db);
        QCOMPARE(RunCli(db.CliOptions() << "init").ExitCode, 0);
        auto s = db.OpenSession();
        // Rights are stored as a comma-delimited list in which each number is enclosed by commas,
        // e.g. ",10005,,29," grants 10005 and 29 while ",14," grants only 14.
        const QList<QStringList> operators{{"wang", "w", ",10005,,29,"}, {"li", "l", ",14,"}};
        for (const QStringList& o : operators) {
            // StoredPassword turns each plain password into the stored form that the login
            // compares against.
            s->Execute("insert into operator(LoginId,[Password],Name,Rights) values(:L,:P,:L,:R)",
                       {DBParam("L", o[0]), DBParam("P", TOperator::StoredPassword(*s, o[1])),
                        DBParam("R", o[2])});
        }
        s->Execute("update operator set [Password]=:P where LoginId='sa'",
                   {DBParam("P", TOperator::StoredPassword(*s, "s"))});
        QTemporaryDir dir;
        // The placeholder arguments are replaced with paths inside the temporary folder, so no row
        // writes into the working directory.
        args.replaceInStrings(QRegularExpression("^BACKUP$"), dir.filePath("b.bak"));
        args.replaceInStrings(QRegularExpression("^X.pdf$"), dir.filePath("x.pdf"));
        args.replaceInStrings(QRegularExpression("^NONE.xlsx$"), dir.filePath("none.xlsx"));
        const TCliRun r = RunCli(db.CliOptions() + args, {{"QZSALE_PASSWORD", password}});
        // QVERIFY2 prints the tool's error text when the exit code is not the one expected.
        QVERIFY2(exitCode < 0 ? r.ExitCode > 0 : r.ExitCode == exitCode, qPrintable(r.Err));
        QVERIFY2(r.Err.contains(message), qPrintable(r.Err));
        // The backup file must exist exactly when the row expects success, so a refused login or
        // right leaves no backup behind.
        if (args.contains("backup")) {
            QCOMPARE(QFileInfo::exists(dir.filePath("b.bak")), exitCode == 0);
        }
        // No row is allowed to print, so a PDF never appears.
        QCOMPARE(QFileInfo::exists(dir.filePath("x.pdf")), false);
    }

    // Without QZSALE_PASSWORD the password is asked on the terminal, without echo.
    void operatorPasswordAskedOnTheTerminal() {
        TTestDatabase db;
        QZ_REQUIRE_DB(db);
        QCOMPARE(RunCli(db.CliOptions() << "init").ExitCode, 0);
        auto s = db.OpenSession();
        // The password holds a space, which a plain word-by-word read would split.
        s->Execute("insert into operator(LoginId,[Password],Name,Rights) "
                   "values('wang',:P,'王',',10005,')",
                   {DBParam("P", TOperator::StoredPassword(*s, "secret w"))});
        QTemporaryDir dir;
        int code = -1;
        const QString screen = RunOnTerminal(
            db.CliOptions() + QStringList{"--login", "wang", "backup", dir.filePath("b.bak")},
            "wang", "secret w\n", &code);
        QVERIFY2(code == 0, qPrintable(screen));
        QVERIFY2(screen.contains("操作员 wang 的密码"), qPrintable(screen));
        // Terminal echo is off while the password is read, so the typed text never reaches the
        // screen.
        QVERIFY2(!screen.contains("secret"), qPrintable(screen));
        QVERIFY(QFileInfo::exists(dir.filePath("b.bak")));
    }

    // A database file or folder that cannot be written is named as read-only, for every
    // command, instead of the engine's "unable to open database file".
    void readOnlyDatabaseIsNamed_data() {
        AddColumns<bool, QStringList>({"wholeFolder", "command"});
        AddRow("file, info", false, QStringList{"info"});
        AddRow("file, backup", false, QStringList{"backup", "BACKUP"});
        AddRow("folder, info", true, QStringList{"info"});
        AddRow("folder, demo", true, QStringList{"demo", "--bills", "0"});
    }
    void readOnlyDatabaseIsNamed() {
        QFETCH(bool, wholeFolder);
        QFETCH(QStringList, command);
        // Read-only files and folders only apply to the file engine, so the server engine skips
        // this test.
        if (TestEngine() != TEngine::Sqlite) {
            QSKIP("a database file is the file engine's");
        }
        QTemporaryDir dir;
        const QString folder = dir.filePath("data");
        const QString file = QDir(folder).filePath("sale.db");
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(RunCli({"--db", file, "init"}).ExitCode, 0);
        command.replaceInStrings(QRegularExpression("^BACKUP$"), dir.filePath("b.bak"));
        // The file's bytes before the run are kept so that the end of the test can show that the
        // failing command changed nothing.
        const QByteArray before = [&] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // TReadOnlyPath makes either the folder or the file read-only for the test's lifetime.
        TReadOnlyPath readOnly(wholeFolder ? folder : file);
        QStringList runner;
        if (!readOnly.Why().isEmpty()) {
            // root without the immutable flag: the tool runs as nobody, to whom root's file
            // and folder without write bits are read-only
            runner = QStringList{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
            // Others get read and search rights on the temporary folder so that nobody can reach
            // the data folder inside it.
            QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) |
                                                  QFileDevice::ExeOther | QFileDevice::ReadOther);
            if (wholeFolder) {
                // the file itself is nobody's: only its folder is in the way
                QVERIFY(::chown(QFile::encodeName(file).constData(), 65534, 65534) == 0);
            }
            // A --help run as nobody shows whether the runner works at all; if it does not, the
            // test is skipped with both reasons.
            const TCliRun probe = RunCli({"--help"}, {}, runner);
            if (probe.ExitCode != 0) {
                QSKIP(qPrintable(readOnly.Why() +
                                 "; the tool cannot run as nobody either: " + probe.Err));
            }
        }
        const TCliRun r = RunCli(QStringList{"--db", file} + command, {}, runner);
        QCOMPARE(r.ExitCode, 1);
        // The error must name the file by its path and call it read-only.
        QVERIFY2(r.Err.contains(file) && r.Err.contains("只读"), qPrintable(r.Err));
        QVERIFY2(!r.Err.contains("unable to open"), qPrintable(r.Err));
        if (wholeFolder) {
            // When the whole folder is blocked, the message must also name that folder.
            QVERIFY2(r.Err.contains("文件夹 " + folder), qPrintable(r.Err));
        }
        // The backup command failed before writing its target.
        QVERIFY(!QFileInfo::exists(dir.filePath("b.bak")));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The database file must be byte for byte what it was before the run.
        QCOMPARE(f.readAll(), before);
    }

    void unreachableServerFails() {
        // Port 1 on loopback is expected to have no listener, so connecting fails at run time with
        // exit code 1.
        const TCliRun r = RunCli({"--server", "127.0.0.1", "--port", "1", "--database", "none",
                                  "--user", "nobody", "info"});
        QCOMPARE(r.ExitCode, 1);
        QVERIFY(r.Err.contains("cannot connect"));
    }
};

QZ_REGISTER_TEST(CliTest)
#include "CliTest.moc"
