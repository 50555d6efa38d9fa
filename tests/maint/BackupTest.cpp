#include "admin/Backup.h"
#include "DataRows.h"
#include "MaintFixture.h"
#include "ModalScript.h"
#include "TestRegistry.h"
#include "admin/ui/BackupFrm.h"
#include "data/Schema.h"
#include "grid/ui/qzCtrls.h"
#include "shell/MainFrm.h"

#include <QAtomicInt>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDate>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>

namespace {

// The data of a backup file: restored into a database of its own.
struct TRestored {
    TTestDatabase Db;
    std::unique_ptr<TDatabase> S;
    QString Safety;
    explicit TRestored(const QString& file) : S(Db.OpenSession()) {
        Safety = TBackup(S.get()).RestoreDatabase(file);
    }
};

QStringList SafetyFiles(const QString& dir) {
    return QDir(dir).entryList({QStringLiteral("恢复前备份*")}, QDir::Files);
}

} // namespace

class BackupTest : public TMaintTest {
    Q_OBJECT

private slots:

    // Another workstation keeps saving deliveries while the backup runs: the backup holds
    // every bill committed before it started, each with both lines, and nothing half-written.
    void backupWhileAnotherSessionSaves() {
        QAtomicInt stop(0);
        QAtomicInt saved(0);
        QString error;
        TOperator wang = w->Wang;
        QThread* writer = StartOtherWorkstation(w->Db(), error, [&](TDatabase& db) {
            TSaleBill bill(&db, &wang);
            while (!stop.loadRelaxed()) {
                RSale s = TMaintWorld::Delivery(1 + saved.loadRelaxed() % 2, 1);
                QString message;
                try {
                    if (!bill.SaveBill(s, message)) {
                        error = message;
                        return;
                    }
                } catch (const EQzError& e) {
                    error = e.Message();
                    return;
                }
                saved.fetchAndAddRelaxed(1);
            }
        });
        while (saved.loadRelaxed() < 30 && error.isEmpty()) {
            QThread::msleep(10);
        }
        const int before = Count(w->Db(), "sale");
        const QString file = w->PathOf("live.bak");
        TBackup().BackupDatabase(file);
        const int after = Count(w->Db(), "sale");
        stop.storeRelaxed(1);
        writer->wait();
        delete writer;
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(after > before, "the other workstation went on saving during the backup");

        TRestored r(file);
        TDatabase& b = *r.S;
        const int inBackup = Count(b, "sale");
        QVERIFY(inBackup >= before && inBackup <= after);
        // keys are max + 1: the bills 1..n, each with its two lines, no orphan line
        QCOMPARE(b.ScalarValue("select max(Id) from sale").toInt(), inBackup);
        QCOMPARE(Count(b, "saledl"), 2 * inBackup);
        QCOMPARE(b.ScalarValue("select count(*) from sale s where (select count(*) from saledl d "
                               "where d.MastId=s.Id)<>2")
                     .toInt(),
                 0);
        QVERIFY(!QFile::exists(file + ".part"));
    }

    // A restore brings back exactly the backed-up rows and leaves a safety backup of the
    // database as it was, which undoes the restore.
    void restoreExactlyAndSafetyBackup() {
        w->SaveDelivery(1, 3);
        w->SaveDelivery(2, 5);
        const QString backedUp = TMaintWorld::Fingerprint(w->Db());
        const QString file = w->PathOf("a.bak");
        TBackup().BackupDatabase(file);

        w->SaveDelivery(2, 7);
        w->Db().Execute("delete from client where Id=1");
        w->Db().Execute("update ware set Name='改名' where Id=2");
        w->Db().Execute("insert into link(GroupId,Title,lpFile,lpParameters,[Note]) "
                        "values(0,'网站','IEXPLORE.EXE','http://x','')");
        const QString changed = TMaintWorld::Fingerprint(w->Db());
        QVERIFY(changed != backedUp);

        const QString safety = TBackup().RestoreDatabase(file);
        QVERIFY(w->Db().Connected());
        QCOMPARE(TMaintWorld::Fingerprint(w->Db()), backedUp);
        QCOMPARE(QFileInfo(safety).absolutePath(), QFileInfo(file).absolutePath());
        QCOMPARE(SafetyFiles(w->Dir()), QStringList{QFileInfo(safety).fileName()});
        // a new bill after the restore continues the restored numbering
        const RSale s = w->SaveDelivery(1, 1);
        QCOMPARE(s.Id, 3);

        TBackup().RestoreDatabase(safety);
        QCOMPARE(TMaintWorld::Fingerprint(w->Db()), changed);
    }

    // A backup made by a version without the tables added later is still a backup: it
    // restores, and the restored database has those tables again.
    void backupFromBeforeAnAddedTableRestores() {
        w->SaveDelivery(1, 3);
        QStringList later;
        for (const TTableDef& t : TSchema::Tables()) {
            if (t.AddedLater) {
                w->Db().Execute("drop table " + t.Name);
                later << t.Name;
            }
        }
        QVERIFY(!later.isEmpty());
        const QString file = w->PathOf("old.bak");
        TBackup().BackupDatabase(file);
        TRestored r(file);
        QCOMPARE(Count(*r.S, "sale"), 1);
        for (const QString& t : later) {
            QVERIFY2(r.S->HasTable(t), qPrintable(t));
        }
    }

    // Anything that is not a backup of this program's database is refused; nothing changes
    // and no safety backup is written.
    void notABackupRefused_data() {
        QTest::addColumn<QString>("kind");
        AddRow("text file", "text");
        AddRow("empty file", "empty");
        AddRow("missing file", "missing");
        AddRow("database of another program", "other");
        AddRow("backup without the program's tables", "partial");
    }
    void notABackupRefused() {
        QFETCH(QString, kind);
        w->SaveDelivery(1, 2);
        const QString before = TMaintWorld::Fingerprint(w->Db());
        const QString file = w->PathOf("x.bak");
        if (kind == "text") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("这不是备份文件\nnot a backup\n");
        } else if (kind == "empty") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (kind == "other" || kind == "partial") {
            // a real backup of a database that lacks the program's tables
            TTestDatabase other;
            auto s = other.OpenSession();
            s->Execute("create table foo(Id integer)");
            if (kind == "partial") {
                s->Execute("create table sale(Id integer)");
            }
            TBackup(s.get()).BackupDatabase(file);
        }
        TPromptGuard prompt;
        bool refused = false;
        try {
            TBackup().RestoreDatabase(file);
        } catch (const EQzError& e) {
            refused = true;
            QVERIFY2(e.Message().contains("备份"), qPrintable(e.Message()));
        }
        QVERIFY(refused);
        QVERIFY(w->Db().Connected());
        QCOMPARE(TMaintWorld::Fingerprint(w->Db()), before);
        QCOMPARE(SafetyFiles(w->Dir()), QStringList());
        QCOMPARE(prompt->Texts(), QStringList());
    }

    // The command-line tool: the same backup and restore, the same refusal.
    void commandLine() {
        w->SaveDelivery(1, 2);
        const QString saved = TMaintWorld::Fingerprint(w->Db());
        const QString file = w->PathOf("cli.bak");
        TCliRun r = RunCli(w->Db(), {"backup", file});
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        w->SaveDelivery(2, 5);
        // this test's own session uses the database: the tool lists it and goes on as told
        r = RunCli(w->Db(), {"restore", file, "--despite-others"});
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        QVERIFY2(r.Out.startsWith("Restoring although these workstations use the database:"),
                 qPrintable(r.Out));
        QCOMPARE(SafetyFiles(w->Dir()).size(), 1);
        QVERIFY(r.Out.contains(SafetyFiles(w->Dir()).first()));
        w->Db().Close();
        w->Db().SetConnected(true);
        QCOMPARE(TMaintWorld::Fingerprint(w->Db()), saved);

        QFile text(w->PathOf("notes.bak"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("hello");
        text.close();
        r = RunCli(w->Db(), {"restore", text.fileName(), "--despite-others"});
        QCOMPARE(r.ExitCode, 1);
        QVERIFY2(r.Err.contains("不是本系统数据库的备份文件"), qPrintable(r.Err));
        QCOMPARE(SafetyFiles(w->Dir()).size(), 1);
        QCOMPARE(RunCli(w->Db(), {"backup"}).ExitCode, 2);
    }

    // A backup never replaces the database file in use.
    void backupOntoLiveFileRefused() {
        if (w->Db().IsSqlServer()) {
            QSKIP("the server engine has no database file here");
        }
        w->SaveDelivery(1, 2);
        const QString before = TMaintWorld::Fingerprint(w->Db());
        const QString live = w->Db().Handle().databaseName();
        for (const QString& target : {live, live + "-wal"}) {
            bool refused = false;
            try {
                TBackup().BackupDatabase(target);
            } catch (const EQzError& e) {
                refused = e.Message().startsWith("不能备份到正在使用的数据库文件本身");
            }
            QVERIFY(refused);
        }
        w->SaveDelivery(2, 3);
        QVERIFY(TMaintWorld::Fingerprint(w->Db()) != before);
        QCOMPARE(Count(w->Db(), "sale"), 2);
    }

    // The automatic backup by plan and day, and its file name.
    void autoBackupByPlan_data() {
        AddColumns<int, QDate, bool>({"plan", "day", "made"});
        const QDate monday(2012, 3, 5), tuesday(2012, 3, 6), first(2012, 3, 1);
        AddRow("不备份, Monday", 0, monday, false);
        AddRow("every exit, Tuesday", 1, tuesday, true);
        AddRow("Mondays, on a Monday", 2, monday, true);
        AddRow("Mondays, on a Tuesday", 2, tuesday, false);
        AddRow("first of month, on the 1st", 3, first, true);
        AddRow("first of month, on the 5th", 3, monday, false);
    }
    void autoBackupByPlan() {
        QFETCH(int, plan);
        QFETCH(QDate, day);
        QFETCH(bool, made);
        TBackup().SaveSettings(plan, w->Dir());
        const QString written = TBackup().AutoBackup(day);
        const QString expected = w->Dir() + "/bak" + day.toString("yyyyMMdd") + ".bak";
        QCOMPARE(written, made ? expected : QString());
        QCOMPARE(QFile::exists(expected), made);
        if (made) {
            TBackup().CheckBackupFile(expected);
        }
    }

    // Closing the main window makes the day's backup by the stored plan.
    void closingMakesTheDaysBackup() {
        TBackup().SaveSettings(1, w->Dir());
        w->LogIn("sa");
        {
            TmainFrm main;
            main.close();
        }
        QVERIFY(!Database->Connected());
        Database->SetConnected(true);
        const QString file = w->Dir() + "/bak" + QDate::currentDate().toString("yyyyMMdd") + ".bak";
        QVERIFY(QFile::exists(file));
        TBackup().CheckBackupFile(file);
    }

    // Two closings on one day leave one file, holding the later state.
    void sameDayOverwrites() {
        TBackup().SaveSettings(1, w->Dir());
        const QDate day(2012, 3, 6);
        TBackup().AutoBackup(day);
        w->SaveDelivery(1, 4);
        const QString later = TMaintWorld::Fingerprint(w->Db(), {"sale", "saledl"});
        TBackup().AutoBackup(day);
        QCOMPARE(QDir(w->Dir()).entryList(QDir::Files), QStringList{"bak20120306.bak"});
        TRestored r(w->PathOf("bak20120306.bak"));
        QCOMPARE(TMaintWorld::Fingerprint(*r.S, {"sale", "saledl"}), later);
    }

    // The settings window: the folder typed without its separator is stored with one.
    void settingsWindowStoresFolderWithSeparator_data() {
        AddColumns<QString, QString>({"typed", "stored"});
        AddRow("without", "/srv/backups", "/srv/backups/");
        AddRow("with", "/srv/backups/", "/srv/backups/");
        AddRow("blanks around", "  /srv/b  ", "/srv/b/");
        AddRow("none", "", "");
    }
    void settingsWindowStoresFolderWithSeparator() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        TModalScript script;
        script.ThenOn<TFrmBackup>([&](TFrmBackup& frm) {
            QCOMPARE(frm.PlanIndex(), 0);
            frm.findChild<QRadioButton*>("rbPlan2")->setChecked(true);
            frm.edtBackDir1->setText(typed);
            TModalScript::Press(frm, "btnOk1");
        });
        BackupSettings();
        const TBackupSettings s = TBackup().LoadSettings();
        QCOMPARE(s.TypeId, 2);
        QCOMPARE(s.BackDir, stored);
    }

    // The window's backup and restore: messages, a failing folder, a cancelled restore.
    void settingsWindowBackupAndRestore() {
        w->SaveDelivery(1, 2);
        const QString saved = TMaintWorld::Fingerprint(w->Db());
        TPromptGuard prompt;
        TModalScript script;
        script.ThenOn<TFrmBackup>([&](TFrmBackup& frm) {
            // a folder that does not exist: the copy failure, no success
            prompt->Answer(w->Dir() + "/no/such/folder/x.bak");
            frm.btnBackup1->click();
            QVERIFY(prompt->LastText().startsWith(
                "\r\n备份时,复制文件失败,请检查备份路径是否正确,或者目标文件已存在."));
            // the extension is added
            prompt->Answer(w->PathOf("hand"));
            frm.btnBackup1->click();
            QCOMPARE(prompt->LastText(), "\r\n备份操作执行成功!");
            QVERIFY(QFile::exists(w->PathOf("hand.bak")));
            w->SaveDelivery(2, 9);
            // a restore cancelled at the warning changes nothing
            prompt->Answer(w->PathOf("hand.bak"));
            prompt->Answer(false);
            frm.btnRestore1->click();
            QCOMPARE(prompt->LastText(), "\r\n您确定要进行数据恢复操作吗?\t");
            QCOMPARE(Count(w->Db(), "sale"), 2);
            prompt->Answer(w->PathOf("hand.bak"));
            prompt->Answer(true);
            frm.btnRestore1->click();
            QVERIFY(prompt->LastText().startsWith("\r\n恢复操作执行成功!"));
            QCOMPARE(SafetyFiles(w->Dir()).size(), 1);
            QVERIFY(prompt->LastText().contains(SafetyFiles(w->Dir()).first()));
            TModalScript::Press(frm, "btnCancel1");
        });
        BackupSettings();
        QCOMPARE(TMaintWorld::Fingerprint(w->Db()), saved);
    }

    // 备份 proposes qzsale-yyyymmdd.bak in the backup folder. A restore first closes the
    // windows that show data; one that refuses to close (a bill the operator keeps) stops it.
    void backupNameAndWindowsOpenAtRestore() {
        struct TKeptWindow : TWinFrm {
            bool Refuse = true;
            void closeEvent(QCloseEvent* e) override {
                if (Refuse) {
                    e->ignore();
                } else {
                    TWinFrm::closeEvent(e);
                }
            }
        };
        w->SaveDelivery(1, 2);
        QPointer<TWinFrm> list = new TWinFrm;
        QPointer<TKeptWindow> bill = new TKeptWindow;
        list->show();
        bill->show();
        TPromptGuard prompt;
        TModalScript script;
        script.ThenOn<TFrmBackup>([&](TFrmBackup& frm) {
            frm.edtBackDir1->setText(w->Dir());
            prompt->Answer(QString());
            frm.btnBackup1->click();
            QCOMPARE(prompt->Entries().last().Call, "SaveFile");
            QCOMPARE(prompt->Entries().last().Dir,
                     QDir(w->Dir()).filePath("qzsale-" + QDate::currentDate().toString("yyyyMMdd") +
                                             ".bak"));
            QVERIFY(!QFile::exists(QDir(w->Dir()).filePath(
                "qzsale-" + QDate::currentDate().toString("yyyyMMdd") + ".bak")));
            prompt->Answer(w->PathOf("open.bak"));
            frm.btnBackup1->click();
            QCOMPARE(prompt->LastText(), "\r\n备份操作执行成功!");
            w->SaveDelivery(2, 9);

            prompt->Answer(w->PathOf("open.bak"));
            prompt->Answer(true);
            frm.btnRestore1->click();
            QVERIFY(bill && bill->isVisible());
            QCOMPARE(Count(w->Db(), "sale"), 2); // not restored
            QVERIFY(SafetyFiles(w->Dir()).isEmpty());

            bill->Refuse = false;
            prompt->Answer(w->PathOf("open.bak"));
            prompt->Answer(true);
            frm.btnRestore1->click();
            QVERIFY(prompt->LastText().startsWith("\r\n恢复操作执行成功!"));
            QVERIFY(!bill);
            QVERIFY(!list);
            QCOMPARE(Count(w->Db(), "sale"), 1);
            TModalScript::Press(frm, "btnCancel1");
        });
        BackupSettings();
        delete bill.data();
        delete list.data();
    }

    // The folder picker: OK gives the folder chosen, Cancel the start folder; a start folder
    // that does not exist is ignored.
    void folderPicker() {
        QDir(w->Dir()).mkpath("a/b");
        const QString start = w->Dir() + "/a";
        TModalScript script;
        script.ThenOn<TDirPickerFrm>([&](TDirPickerFrm& frm) {
            QCOMPARE(frm.Folder(), start);
            frm.SelectFolder(start + "/b");
            TModalScript::Press(frm, "btnOk1");
        });
        script.Then([&](QDialog& d) {
            static_cast<TDirPickerFrm&>(d).SelectFolder(start + "/b");
            TModalScript::Press(d, "btnCancel1");
        });
        QCOMPARE(PickFolder(start), start + "/b");
        QCOMPARE(PickFolder(start), start);
        QVERIFY(TDirPickerFrm::Drives().contains(QDir::homePath()));
    }
};

QZ_REGISTER_TEST(BackupTest)
#include "BackupTest.moc"
