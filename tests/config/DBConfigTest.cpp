/*
 * Tests TDBConfiger, the per-folder settings object. It loads cfg.ini when constructed, writes it
 * with Save and yields a connection string through GetConnectionString. Each test uses a fresh
 * TConfigHome folder, writes through one configer and reads back with a second. Many tests also
 * inspect the stored text directly through RawCfg and CfgBytes. The checks cover defaults,
 * scrambling of secret fields, refusal of unusable files and how ConnStr is built for each
 * provider. They also cover where the server port is kept, and that Save leaves the shared alias
 * file as it found it.
 */
#include "data/DBConfig.h"
#include "ConfigFixture.h"
#include "DataRows.h"
#include "ScriptedPrompt.h"
#include "TestRegistry.h"
#include "core/Common.h"
#include "data/Database.h"
#include "data/ServerAlias.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

namespace {

using TField = QString TDBConfiger::*;

// Maps a data-row key to a pointer to the matching QString member, so one table-driven body can
// set and read any string field through c.*FieldOf(key). Keys must be among those listed here.
TField FieldOf(const QString& key) {
    static const QHash<QString, TField> fields = {
        {QStringLiteral("mssqlServer"), &TDBConfiger::mssqlServer},
        {QStringLiteral("mssqlDb"), &TDBConfiger::mssqlDb},
        {QStringLiteral("mssqlUser"), &TDBConfiger::mssqlUser},
        {QStringLiteral("mssqlPw"), &TDBConfiger::mssqlPw},
        {QStringLiteral("jetfile"), &TDBConfiger::jetfile},
        {QStringLiteral("jetUser"), &TDBConfiger::jetUser},
        {QStringLiteral("jetPw"), &TDBConfiger::jetPw},
        {QStringLiteral("dipUrl"), &TDBConfiger::dipUrl},
        {QStringLiteral("dipUser"), &TDBConfiger::dipUser},
    };
    return fields.value(key);
}

// Expected default database path: the running executable's complete base name plus .db inside the
// folder. For example, a binary named runner.exe in folder F gives F/runner.db.
QString DefaultFileIn(const QString& folder) {
    return QDir(folder).absoluteFilePath(
        QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
        QStringLiteral(".db"));
}

// The dialog's choice of database kind and the server entries: dbhost, database qzsale and
// the login.
void SetServer(TDBConfiger& c, int provider, bool defaultCon, const QString& user,
               const QString& password) {
    c.providerIdx = provider;
    c.defaultCon = defaultCon;
    c.mssqlServer = QStringLiteral("dbhost");
    c.mssqlDb = QStringLiteral("qzsale");
    c.mssqlUser = user;
    c.mssqlPw = password;
}

} // namespace

class DBConfigTest : public QObject {
    Q_OBJECT
private slots:
    // With no cfg.ini every field takes its default and ConnStr stays empty until Save.
    // GetConnectionString still builds a SQLite string for the default file, using ReadWriteCreate
    // so that the file can be created.
    void defaultsWithoutFile() {
        TConfigHome home;
        TDBConfiger c;
        QCOMPARE(c.FileName(), home.CfgFile());
        QCOMPARE(c.providerIdx, int(piFile));
        QVERIFY(c.defaultCon);
        QCOMPARE(c.mssqlPort, 5432);
        QVERIFY(c.mssqlServer.isEmpty());
        QVERIFY(c.ConnStr.isEmpty());
        QVERIFY(!c.SmartCon);
        const QString cs = c.GetConnectionString();
        QCOMPARE(cs, QStringLiteral("Provider=SQLite;Data Source=%1;Mode=ReadWriteCreate;"
                                    "Persist Security Info=True")
                         .arg(DefaultFileIn(home.Home())));
        QCOMPARE(TDatabase::ConnectionValue(cs, QStringLiteral("Data Source")),
                 DefaultFileIn(home.Home()));
    }

    // A chosen data folder that cannot be written keeps the default file: it is named as the
    // problem, never swapped for the user's data folder.
    void defaultFileStaysInAChosenFolder() {
        TConfigHome home;
        // Test mode sends AppDataLocation to a test path, so checking that nothing appeared there
        // never touches real user data. It is switched off again before the comparisons.
        QStandardPaths::setTestModeEnabled(true);
        const QString blocked = home.Unwritable(QStringLiteral("bin"));
        home.SetHome(blocked);
        const QString file = TDBConfiger::DefaultDatabaseFile();
        const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QStandardPaths::setTestModeEnabled(false);
        QCOMPARE(file, DefaultFileIn(blocked));
        QVERIFY(!QFileInfo::exists(DefaultFileIn(data)));
        // FolderWriteProblem returns a message naming the blocked folder, and an empty string for
        // a writable one.
        const QString problem = TDBConfiger::FolderWriteProblem(blocked);
        QVERIFY2(problem.contains(blocked) && problem.contains(QStringLiteral("无法建立")),
                 qPrintable(problem));
        QCOMPARE(TDBConfiger::FolderWriteProblem(home.Home()), QString());
    }

    // Values include separators, a leading at sign and non-ASCII text. Only the two passwords and
    // jetfile are expected to be scrambled on disk.
    void secretsAreScrambled_data() {
        AddColumns<QString, QString, bool>({"key", "value", "scrambled"});
        AddRow("mssqlPw", "mssqlPw", "S3cret,Pass=word;", true);
        AddRow("jetPw", "jetPw", "@leading at sign", true);
        AddRow("jetfile", "jetfile", "/home/张三/数据/qzsale.db", true);
        AddRow("mssqlServer", "mssqlServer", "db.example.net", false);
        AddRow("mssqlUser", "mssqlUser", "sales_admin", false);
        AddRow("dipUrl", "dipUrl", "http://dip.example.net/conn", false);
        AddRow("dipUser", "dipUser", "北京分公司", false);
    }
    void secretsAreScrambled() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, scrambled);
        TConfigHome home;
        {
            // The inner block ends c's lifetime before the raw file is read, so later reads see
            // only what Save wrote.
            TDBConfiger c;
            // Assigning through the member pointer lets one body cover every string field.
            c.*FieldOf(key) = value;
            QVERIFY(c.Save());
        }
        const QString raw = home.RawCfg(key);
        if (scrambled) {
            QCOMPARE(raw, Scramble(value));
            // For scrambled fields the plain UTF-8 bytes must be absent from the whole file, not
            // just from this key.
            QVERIFY(!home.CfgBytes().contains(value.toUtf8()));
        } else {
            QCOMPARE(raw, value);
        }
        // A fresh configer must unscramble the value back exactly.
        TDBConfiger back;
        QCOMPARE(back.*FieldOf(key), value);
    }

    // Flags are stored as 0 or 1 and numbers as plain digits. SmartCon is never written, so it
    // reads back false even though it was saved as true.
    void numbersAndFlagsRoundTrip() {
        TConfigHome home;
        {
            TDBConfiger c;
            c.providerIdx = piServer;
            c.defaultCon = false;
            c.mssqlPort = 6543;
            c.SmartCon = true;
            QVERIFY(c.Save());
        }
        QCOMPARE(home.RawCfg(QStringLiteral("defaultCon")), QStringLiteral("0"));
        QCOMPARE(home.RawCfg(QStringLiteral("providerIdx")), QStringLiteral("0"));
        QCOMPARE(home.RawCfg(QStringLiteral("mssqlPort")), QStringLiteral("6543"));
        QVERIFY(!home.CfgBytes().contains("SmartCon"));
        TDBConfiger back;
        QCOMPARE(back.providerIdx, int(piServer));
        QVERIFY(!back.defaultCon);
        QCOMPARE(back.mssqlPort, 6543);
        QVERIFY(!back.SmartCon);
        // Saving again rewrites the existing defaultCon key in place.
        back.defaultCon = true;
        back.Save();
        QCOMPARE(home.RawCfg(QStringLiteral("defaultCon")), QStringLiteral("1"));
    }

    void unreadableValuesGiveDefaults() {
        TConfigHome home;
        QFile f(home.CfgFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A provider index of 9 and the non-numeric port each fall back to their defaults, piFile
        // and 5432. The readable defaultCon=false in the same file is still kept.
        f.write("[db]\nproviderIdx=9\nmssqlPort=abc\ndefaultCon=false\n");
        f.close();
        TDBConfiger c;
        QCOMPARE(c.providerIdx, int(piFile));
        QCOMPARE(c.mssqlPort, 5432);
        QVERIFY(!c.defaultCon);
    }

    // A cfg.ini that exists but cannot be used is reported, naming the file and why, and
    // gives no connection at all: never the default database in its place.
    void unusableFileIsReported_data() {
        QTest::addColumn<QByteArray>("bytes"); // empty: cfg.ini is a folder
        QTest::addColumn<QString>("why");
        AddRow("a folder", QByteArray(), "文件夹");
        // The length 22 is passed explicitly because the literal contains a zero byte. Without it
        // the array would end at that byte: 5 bytes for the section line, 14 for the key line,
        // then 3 more.
        AddRow("binary", QByteArray("[db]\nproviderIdx=0\n\0\x01\x02", 22), "不是设置文本");
        // Invalid UTF-8 in a value is refused in the same way as binary content.
        AddRow("not UTF-8", QByteArray("[db]\nmssqlDb=\xff\xfe\xfa\n"), "不是设置文本");
    }
    void unusableFileIsReported() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, why);
        TConfigHome home;
        if (bytes.isEmpty()) {
            QVERIFY(QDir().mkpath(home.CfgFile()));
        } else {
            QFile f(home.CfgFile());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        TDBConfiger c;
        // LoadError must name both the path and the reason. GetConnectionString then returns
        // nothing, and no default database file appears.
        QVERIFY2(c.LoadError().contains(home.CfgFile()), qPrintable(c.LoadError()));
        QVERIFY2(c.LoadError().contains(why), qPrintable(c.LoadError()));
        QVERIFY(c.GetConnectionString().isEmpty());
        QVERIFY(!QFileInfo::exists(DefaultFileIn(home.Home())));
    }

    // A password or a server holding "Initial Catalog=" or "Port=" stays what it is.
    void hostileValuesStayInTheirPlace() {
        TConfigHome home;
        TDBConfiger c;
        // User and password each hold a semicolon followed by other keys. Reading back must return
        // them whole, together with the real catalog and host, so the builder must not let a value
        // split at its semicolons.
        SetServer(c, piServer, false, QStringLiteral("u;Port=1"),
                  QStringLiteral("x;Initial Catalog=other;Port=9"));
        // With SmartCon the saved ConnStr has no Port key, so any Port found here could only come
        // from the injected text.
        c.SmartCon = true;
        QVERIFY(c.Save());
        const QString cs = TDBConfiger().GetConnectionString() + QLatin1Char(';');
        QCOMPARE(TDatabase::ConnectionValue(cs, "Password"), c.mssqlPw);
        QCOMPARE(TDatabase::ConnectionValue(cs, "User ID"), c.mssqlUser);
        QCOMPARE(TDatabase::ConnectionValue(cs, "Initial Catalog"), QStringLiteral("qzsale"));
        QCOMPARE(TDatabase::ConnectionValue(cs, "Data Source"), QStringLiteral("dbhost"));
        QCOMPARE(TDatabase::ConnectionValue(cs, "Port"), QString());
    }

    // The server row shows the full key order and the default port 5432, with defaultCon having no
    // effect. A chosen file is opened with Mode=ReadWrite, unlike the default file's
    // ReadWriteCreate, so a missing file fails instead of being made. Both file rows store the
    // same string, but only the chosen-file row connects with it. DIP stores nothing.
    void saveBuildsConnStr_data() {
        AddColumns<int, bool, QString, QString, bool>(
            {"provider", "defaultCon", "connStr", "dataSource", "connectsWithConnStr"});
        AddRow("server", int(piServer), true,
               "Provider=PostgreSQL;Persist Security Info=False;"
               "User ID=sales;Password=pw 1;Initial Catalog=qzsale;"
               "Data Source=dbhost;Workstation ID=QZSALE;Port=5432;",
               "dbhost", true);
        AddRow("chosen file", int(piFile), false,
               "Provider=SQLite;Mode=ReadWrite;"
               "Data Source=/srv/qz/sale.db;Persist Security Info=True",
               "/srv/qz/sale.db", true);
        AddRow("default file", int(piFile), true,
               "Provider=SQLite;Mode=ReadWrite;"
               "Data Source=/srv/qz/sale.db;Persist Security Info=True",
               "/srv/qz/sale.db", false);
        AddRow("dip", int(piDip), true, "", "", false);
    }
    void saveBuildsConnStr() {
        QFETCH(int, provider);
        QFETCH(bool, defaultCon);
        QFETCH(QString, connStr);
        QFETCH(QString, dataSource);
        QFETCH(bool, connectsWithConnStr);
        TConfigHome home;
        {
            TDBConfiger c;
            SetServer(c, provider, defaultCon, QStringLiteral("sales"), QStringLiteral("pw 1"));
            c.jetfile = QStringLiteral("/srv/qz/sale.db");
            // The file password is set here but appears in no expected ConnStr.
            c.jetPw = QStringLiteral("ignored");
            QVERIFY(c.Save());
            // Save itself fills ConnStr, before any read-back happens.
            QCOMPARE(c.ConnStr, connStr);
        }
        // The whole connection string is stored scrambled under one key.
        QCOMPARE(home.RawCfg(QStringLiteral("ConnStr")), Scramble(connStr));
        TDBConfiger back;
        QCOMPARE(back.ConnStr, connStr);
        QCOMPARE(TDatabase::ConnectionValue(back.ConnStr + QLatin1Char(';'),
                                            QStringLiteral("Data Source")),
                 dataSource);
        // With defaultCon on, a stored file ConnStr is kept on disk but ignored, and the default
        // file is used instead. The DIP row checks nothing further here.
        if (connectsWithConnStr) {
            QCOMPARE(back.GetConnectionString(), connStr);
        } else if (provider == piFile) {
            // the default file, whatever jetfile holds
            QCOMPARE(TDatabase::ConnectionValue(back.GetConnectionString(),
                                                QStringLiteral("Data Source")),
                     DefaultFileIn(home.Home()));
        }
    }

    // The port is the folder's own; the shared alias file is never written or removed.
    void saveLeavesAliasFileAlone_data() {
        // A port of 0 is still stored as 0 but adds no Port key. SmartCon also leaves Port out,
        // while the stored mssqlPort keeps 6543.
        AddColumns<bool, int, QString, QString>({"smart", "port", "connPort", "storedPort"});
        AddRow("port", false, 6543, "6543", "6543");
        AddRow("no port", false, 0, "", "0");
        AddRow("smart", true, 6543, "", "6543");
    }
    void saveLeavesAliasFileAlone() {
        QFETCH(bool, smart);
        QFETCH(int, port);
        QFETCH(QString, connPort);
        QFETCH(QString, storedPort);
        TConfigHome home;
        // Two existing aliases, one of them for the saved host, must come through Save exactly as
        // written; RawAlias reads the stored form directly.
        TServerAlias::Write(QStringLiteral("dbhost"), QStringLiteral("1111"));
        TServerAlias::Write(QStringLiteral("other"), QStringLiteral("2222"));
        TDBConfiger c;
        c.providerIdx = piServer;
        c.mssqlServer = QStringLiteral("dbhost");
        c.mssqlPort = port;
        c.SmartCon = smart;
        QVERIFY(c.Save());
        QCOMPARE(home.RawAlias(QStringLiteral("dbhost")), QStringLiteral("DBMSSOCN,dbhost,1111"));
        QCOMPARE(home.RawAlias(QStringLiteral("other")), QStringLiteral("DBMSSOCN,other,2222"));
        QCOMPARE(home.RawCfg(QStringLiteral("mssqlPort")), storedPort);
        const QString cs = TDBConfiger().GetConnectionString();
        QCOMPARE(TDatabase::ConnectionValue(cs, QStringLiteral("Port")), connPort);
        QCOMPARE(TDatabase::ConnectionValue(cs, QStringLiteral("Data Source")),
                 QStringLiteral("dbhost"));
    }

    // A folder saved by an older version: ConnStr without a port, the port in mssqlPort and
    // in the alias file, which another folder's save has since re-pointed.
    void olderFolderConnectsToItsOwnPort_data() {
        // A readable stored port wins. An empty or non-numeric one leaves Port out, so the alias
        // file decides.
        AddColumns<QString, QString>({"storedPort", "connPort"});
        AddRow("own port", "55999", "55999");
        AddRow("no own port: the alias decides", "", "");
        AddRow("unreadable port: the alias decides", "x1", "");
    }
    void olderFolderConnectsToItsOwnPort() {
        QFETCH(QString, storedPort);
        QFETCH(QString, connPort);
        TConfigHome home;
        TServerAlias::Write(QStringLiteral("dbhost"), QStringLiteral("5432"));
        {
            // Written straight through QSettings, bypassing Save, so the stored ConnStr has no
            // Port. The inner block makes the settings reach the file when ini is destroyed.
            QSettings ini(home.CfgFile(), QSettings::IniFormat);
            ini.setValue("db/providerIdx", 0);
            ini.setValue("db/mssqlServer", "dbhost");
            ini.setValue("db/mssqlPort", storedPort);
            ini.setValue("db/ConnStr",
                         Scramble("Provider=PostgreSQL;Persist Security Info=False;User ID=u;"
                                  "Password=p;Initial Catalog=qzsale;Data Source=dbhost;"
                                  "Workstation ID=QZSALE"));
        }
        // GetConnectionString adds the folder's own port to a stored string that lacks one and
        // keeps the other keys as they were.
        const QString cs = TDBConfiger().GetConnectionString() + QLatin1Char(';');
        QCOMPARE(TDatabase::ConnectionValue(cs, QStringLiteral("Port")), connPort);
        QCOMPARE(TDatabase::ConnectionValue(cs, QStringLiteral("Workstation ID")),
                 QStringLiteral("QZSALE"));
        QCOMPARE(TDatabase::ConnectionValue(cs, QStringLiteral("Initial Catalog")),
                 QStringLiteral("qzsale"));
    }

    // With the file provider, even a server and port in the fields do not make Save touch the
    // alias file.
    void fileKindsLeaveAliasAlone() {
        TConfigHome home;
        TServerAlias::Write(QStringLiteral("dbhost"), QStringLiteral("1111"));
        TDBConfiger c;
        c.providerIdx = piFile;
        c.mssqlServer = QStringLiteral("dbhost");
        c.mssqlPort = 6543;
        QVERIFY(c.Save());
        QCOMPARE(home.RawAlias(QStringLiteral("dbhost")), QStringLiteral("DBMSSOCN,dbhost,1111"));
    }

    // An alias path that cannot be written must not make Save fail or show a prompt, and the file
    // stays absent.
    void unwritableAliasIsSilent() {
        TConfigHome home;
        TPromptGuard prompt;
        const QString path = home.Unwritable(QStringLiteral("connectto.ini"));
        home.SetAliasFile(path);
        TDBConfiger c;
        c.providerIdx = piServer;
        c.mssqlServer = QStringLiteral("dbhost");
        QVERIFY(c.Save());
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(TDBConfiger().ConnStr, c.ConnStr);
        QVERIFY(prompt->Entries().isEmpty());
        // the port is not lost with the alias: it travels in the connection string
        QCOMPARE(TDatabase::ConnectionValue(c.ConnStr, QStringLiteral("Port")),
                 QStringLiteral("5432"));
        // A changed port is built into ConnStr again on the next Save.
        c.mssqlPort = 6543;
        QVERIFY(c.Save());
        QCOMPARE(TDatabase::ConnectionValue(c.ConnStr, QStringLiteral("Port")),
                 QStringLiteral("6543"));
        QCOMPARE(TDatabase::ConnectionValue(c.ConnStr, QStringLiteral("Data Source")),
                 QStringLiteral("dbhost"));
    }

    // Save returns false when the folder cannot be written. The fields in memory still drive
    // GetConnectionString.
    void unwritableCfgReportsFailure() {
        TConfigHome home;
        const QString folder = home.Unwritable(QStringLiteral("bin"));
        TDBConfiger c(folder);
        c.providerIdx = piFile;
        c.defaultCon = false;
        c.jetfile = QStringLiteral("/srv/qz/sale.db");
        QVERIFY(!c.Save());
        // the settings still hold for this run
        QCOMPARE(TDatabase::ConnectionValue(c.GetConnectionString(), QStringLiteral("Data Source")),
                 QStringLiteral("/srv/qz/sale.db"));
    }
};

QZ_REGISTER_TEST(DBConfigTest)
#include "DBConfigTest.moc"
