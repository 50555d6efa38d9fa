/*
 * Runs TStartup end to end in an empty temporary home folder. init points QZSALE_HOME and
 * QZSALE_ALIAS_FILE there before each test, and cleanup removes them. Each test replaces the
 * configuration and login dialogs with lambdas that fill or refuse them, then calls Start with an
 * argument list. It checks the returned main window, the global Database, Operator and Company
 * objects, the prompt entries recorded by TPromptGuard, and the files on disk. Tests that need an
 * existing database call PrepareDatabase or write cfg.ini through TDBConfiger first. Read-only
 * cases expect exactly one message; the server-database cases run only on the Postgres engine.
 */
#include "shell/Startup.h"
#include "DataRows.h"
#include "ModalScript.h"
#include "ReadOnlyPath.h"
#include "ScriptedPrompt.h"
#include "TestDb.h"
#include "TestRegistry.h"
#include "admin/Company.h"
#include "admin/KeyValue2.h"
#include "admin/Operator.h"
#include "admin/PickListSet.h"
#include "admin/Settings.h"
#include "data/DBConfig.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "grid/ui/qzCtrls.h"
#include "shell/DBConfigFrm.h"
#include "shell/DesktopView.h"
#include "shell/MainFrm.h"
#include "widgets/ShellHooks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The login dialog as a new user fills it: "sa" and the empty password.
TShowLoginDialog SaLogin() {
    // The lambda's return value is the login outcome: true only if the OK click left the dialog
    // accepted.
    return [](TLoginFrm& dlg) {
        dlg.cboUserName1->setEditText("sa");
        dlg.edtPassword1->clear();
        dlg.btnOk1->click();
        return dlg.result() == QDialog::Accepted;
    };
}
} // namespace

// The start as a new user meets it: an empty folder, then the main window.
class StartupTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;

    // A database file in the home folder with an operator "wang" (password "w") and a
    // company that is set, so that no company window comes up.
    void PrepareDatabase() {
        // A whole start as sa creates the default database file and its tables; modal handles the
        // company window that a fresh start offers. The inserts go through the globals while first
        // still holds them. When first goes out of scope the globals are freed, as the first test
        // checks, but the rows stay in the file.
        TStartup first;
        TModalScript modal;
        first.ShowLoginDialog = SaLogin();
        QVERIFY(first.Start({"qzsale"}));
        Database->Execute("insert into operator(LoginId,[Password],Name,Rights) "
                          "values('wang','w','王','')");
        // With a company name saved, later starts no longer offer the company window.
        Company->CompanyName = "澜拓商贸有限公司";
        Company->SaveCompany();
    }

    // A start that ends before any dialog with one message, which it returns (empty when the
    // start went otherwise).
    QString StopsWithOneMessage() {
        TPromptGuard prompt;
        TStartup startup;
        bool asked = false;
        // The comma expression records the call and refuses the dialog, so reaching any dialog
        // marks the start as having gone past the stop.
        startup.ShowConfigDialog = [&](TDBConfigFrm&) { return asked = true, false; };
        startup.ShowLoginDialog = [&](TLoginFrm&) { return asked = true, false; };
        const bool started = startup.Start({"qzsale"}) != nullptr;
        // Any of these conditions means the start did not stop with one message: a window came
        // back, a dialog was reached, the entry count is not exactly 1, or a connection is still
        // open. The empty result makes the callers' contains checks fail, and they print it.
        if (started || asked || prompt->Entries().size() != 1 || Database->Connected()) {
            return {};
        }
        return prompt->LastText();
    }

private slots:
    void init() {
        // A new folder for every test, so no database or cfg.ini carries over from the previous
        // one.
        m_home = std::make_unique<QTemporaryDir>();
        // qputenv takes bytes, so the path goes in as UTF-8.
        qputenv("QZSALE_HOME", m_home->path().toUtf8());
        qputenv("QZSALE_ALIAS_FILE", m_home->filePath("alias.ini").toUtf8());
    }
    void cleanup() {
        qunsetenv("QZSALE_HOME");
        qunsetenv("QZSALE_ALIAS_FILE");
        // Resetting the QTemporaryDir deletes the folder with everything the test wrote into it.
        m_home.reset();
    }

    void freshFolderCreatesDefaultDatabaseAndShowsMainWindow() {
        TPromptGuard prompt;
        // The default file lies under QZSALE_HOME, which the prefix check confirms before anything
        // is created.
        const QString file = TDBConfiger::DefaultDatabaseFile();
        QVERIFY(file.startsWith(m_home->path()));
        QVERIFY(!QFile::exists(file));
        TModalScript modal;
        {
            TStartup startup;
            bool dialogShown = false;
            // A fresh folder must not ask for a connection: the default file is created without
            // the dialog.
            startup.ShowConfigDialog = [&](TDBConfigFrm&) { return dialogShown = true, false; };
            startup.ShowLoginDialog = SaLogin();
            TmainFrm* main = startup.Start({"qzsale"});
            QVERIFY(main);
            QVERIFY(main->isVisible());
            QVERIFY(!dialogShown);
            QCOMPARE(Operator->LoginId, "sa");
            QCOMPARE(main->ListView1->Names(), TmainFrm::DesktopActionNames());
            // the company is not set yet: its window is offered to the super user
            QCOMPARE(modal.Shown, QStringList{"CompanyInfoFrm"});
            QVERIFY(Database && Database->Connected());
            QVERIFY(QFile::exists(file));
            QStringList tables = Database->Tables();
            tables.sort();
            QStringList expected = TSchema::TableNames();
            expected.sort();
            // Sorting both lists makes the check ignore table order; it requires exactly the
            // schema's tables, no more and no fewer.
            QCOMPARE(tables, expected);
            QCOMPARE(
                Database->ScalarValue("select count(*) from operator where LoginId='sa'").toInt(),
                1);
            QCOMPARE(prompt->Entries().size(), 0);
        }
        QVERIFY(Database == nullptr); // freed at the end
        QVERIFY(Operator == nullptr && KeyValue2 == nullptr && PickLists == nullptr &&
                Company == nullptr);
        // a second start finds the tables and changes nothing
        TStartup again;
        again.ShowLoginDialog = SaLogin();
        QVERIFY(again.Start({"qzsale"}));
        // The count stays at 2, the rows the first start seeded, so the second start did not seed
        // them again.
        QCOMPARE(Database->ScalarValue("select count(*) from saletype").toInt(), 2);
    }

    void commandLineLogin_data() {
        AddColumns<QStringList, bool>({"arguments", "dialog"});
        AddRow("three arguments", QStringList{"qzsale", "wang", "w", "x"}, false);
        AddRow("two arguments", QStringList{"qzsale", "wang", "w"}, true);
        AddRow("four arguments", QStringList{"qzsale", "wang", "w", "x", "y"}, true);
        // A wrong password on the command line falls back to the dialog, which here supplies the
        // right one, and no message appears.
        AddRow("wrong password", QStringList{"qzsale", "wang", "v", "x"}, true);
    }
    // Exactly three arguments after the program's name log in without the dialog.
    void commandLineLogin() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, dialog);
        PrepareDatabase();
        TPromptGuard prompt;
        TStartup startup;
        bool shown = false;
        startup.ShowLoginDialog = [&](TLoginFrm& dlg) {
            shown = true;
            dlg.cboUserName1->setEditText("wang");
            dlg.edtPassword1->setText("w");
            dlg.btnOk1->click();
            return dlg.result() == QDialog::Accepted;
        };
        TmainFrm* main = startup.Start(arguments);
        QVERIFY(main);
        QCOMPARE(shown, dialog);
        QCOMPARE(Operator->LoginId, "wang");
        QVERIFY(prompt->Entries().isEmpty());
    }

    // A cancelled login ends the start without a window or a message; the settings were read.
    void cancelledLoginEndsQuietly() {
        PrepareDatabase();
        TPromptGuard prompt;
        TStartup startup;
        startup.ShowLoginDialog = [](TLoginFrm&) { return false; };
        QVERIFY(startup.Start({"qzsale"}) == nullptr);
        QVERIFY(prompt->Entries().isEmpty());
        QVERIFY(Operator->LoginId.isEmpty());
        QCOMPARE(Company->CompanyName, "澜拓商贸有限公司");
        // QtyFormat and WareNameCaption are globals read from the settings before the login; a
        // cancelled login leaves them loaded.
        QCOMPARE(QtyFormat, "0.00");
        QCOMPARE(WareNameCaption, "品名");
    }

    void errorHandlerOffersTheReport_data() {
        QTest::addColumn<bool>("answer");
        AddRow("yes: the report", true);
        AddRow("no: nothing more", false);
    }
    void errorHandlerOffersTheReport() {
        QFETCH(bool, answer);
        TPromptGuard prompt;
        // Sets the yes/no answer that the scripted prompt gives to the report question.
        prompt->Answer(answer);
        QStringList reported;
        // The recorder captures reported by reference, so it is removed again at once. Otherwise a
        // later error would write into a list that no longer exists.
        SetErrorReporter([&](const QString& message, const QString&) { reported << message; });
        TStartup::HandleError("磁盘已满");
        SetErrorReporter({});
        // The message puts the error text between blank lines after a leading "\r\r\n".
        QCOMPARE(prompt->Texts(),
                 QStringList{"\r\r\n非常抱歉,系统遇到如下异常:\r\n\r\n磁盘已满\r\n\r\n"
                             "请参考相关异常说明,如果有必要点击\"是\"将此问题发送到我们的网站上!"});
        // The reporter is called only on yes, and with the bare error text rather than the whole
        // message.
        QCOMPARE(reported, answer ? QStringList{"磁盘已满"} : QStringList());
    }

    void cancelledConnectionEndsQuietly() {
        TPromptGuard prompt;
        {
            // Writes cfg.ini into the home folder so that the start reads a file connection to a
            // file that does not exist.
            TDBConfiger cfg(m_home->path());
            cfg.providerIdx = piFile;
            cfg.defaultCon = false;
            cfg.jetfile = m_home->filePath("missing.db");
            QVERIFY(cfg.Save());
        }
        TStartup startup;
        int shown = 0;
        // After the failed connection the configuration dialog is offered exactly once; refusing
        // it ends the start before the login.
        startup.ShowConfigDialog = [&](TDBConfigFrm&) { return ++shown, false; };
        bool loginShown = false;
        startup.ShowLoginDialog = [&](TLoginFrm&) { return loginShown = true, false; };
        QVERIFY(startup.Start({"qzsale"}) == nullptr);
        QVERIFY(!loginShown);
        QCOMPARE(shown, 1);
        // the failure message, then nothing more
        QCOMPARE(prompt->Entries().size(), 1);
        QVERIFY(prompt->LastText().contains("连接时失败"));
        // A failed connection must not create the missing file.
        QVERIFY(!QFile::exists(m_home->filePath("missing.db")));
    }

    // A chosen data folder that cannot be written is named and the start stops: no dialog, no
    // empty database in the user's data folder, no window.
    void readOnlyDataFolderStopsTheStart_data() {
        QTest::addColumn<bool>("withDatabase");
        AddRow("new folder", false);
        AddRow("folder with its database", true);
    }
    void readOnlyDataFolderStopsTheStart() {
        QFETCH(bool, withDatabase);
        if (withDatabase) {
            PrepareDatabase();
        }
        // Test mode redirects QStandardPaths away from the user's real folders; the scope guard
        // switches it off on every exit, including a failed QVERIFY.
        QStandardPaths::setTestModeEnabled(true);
        const auto testMode = qScopeGuard([] { QStandardPaths::setTestModeEnabled(false); });
        // elsewhere is a file with the default database's name in the application data folder. The
        // start must not fall back to creating a database there when the chosen folder is
        // read-only.
        const QString elsewhere =
            QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                .filePath(QFileInfo(TDBConfiger::DefaultDatabaseFile()).fileName());
        // Removed first, so that a file left over from an earlier run cannot make the final check
        // fail.
        QFile::remove(elsewhere);
        TReadOnlyPath readOnly(m_home->path());
        QZ_REQUIRE_READ_ONLY(readOnly);
        const QString text = StopsWithOneMessage();
        QVERIFY2(text.contains(m_home->path()) && text.contains("只读"), qPrintable(text));
        QVERIFY(!QFile::exists(elsewhere));
    }

    // A database file that cannot be written, or whose folder cannot (the engine's log lives
    // there), is named as read-only before anything is read from it.
    void readOnlyDatabaseFileStopsTheStart_data() {
        QTest::addColumn<bool>("wholeFolder");
        AddRow("file mode 0444", false);
        AddRow("its folder read-only", true);
    }
    void readOnlyDatabaseFileStopsTheStart() {
        QFETCH(bool, wholeFolder);
        if (TestEngine() != TEngine::Sqlite) {
            QSKIP("a database file is the file engine's");
        }
        const QString folder = m_home->filePath("data");
        const QString file = QDir(folder).filePath("sale.db");
        QVERIFY(QDir().mkpath(folder));
        {
            // Kept in its own scope, so the connection is closed before the file or folder is made
            // read-only.
            TDatabase db;
            QVERIFY(
                db.TryConnect("Provider=SQLite;Mode=ReadWriteCreate;Data Source=" + file + ';'));
            // The tables exist, so the read-only check is the only thing that can stop this start.
            TSchema::Create(db);
        }
        {
            TDBConfiger cfg(m_home->path());
            cfg.providerIdx = piFile;
            cfg.defaultCon = false;
            cfg.jetfile = file;
            QVERIFY(cfg.Save());
        }
        TReadOnlyPath readOnly(wholeFolder ? folder : file);
        QZ_REQUIRE_READ_ONLY(readOnly);
        const QString text = StopsWithOneMessage();
        QVERIFY2(text.contains(file) && text.contains("只读"), qPrintable(text));
        // The message must name the read-only file itself, not come from a settings failure or
        // carry the engine's own open error, which shows that the check ran before the file was
        // opened.
        QVERIFY2(!text.contains("设置项") && !text.contains("unable to open"), qPrintable(text));
        if (wholeFolder) {
            // When the folder is the read-only part, the message names the folder as well.
            QVERIFY2(text.contains("文件夹 " + folder), qPrintable(text));
        }
    }

    // A wrong password keeps the dialog, without a box, with a short red line that the next
    // keystroke clears.
    void wrongPasswordShowsARedLine() {
        PrepareDatabase();
        TPromptGuard prompt;
        TStartup startup;
        QStringList lines;
        startup.ShowLoginDialog = [&](TLoginFrm& dlg) {
            dlg.cboUserName1->setEditText("wang");
            dlg.edtPassword1->setText("x");
            dlg.btnOk1->click();
            // Captured right after the failed OK; the dialog stays open, so the lambda can go on
            // using it.
            lines << dlg.lblError1->text();
            if (dlg.result() == QDialog::Accepted) {
                return true;
            }
            // One real keystroke in the password field must clear the red line, which the second
            // entry in lines records as "".
            QTest::keyClick(dlg.edtPassword1, Qt::Key_Backspace);
            lines << dlg.lblError1->text();
            dlg.edtPassword1->setText("w");
            dlg.btnOk1->click();
            return dlg.result() == QDialog::Accepted;
        };
        QVERIFY(startup.Start({"qzsale"}));
        QCOMPARE(lines, QStringList({"用户名或密码不正确", ""}));
        QCOMPARE(Operator->LoginId, "wang");
        QVERIFY(prompt->Entries().isEmpty());
    }

    // "连接设置..." of the start-up's login: the connection dialog with a neutral heading, on
    // OK cfg.ini is saved and the whole start runs again on the new database (tables made on
    // an empty one). The re-login offers no such button.
    void loginDialogReconnectsToAnotherDatabase() {
        TTestDatabase target;
        QZ_REQUIRE_DB(target);
        // Opening a session makes the empty database exist, without tables, so the restarted start
        // has to create them.
        target.OpenSession(); // the empty database exists, without tables
        const QString cs = target.ConnectionString();
        const bool server = TestEngine() == TEngine::Postgres;
        TPromptGuard prompt;
        if (server) {
            // On the server engine the start asks before creating tables in an empty database; on
            // this path the answer is yes.
            prompt->Answer(true); // create the tables on the empty server database
        }
        TModalScript modal;
        QString heading;
        {
            TStartup first;
            first.ShowConfigDialog = [&](TDBConfigFrm& d) {
                // The heading is saved to check afterwards that this dialog, opened by choice,
                // does not carry the connection-failure wording.
                heading = d.findChild<QLabel*>("Label1")->text();
                auto edit = [&](const char* name, const QString& text) {
                    d.findChild<QLineEdit*>(name)->setText(text);
                };
                if (server) {
                    d.findChild<QComboBox*>("cbProvider1")->setCurrentIndex(piServer);
                    // Each field is filled from the matching key of the test database's connection
                    // string.
                    edit("edtServer1", TDatabase::ConnectionValue(cs, "Data Source"));
                    edit("edtPort1", TDatabase::ConnectionValue(cs, "Port"));
                    edit("edtDb1", TDatabase::ConnectionValue(cs, "Initial Catalog"));
                    edit("edtUser1", TDatabase::ConnectionValue(cs, "User ID"));
                    edit("edtPw1", TDatabase::ConnectionValue(cs, "Password"));
                } else {
                    d.findChild<QComboBox*>("cbProvider1")->setCurrentIndex(piFile);
                    d.findChild<QCheckBox*>("chkDefault1")->setChecked(false);
                    edit("edtJetFile1", TDatabase::ConnectionValue(cs, "Data Source"));
                }
                d.findChild<QPushButton*>("btnOk1")->click();
                return d.result() == QDialog::Accepted;
            };
            first.ShowLoginDialog = [](TLoginFrm& dlg) {
                // Returning false when no connect button exists ends the start as a cancelled
                // login, and the RestartRequested check below then fails.
                if (!dlg.btnConnect1) {
                    return false;
                }
                dlg.btnConnect1->click();
                return dlg.result() == QDialog::Accepted;
            };
            QVERIFY(first.Start({"qzsale"}) == nullptr);
            // Start returns nullptr but asks for a restart; the caller runs the start again, which
            // is what again does below.
            QVERIFY(first.RestartRequested());
            // The new settings take effect only on the restart, so the current connection is still
            // the default file.
            QVERIFY(Database->ConnectionString() != cs); // still the default file
        }
        QVERIFY(!heading.contains("无法正常连接"));
        QVERIFY(QFile::exists(m_home->filePath("cfg.ini")));

        TStartup again;
        bool dialogShown = false;
        again.ShowConfigDialog = [&](TDBConfigFrm&) { return dialogShown = true, false; };
        again.ShowLoginDialog = SaLogin();
        TmainFrm* main = again.Start({"qzsale"});
        QVERIFY2(main, qPrintable(prompt->Texts().join(" | ")));
        // The saved cfg.ini is enough: the second start connects without the dialog.
        QVERIFY(!dialogShown);
        QVERIFY(!again.RestartRequested());
        QCOMPARE(Database->IsSqlServer(), server);
        const QString source =
            TDatabase::ConnectionValue(Database->ConnectionString(), "Data Source");
        QCOMPARE(source, TDatabase::ConnectionValue(cs, "Data Source"));
        if (server) {
            QCOMPARE(TDatabase::ConnectionValue(Database->ConnectionString(), "Initial Catalog"),
                     TDatabase::ConnectionValue(cs, "Initial Catalog"));
            // On the server engine the empty database triggers exactly one question, the
            // table-creation one answered earlier.
            QCOMPARE(prompt->Texts(), QStringList{"\r数据库中没有数据表,是否现在创建?"});
        }
        // A separate session confirms that the tables and the sa operator were written into the
        // target database itself.
        auto check = target.OpenSession();
        QVERIFY(TSchema::HasTables(*check));
        QCOMPARE(check->ScalarValue("select count(*) from operator where LoginId='sa'").toInt(), 1);

        bool offered = true;
        // The main window's re-login uses its own ShowLoginDialog; that dialog must come without a
        // connect button, so offered becomes false.
        main->ShowLoginDialog = [&](TLoginFrm& dlg) {
            offered = dlg.btnConnect1 != nullptr;
            return false;
        };
        main->Relogin();
        QVERIFY(!offered);
    }

    void serverDatabaseWithoutTablesIsOfferedCreation_data() {
        QTest::addColumn<bool>("answer");
        AddRow("yes creates", true);
        AddRow("no ends quietly", false);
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
            // Points cfg.ini at the empty server database described by cs.
            ConfigureServer(cfg, cs);
            QVERIFY(cfg.Save());
        }
        TPromptGuard prompt;
        TModalScript modal;
        prompt->Answer(answer);
        TStartup startup;
        startup.ShowLoginDialog = SaLogin();
        TmainFrm* main = startup.Start({"qzsale"});
        QCOMPARE(prompt->Texts(), QStringList{"\r数据库中没有数据表,是否现在创建?"});
        // Yes creates the tables and the start continues to the window; no ends with nullptr and
        // leaves the database without tables.
        QCOMPARE(main != nullptr, answer);
        auto check = db.OpenSession();
        QCOMPARE(TSchema::HasTables(*check), answer);
    }
};

QZ_REGISTER_TEST(StartupTest)
#include "StartupTest.moc"
