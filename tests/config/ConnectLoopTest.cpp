/*
 * Drives ConnectDatabase in a fresh TConfigHome folder, with TPromptGuard recording every message
 * it would show. A lambda receives the real TDBConfigFrm each time the dialog would open. Each
 * test counts the calls and copies the recorded texts inside the lambda, which separates messages
 * shown before the dialog from those shown after it. The lambda's return value is the user's
 * answer. Returning false ends the loop as a cancel. Clicking OK and returning the accepted result
 * makes ConnectDatabase try again with whatever the dialog saved.
 */
#include "shell/ConnectLoop.h"
#include "ConfigFixture.h"
#include "ScriptedPrompt.h"
#include "TestRegistry.h"
#include "data/DBConfig.h"
#include "data/Database.h"
#include "shell/DBConfigFrm.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

namespace {

// Tests match this heading only as a prefix, so they do not depend on the error detail that
// follows it.
const QString kFailure = QStringLiteral("\r\n连接时失败,提示如下:\r\n");

// Settings that cannot connect: a chosen database file that does not exist.
void SaveMissingFile(const TConfigHome& home) {
    TDBConfiger c;
    c.providerIdx = piFile;
    // defaultCon must be false; with it true the default database file is used whatever jetfile
    // holds, so the attempt would succeed instead of failing.
    c.defaultCon = false;
    c.jetfile = home.Path(QStringLiteral("missing.db"));
    c.Save();
}

} // namespace

class ConnectLoopTest : public QObject {
    Q_OBJECT
private slots:
    // With no saved settings the defaults select the SQLite file in the home folder. The first
    // attempt succeeds, shows neither dialog nor message, and the file is created there.
    void defaultFileConnectsWithoutDialog() {
        TConfigHome home;
        TPromptGuard prompt;
        TDatabase db;
        int shown = 0;
        QVERIFY(ConnectDatabase(db, home.Home(), [&](TDBConfigFrm&) {
            ++shown;
            return false;
        }));
        QCOMPARE(shown, 0);
        QVERIFY(db.Connected());
        QCOMPARE(db.Engine(), TEngine::Sqlite);
        const QString file = db.ConnectionValue(QStringLiteral("Data Source"));
        QCOMPARE(QFileInfo(file).absolutePath(), QDir(home.Home()).absolutePath());
        QVERIFY(QFileInfo::exists(file));
        QVERIFY(prompt->Entries().isEmpty());
    }

    // An unreadable cfg.ini is reported as a failed connection would be and the dialog opens;
    // the default database is never opened or made in its place.
    void unreadableConfigOpensTheDialog() {
        TConfigHome home;
        QVERIFY(QDir().mkpath(home.CfgFile())); // exists, cannot be read as a file
        TPromptGuard prompt;
        TDatabase db;
        QStringList textsBeforeDialog;
        int shown = 0;
        // The result is false only because the callback declines. Exactly one message, naming
        // cfg.ini, must already have been shown when the dialog opens.
        QVERIFY(!ConnectDatabase(db, home.Home(), [&](TDBConfigFrm&) {
            ++shown;
            textsBeforeDialog = prompt->Texts();
            return false;
        }));
        QCOMPARE(shown, 1);
        QVERIFY(!db.Connected());
        QCOMPARE(textsBeforeDialog.size(), 1);
        QVERIFY2(textsBeforeDialog[0].contains(home.CfgFile()), qPrintable(textsBeforeDialog[0]));
        QVERIFY(QDir(home.Home()).entryList({"*.db"}).isEmpty());
    }

    // Opening the missing file fails and one failure message comes before the dialog. Declining
    // then ends the loop with no further text, and the missing file is still not created.
    void cancelledDialogEndsQuietly() {
        TConfigHome home;
        SaveMissingFile(home);
        TPromptGuard prompt;
        TDatabase db;
        int shown = 0;
        QStringList textsBeforeDialog;
        const bool ok = ConnectDatabase(db, home.Home(), [&](TDBConfigFrm&) {
            ++shown;
            textsBeforeDialog = prompt->Texts();
            return false;
        });
        QVERIFY(!ok);
        QVERIFY(!db.Connected());
        QCOMPARE(shown, 1);
        QCOMPARE(textsBeforeDialog.size(), 1);
        QVERIFY(textsBeforeDialog.first().startsWith(kFailure));
        QCOMPARE(prompt->Texts(), textsBeforeDialog); // nothing after the dialog
        QVERIFY(!QFileInfo::exists(home.Path(QStringLiteral("missing.db"))));
    }

    // Every confirmed dialog leads to a new attempt with the settings just saved.
    void confirmedDialogRetriesWithSavedSettings() {
        TConfigHome home;
        SaveMissingFile(home);
        TPromptGuard prompt;
        TDatabase db;
        int shown = 0;
        // Round one clicks OK on unchanged settings, so the retry fails again and the dialog
        // reopens. Round two ticks chkDefault1 first, which switches to the default file; that
        // attempt connects and ends the loop.
        const bool ok = ConnectDatabase(db, home.Home(), [&](TDBConfigFrm& dlg) {
            ++shown;
            if (shown == 2) {
                dlg.findChild<QCheckBox*>(QStringLiteral("chkDefault1"))->setChecked(true);
            }
            dlg.findChild<QPushButton*>(QStringLiteral("btnOk1"))->click();
            // The callback returns true only when the click left the dialog accepted; a false
            // return would end the loop as a cancel.
            return dlg.result() == QDialog::Accepted;
        });
        QVERIFY(ok);
        QCOMPARE(shown, 2);
        // Two texts, one before each dialog; the third and successful attempt adds none.
        QCOMPARE(prompt->Texts().size(), 2);
        for (const QString& text : prompt->Texts()) {
            QVERIFY(text.startsWith(kFailure));
        }
        QCOMPARE(db.ConnectionValue(QStringLiteral("Data Source")),
                 TDBConfiger::DefaultDatabaseFile());
        // A fresh read of the folder shows that the second OK wrote defaultCon to the file.
        QVERIFY(TDBConfiger(home.Home()).defaultCon);
    }
};

QZ_REGISTER_TEST(ConnectLoopTest)
#include "ConnectLoopTest.moc"
