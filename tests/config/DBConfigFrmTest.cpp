/*
 * Tests the TDBConfigFrm settings dialog by finding its controls by object name and driving them
 * directly. Each test then checks what the controls show and what reaches the settings file in a
 * temporary TConfigHome folder. When a test needs loaded values, the settings are saved before the
 * dialog is built, because construction already fills the fields. File choosers and message boxes
 * go through TPromptGuard, so answers can be scripted and shown messages counted. The outcome of
 * OK is read from dlg.result() and from a freshly loaded TDBConfiger.
 */
#include "shell/DBConfigFrm.h"
#include "ConfigFixture.h"
#include "DataRows.h"
#include "ScriptedPrompt.h"
#include "TestRegistry.h"
#include "data/DBConfig.h"
#include "data/Database.h"
#include "data/ServerAlias.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

namespace {

// Aborts the whole run with qFatal when no child has that object name, so a renamed control fails
// at once rather than through a null pointer later.
template <class T> T* Find(QWidget& parent, const char* name) {
    T* w = parent.findChild<T*>(QLatin1String(name));
    if (!w) {
        qFatal("control %s not found", name);
    }
    return w;
}

QLineEdit* Edit(QWidget& dlg, const char* name) {
    return Find<QLineEdit>(dlg, name);
}

// Gives the server, file and DIP pages distinct values in one file, so loading can be checked on
// every page whichever provider is selected.
void SaveSettings(int provider, bool defaultCon) {
    TDBConfiger c;
    c.providerIdx = provider;
    c.defaultCon = defaultCon;
    c.mssqlServer = QStringLiteral("dbhost");
    c.mssqlPort = 6543;
    c.mssqlPw = QStringLiteral("secret");
    c.jetfile = QStringLiteral("/srv/qz/sale.db");
    c.dipUrl = QStringLiteral("http://dip.example.net/conn");
    c.dipUser = QStringLiteral("alice");
    c.Save();
}

} // namespace

class DBConfigFrmTest : public QObject {
    Q_OBJECT
private slots:
    // The provider index selects the stacked page: 0 the server page, 1 the file page and 2 the
    // DIP page.
    void opensOnProviderPage_data() {
        AddColumns<int, QString>({"provider", "page"});
        AddRow("server", 0, "mssql");
        AddRow("file", 1, "jet4");
        AddRow("dip", 2, "qzdip");
    }
    void opensOnProviderPage() {
        QFETCH(int, provider);
        QFETCH(QString, page);
        TConfigHome home;
        SaveSettings(provider, false);
        TDBConfigFrm dlg;
        QCOMPARE(Find<QComboBox>(dlg, "cbProvider1")->currentIndex(), provider);
        QCOMPARE(Find<QStackedWidget>(dlg, "pcParams1")->currentWidget()->objectName(), page);
        QCOMPARE(Edit(dlg, "edtServer1")->text(), QStringLiteral("dbhost"));
        QCOMPARE(Edit(dlg, "edtPort1")->text(), QStringLiteral("6543"));
        QCOMPARE(Edit(dlg, "edtPw1")->text(), QStringLiteral("secret"));
        QCOMPARE(Edit(dlg, "edtPw1")->echoMode(), QLineEdit::Password);
        QCOMPARE(Edit(dlg, "edtJetFile1")->text(), QStringLiteral("/srv/qz/sale.db"));
        QCOMPARE(Edit(dlg, "edtDipUrl1")->text(), QStringLiteral("http://dip.example.net/conn"));
        QCOMPARE(Edit(dlg, "edtDipUser1")->text(), QStringLiteral("alice"));
        // Smart connection never comes back from the file. Because defaultCon is false here, the
        // file edit stays enabled.
        QVERIFY(!Find<QCheckBox>(dlg, "chkSmart1")->isChecked());
        QVERIFY(!Find<QCheckBox>(dlg, "chkDefault1")->isChecked());
        QVERIFY(Edit(dlg, "edtJetFile1")->isEnabled());
    }

    // An empty folder gives the defaults: the file page with the default-file box ticked, port
    // 5432, and a fixed size and title.
    void newUserStartsOnDefaultFile() {
        TConfigHome home;
        TDBConfigFrm dlg;
        QCOMPARE(Find<QStackedWidget>(dlg, "pcParams1")->currentWidget()->objectName(),
                 QStringLiteral("jet4"));
        QVERIFY(Find<QCheckBox>(dlg, "chkDefault1")->isChecked());
        QCOMPARE(Edit(dlg, "edtPort1")->text(), QStringLiteral("5432"));
        QCOMPARE(dlg.size(), QSize(516, 368));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("数据库连接设置"));
    }

    // Changing the combo index alone switches the page; no OK click is needed.
    void providerChoiceSwitchesPage() {
        TConfigHome home;
        TDBConfigFrm dlg;
        auto* pages = Find<QStackedWidget>(dlg, "pcParams1");
        auto* combo = Find<QComboBox>(dlg, "cbProvider1");
        combo->setCurrentIndex(2);
        QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("qzdip"));
        combo->setCurrentIndex(0);
        QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("mssql"));
    }

    void defaultConnectionDisablesFileFields() {
        TConfigHome home;
        TDBConfigFrm dlg;
        auto* chk = Find<QCheckBox>(dlg, "chkDefault1");
        const QList<QWidget*> fileFields = {Edit(dlg, "edtJetFile1"),
                                            Find<QPushButton>(dlg, "btnBrowse1"),
                                            Edit(dlg, "edtJetUser1"), Edit(dlg, "edtJetPw1")};
        // The on, off, on sequence checks that the link works in both directions, not just in the
        // initial state; a failure names the field that went wrong.
        for (bool on : {true, false, true}) {
            chk->setChecked(on);
            for (QWidget* w : fileFields) {
                QVERIFY2(w->isEnabled() == !on, qPrintable(w->objectName()));
            }
        }
        chk->setChecked(false);
        auto* file = Edit(dlg, "edtJetFile1");
        // The palette makes a disabled edit's Base colour equal to the active Button colour, so a
        // disabled file edit is drawn with a button background.
        QCOMPARE(file->palette().color(QPalette::Disabled, QPalette::Base),
                 file->palette().color(QPalette::Active, QPalette::Button));
    }

    // The first click takes the scripted path. The second has no queued answer, which acts as a
    // cancelled chooser, so the text must stay unchanged.
    void browsePutsChosenFile() {
        TConfigHome home;
        TPromptGuard prompt;
        TDBConfigFrm dlg;
        Find<QCheckBox>(dlg, "chkDefault1")->setChecked(false);
        prompt->Answer(QStringLiteral("/data/other.db"));
        Find<QPushButton>(dlg, "btnBrowse1")->click();
        QCOMPARE(Edit(dlg, "edtJetFile1")->text(), QStringLiteral("/data/other.db"));
        // cancelling the file dialog keeps the path
        Find<QPushButton>(dlg, "btnBrowse1")->click();
        QCOMPARE(Edit(dlg, "edtJetFile1")->text(), QStringLiteral("/data/other.db"));
        // Both clicks reached the prompt, and the first was recorded as an OpenFile call.
        QCOMPARE(prompt->Entries().size(), 2);
        QCOMPARE(prompt->Entries().first().Call, QStringLiteral("OpenFile"));
    }

    // Fills fields on several pages, including a port padded with spaces. OK must save all of
    // them, with the port trimmed to 6000, and show no message.
    void okSavesEveryField() {
        TConfigHome home;
        TPromptGuard prompt;
        TDBConfigFrm dlg;
        Find<QComboBox>(dlg, "cbProvider1")->setCurrentIndex(0);
        Edit(dlg, "edtServer1")->setText(QStringLiteral("pg.example.net"));
        Edit(dlg, "edtPort1")->setText(QStringLiteral(" 6000 "));
        Edit(dlg, "edtDb1")->setText(QStringLiteral("qzsale"));
        Edit(dlg, "edtUser1")->setText(QStringLiteral("sales"));
        Edit(dlg, "edtPw1")->setText(QStringLiteral("pw"));
        Find<QCheckBox>(dlg, "chkDefault1")->setChecked(false);
        Edit(dlg, "edtJetFile1")->setText(QStringLiteral("/srv/x.db"));
        Edit(dlg, "edtDipUser1")->setText(QStringLiteral("bob"));
        Find<QPushButton>(dlg, "btnOk1")->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(prompt->Entries().isEmpty());

        TDBConfiger saved;
        QCOMPARE(saved.providerIdx, int(piServer));
        QCOMPARE(saved.mssqlServer, QStringLiteral("pg.example.net"));
        QCOMPARE(saved.mssqlPort, 6000);
        QCOMPARE(saved.mssqlDb, QStringLiteral("qzsale"));
        QCOMPARE(saved.mssqlUser, QStringLiteral("sales"));
        QCOMPARE(saved.mssqlPw, QStringLiteral("pw"));
        QVERIFY(!saved.defaultCon);
        QCOMPARE(saved.jetfile, QStringLiteral("/srv/x.db"));
        QCOMPARE(saved.dipUser, QStringLiteral("bob"));
        // The dialog's own configer keeps the connection string it built, and it equals what a
        // fresh read returns.
        QCOMPARE(saved.GetConnectionString(), dlg.Configer().ConnStr);
        // the folder's own port, in its own connection string; nothing machine-wide
        QCOMPARE(TDatabase::ConnectionValue(saved.GetConnectionString(), QStringLiteral("Port")),
                 QStringLiteral("6000"));
        QVERIFY(!QFileInfo::exists(home.AliasFile()));
    }

    // SmartCon is ticked only on the open dialog. After OK, LoadFields reads the file again and
    // shows the box unticked, because the flag is never stored.
    void smartConnectionOnlyWhileOpen() {
        TConfigHome home;
        TServerAlias::Write(QStringLiteral("dbhost"), QStringLiteral("6543"));
        SaveSettings(piServer, true);
        TDBConfigFrm dlg;
        Find<QCheckBox>(dlg, "chkSmart1")->setChecked(true);
        Find<QPushButton>(dlg, "btnOk1")->click();
        // no port of its own: the alias names it, and stays as it was for the other folders
        QCOMPARE(TServerAlias::Value(QStringLiteral("dbhost")),
                 QStringLiteral("DBMSSOCN,dbhost,6543"));
        QCOMPARE(
            TDatabase::ConnectionValue(TDBConfiger().GetConnectionString(), QStringLiteral("Port")),
            QString());
        dlg.LoadFields();
        QVERIFY(!Find<QCheckBox>(dlg, "chkSmart1")->isChecked());
    }

    // All three rows fail the integer check: letters, a fraction and an empty field.
    void badPortKeepsDialogOpen_data() {
        QTest::addColumn<QString>("port");
        AddRow("letters", "54a2");
        AddRow("fraction", "5432.5");
        AddRow("empty", "");
    }
    void badPortKeepsDialogOpen() {
        QFETCH(QString, port);
        TConfigHome home;
        TPromptGuard prompt;
        TDBConfigFrm dlg;
        // The dialog is shown so that isVisible can prove a refused OK leaves it open.
        dlg.show();
        Find<QComboBox>(dlg, "cbProvider1")->setCurrentIndex(0);
        Edit(dlg, "edtServer1")->setText(QStringLiteral("pg.example.net"));
        Edit(dlg, "edtPort1")->setText(port);
        Find<QPushButton>(dlg, "btnOk1")->click();
        QCOMPARE(prompt->Texts(), QStringList{QStringLiteral("\r\n端口必须是整数.\t")});
        QVERIFY(dlg.isVisible());
        QVERIFY(dlg.result() != QDialog::Accepted);
        // nothing half-copied, nothing written
        QCOMPARE(dlg.Configer().providerIdx, int(piFile));
        QVERIFY(dlg.Configer().mssqlServer.isEmpty());
        QVERIFY(!QFileInfo::exists(home.CfgFile()));

        // Correcting the port on the same dialog now saves, so the refused attempt left nothing
        // that blocks a second OK.
        Edit(dlg, "edtPort1")->setText(QStringLiteral("5433"));
        Find<QPushButton>(dlg, "btnOk1")->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(TDBConfiger().mssqlPort, 5433);
    }

    void unwritableCfgIsReported() {
        TConfigHome home;
        TPromptGuard prompt;
        // Built on a folder that cannot be written, so Save fails. The dialog reports this with
        // exactly one message yet still closes as accepted.
        TDBConfigFrm dlg(home.Unwritable(QStringLiteral("bin")));
        Find<QPushButton>(dlg, "btnOk1")->click();
        QCOMPARE(prompt->Entries().size(), 1);
        QVERIFY(prompt->LastText().contains(QStringLiteral("连接设置无法写入文件")));
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    void enterMovesToNextField() {
        TConfigHome home;
        SaveSettings(piServer, true);
        TDBConfigFrm dlg;
        dlg.show();
        // The window must be active for focus and key events to reach its widgets.
        QApplication::setActiveWindow(&dlg);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        const QList<const char*> chain = {"edtServer1", "edtPort1", "edtDb1",
                                          "edtUser1",   "edtPw1",   "chkSmart1"};
        dlg.findChild<QWidget*>(QLatin1String(chain.first()))->setFocus();
        for (qsizetype i = 1; i < chain.size(); ++i) {
            QVERIFY(QApplication::focusWidget());
            // Return must move focus to the next field in the chain rather than trigger the
            // default OK button, which would close the dialog.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY2(dlg.isVisible(), "Enter pressed OK");
            QCOMPARE(QApplication::focusWidget()->objectName(), QLatin1String(chain.at(i)));
        }
        // Escape still rejects after the Return chain, so key handling was not taken over
        // completely.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }
};

QZ_REGISTER_TEST(DBConfigFrmTest)
#include "DBConfigFrmTest.moc"
