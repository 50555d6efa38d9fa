#include "shell/Startup.h"
#include "ScriptedPrompt.h"
#include "TestDb.h"
#include "TestRegistry.h"
#include "data/DBConfig.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "shell/DBConfigFrm.h"
#include "shell/MainFrm.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// The start as a new user meets it: an empty folder, then the main window.
class StartupTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;

private slots:
    void init() {
        m_home = std::make_unique<QTemporaryDir>();
        qputenv("QZSALE_HOME", m_home->path().toUtf8());
        qputenv("QZSALE_ALIAS_FILE", m_home->filePath("alias.ini").toUtf8());
    }
    void cleanup() {
        qunsetenv("QZSALE_HOME");
        qunsetenv("QZSALE_ALIAS_FILE");
        m_home.reset();
    }

    void freshFolderCreatesDefaultDatabaseAndShowsMainWindow() {
        TPromptGuard prompt;
        const QString file = TDBConfiger::DefaultDatabaseFile();
        QVERIFY(file.startsWith(m_home->path()));
        QVERIFY(!QFile::exists(file));
        {
            TStartup startup;
            bool dialogShown = false;
            startup.ShowConfigDialog = [&](TDBConfigFrm&) { return dialogShown = true, false; };
            TmainFrm* main = startup.Start({});
            QVERIFY(main);
            QVERIFY(main->isVisible());
            QVERIFY(!dialogShown);
            QVERIFY(Database && Database->Connected());
            QVERIFY(QFile::exists(file));
            QStringList tables = Database->Tables();
            tables.sort();
            QStringList expected = TSchema::TableNames();
            expected.sort();
            QCOMPARE(tables, expected);
            QCOMPARE(
                Database->ScalarValue("select count(*) from operator where LoginId='sa'").toInt(),
                1);
            QCOMPARE(prompt->Entries().size(), 0);
        }
        QVERIFY(Database == nullptr); // freed at the end
        // a second start finds the tables and changes nothing
        TStartup again;
        QVERIFY(again.Start({}));
        QCOMPARE(Database->ScalarValue("select count(*) from saletype").toInt(), 2);
    }

    void cancelledConnectionEndsQuietly() {
        TPromptGuard prompt;
        {
            TDBConfiger cfg(m_home->path());
            cfg.providerIdx = piFile;
            cfg.defaultCon = false;
            cfg.jetfile = m_home->filePath("missing.db");
            QVERIFY(cfg.Save());
        }
        TStartup startup;
        int shown = 0;
        startup.ShowConfigDialog = [&](TDBConfigFrm&) { return ++shown, false; };
        QVERIFY(startup.Start({}) == nullptr);
        QCOMPARE(shown, 1);
        // the failure message, then nothing more
        QCOMPARE(prompt->Entries().size(), 1);
        QVERIFY(prompt->LastText().contains("连接时失败"));
        QVERIFY(!QFile::exists(m_home->filePath("missing.db")));
    }

    void serverDatabaseWithoutTablesIsOfferedCreation_data() {
        QTest::addColumn<bool>("answer");
        QTest::newRow("yes creates") << true;
        QTest::newRow("no ends quietly") << false;
    }
    void serverDatabaseWithoutTablesIsOfferedCreation() {
        if (TestEngine() != TEngine::Postgres) {
            QSKIP("asked on the server engine only");
        }
        QFETCH(bool, answer);
        TTestDatabase db;
        QZ_REQUIRE_DB(db);
        const QString cs = db.ConnectionString();
        {
            TDBConfiger cfg(m_home->path());
            cfg.providerIdx = piServer;
            cfg.mssqlServer = TDatabase::ConnectionValue(cs, "Data Source");
            cfg.mssqlPort = TDatabase::ConnectionValue(cs, "Port").toInt();
            cfg.mssqlDb = TDatabase::ConnectionValue(cs, "Initial Catalog");
            cfg.mssqlUser = TDatabase::ConnectionValue(cs, "User ID");
            cfg.mssqlPw = TDatabase::ConnectionValue(cs, "Password");
            QVERIFY(cfg.Save());
        }
        TPromptGuard prompt;
        prompt->Answer(answer);
        TStartup startup;
        TmainFrm* main = startup.Start({});
        QCOMPARE(prompt->Texts(), QStringList{"\r数据库中没有数据表,是否现在创建?"});
        QCOMPARE(main != nullptr, answer);
        auto check = db.OpenSession();
        QCOMPARE(TSchema::HasTables(*check), answer);
    }
};

QZ_REGISTER_TEST(StartupTest)
#include "StartupTest.moc"
