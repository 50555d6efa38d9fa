#include "DataRows.h"
#include "MaintFixture.h"
#include "ModalScript.h"
#include "TestRegistry.h"
#include "admin/Backup.h"
#include "admin/ui/BackupFrm.h"
#include "data/DBConfig.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

int ModeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

QStringList SafetyFiles(const QString& dir) {
    return QDir(dir).entryList({QStringLiteral("恢复前备份*")}, QDir::Files);
}

// Damage in the middle of a file, as a failing disk or a bad copy leaves it. SQLite files are
// hit at the start of a b-tree page from the middle on (the page's kind), so that the damage
// lies in the file's structure, which the full check finds; the file is compacted first, as
// the shared test database keeps free pages from earlier cases, whose old contents could look
// like a b-tree page.
void Damage(const QString& path, const QString& kind, bool sqlitePages) {
    if (sqlitePages) {
        sqlite3* db = nullptr;
        const int opened = sqlite3_open(QFile::encodeName(path).constData(), &db);
        const int vacuumed =
            opened == SQLITE_OK ? sqlite3_exec(db, "VACUUM", nullptr, nullptr, nullptr) : opened;
        sqlite3_close(db);
        QCOMPARE(vacuumed, SQLITE_OK);
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray data = f.readAll();
    QVERIFY(data.size() > 16384);
    qsizetype at = data.size() / 2;
    if (sqlitePages) {
        const int page = (uchar(data[16]) << 8) | uchar(data[17]);
        at = at / page * page;
        // a b-tree page (interior or leaf, table or index), not the payload of an overflow page
        while (at + page < data.size() && !QList<int>{2, 5, 10, 13}.contains(uchar(data[at]))) {
            at += page;
        }
    }
    if (kind == "flipped byte") {
        data[at] = char(~data[at]);
    } else if (kind == "zeroed page") {
        std::fill(data.begin() + at, data.begin() + at + 4096, char(0));
    } else {
        QRandomGenerator random(7);
        for (qsizetype i = 0; i < 2000; ++i) {
            data[at + 100 + i] = char(random.bounded(256));
        }
    }
    f.seek(0);
    f.write(data);
}

// Enough client rows that the middle of a backup holds data, not only table definitions.
void FillClients(TDatabase& db) {
    TTransaction tr(db);
    QRandomGenerator random(11);
    for (int id = 10; id < 3000; ++id) {
        QString name;
        for (int c = 0; c < 12; ++c) {
            name += QChar(0x4e00 + int(random.bounded(2000)));
        }
        db.Execute("insert into client(Id,Name) values(:Id,:Name)",
                   {DBParam("Id", id), DBParam("Name", name)});
    }
    tr.Commit();
}

// Another program holding the database: the engine's own command-line client, connected
// until the object goes (server engine: under this program's application name, as another
// workstation of it would be).
class THolder {
public:
    THolder(TDatabase& db, const QString& workstation, const QString& loginId) {
        const QString cs = db.ConnectionString();
        auto v = [&](const char* key) { return TDatabase::ConnectionValue(cs, key); };
        if (db.IsSqlServer()) {
            const QString info =
                QStringLiteral("host=%1 port=%2 user=%3 dbname=%4 application_name=%5")
                    .arg(v("Data Source"), v("Port"), v("User ID"), v("Initial Catalog"),
                         TDatabase::ApplicationName(workstation, loginId));
            m_p.start("psql", {"-X", "-q", "-A", "-t", info});
        } else {
            m_p.start("sqlite3", {v("Data Source")});
        }
        // a read of the database: the file engine's client opens the file's shared memory
        m_p.write("select count(*) from sqlite_master;\n");
        m_p.waitForBytesWritten(10000);
    }
    ~THolder() {
        m_p.closeWriteChannel();
        if (!m_p.waitForFinished(10000)) {
            m_p.kill();
            m_p.waitForFinished();
        }
    }
    qint64 Pid() const { return m_p.processId(); }

private:
    QProcess m_p;
};

// The others TBackup lists, once the program just started has connected (at most 20 s).
QStringList OthersOnceListed() {
    QStringList others;
    for (QElapsedTimer t; !t.isValid() || t.elapsed() < 20000; QThread::msleep(100)) {
        if (!t.isValid()) {
            t.start();
        }
        others = TBackup().OtherSessions();
        if (!others.isEmpty()) {
            break;
        }
    }
    return others;
}

} // namespace

class RestoreSafetyTest : public TMaintTest {
    Q_OBJECT

private slots:
    // A backup damaged in the middle is refused before anything changes, by the window's
    // routine and by the command-line tool's; the file engine names the file and the first
    // problem its full check finds and writes no safety backup; the server engine's restore
    // of a damaged dump rolls back whole.
    void damagedBackupRefused_data() {
        QTest::addColumn<QString>("kind");
        AddRow("flipped byte", "flipped byte");
        AddRow("zeroed page", "zeroed page");
        AddRow("2000 scribbled bytes", "scribbled");
    }
    void damagedBackupRefused() {
        QFETCH(QString, kind);
        const bool files = !w->Db().IsSqlServer();
        FillClients(w->Db());
        const QString file = w->PathOf("damaged.bak");
        TBackup().BackupDatabase(file);
        w->SaveDelivery(1, 2);
        const QString before = TMaintWorld::Fingerprint(w->Db());
        Damage(file, kind, files);

        QString message;
        try {
            TBackup().RestoreDatabase(file);
        } catch (const EQzError& e) {
            message = e.Message();
        }
        QVERIFY2(!message.isEmpty(), "a damaged backup was restored");
        QVERIFY(w->Db().Connected());
        QCOMPARE(TMaintWorld::Fingerprint(w->Db()), before);
        if (files) {
            QVERIFY2(message.startsWith(QStringLiteral("备份文件 %1 已经损坏, 恢复没有执行")
                                            .arg(QDir::toNativeSeparators(file))),
                     qPrintable(message));
            QVERIFY2(message.contains("第一个问题: ") && !message.endsWith("第一个问题: "),
                     qPrintable(message));
            QCOMPARE(SafetyFiles(w->Dir()), QStringList());
            QCOMPARE(TBackup::IntegrityProblem(w->Db().Handle().databaseName()), QString());
        }
        const TCliRun r = RunCli(w->Db(), {"restore", file, "--despite-others"});
        QCOMPARE(r.ExitCode, 1);
        if (files) {
            QVERIFY2(r.Err.contains(QStringLiteral("备份文件 %1 已经损坏").arg(file)),
                     qPrintable(r.Err));
        }
        w->Db().Close();
        w->Db().SetConnected(true);
        QCOMPARE(TMaintWorld::Fingerprint(w->Db()), before);
    }

    // A backup of a damaged database fails, says that the database itself is damaged, and
    // leaves no file behind (neither the backup nor its unfinished copy).
    void backupOfDamagedDatabaseFails() {
        if (w->Db().IsSqlServer()) {
            QSKIP("the server keeps its own files");
        }
        FillClients(w->Db());
        const QString live = w->Db().Handle().databaseName();
        w->Db().Close();
        Damage(live, "zeroed page", true);
        w->Db().SetConnected(true);
        const QString file = w->PathOf("of-damaged.bak");
        for (bool window : {true, false}) {
            QString message;
            if (window) {
                try {
                    TBackup().BackupDatabase(file);
                } catch (const EQzError& e) {
                    message = e.Message();
                }
            } else {
                const TCliRun r = RunCli(w->Db(), {"backup", file});
                QCOMPARE(r.ExitCode, 1);
                message = r.Err;
            }
            QVERIFY2(message.contains(QStringLiteral("正在使用的数据库 %1 本身已经损坏").arg(live)),
                     qPrintable(message));
            QCOMPARE(QDir(w->Dir()).entryList(QDir::Files), QStringList());
        }
    }

    // Backups, safety backups, automatic backups and the connection settings (with the server
    // password) are readable by their owner only.
    void backupsOwnerOnly() {
        TDBConfiger config(w->Home());
        QVERIFY(config.Save());
        QCOMPARE(ModeOf(QDir(w->Home()).filePath("cfg.ini")), 0600);
        const QString file = w->PathOf("mode.bak");
        TBackup().BackupDatabase(file);
        QCOMPARE(ModeOf(file), 0600);
        const QString safety = TBackup().RestoreDatabase(file);
        QCOMPARE(ModeOf(safety), 0600);
        TBackup().SaveSettings(1, w->Dir());
        const QString automatic = TBackup().AutoBackup(QDate(2012, 3, 6));
        QCOMPARE(ModeOf(automatic), 0600);
        QVERIFY(RunCli(w->Db(), {"backup", w->PathOf("cli.bak")}).ExitCode == 0);
        QCOMPARE(ModeOf(w->PathOf("cli.bak")), 0600);
    }

    // Another program on the database: it is listed (a workstation of this program by name
    // and operator), the window restores only after the administrator saw the list and went
    // on, the tool only with --despite-others.
    void restoreListsOtherWorkstations() {
        w->SaveDelivery(1, 2);
        const QString file = w->PathOf("others.bak");
        TBackup().BackupDatabase(file);
        w->SaveDelivery(2, 3);
        const QString changed = TMaintWorld::Fingerprint(w->Db());
        QCOMPARE(TBackup().OtherSessions(), QStringList());

        THolder holder(w->Db(), "门店-2", "li");
        const QStringList others = OthersOnceListed();
        QCOMPARE(others.size(), 1);
        const QString expected = w->Db().IsSqlServer()
                                     ? QStringLiteral("工作站 门店-2, 操作员 li (地址 ")
                                     : QStringLiteral("(进程号 %1, 用户 ").arg(holder.Pid());
        QVERIFY2(others.first().contains(expected), qPrintable(others.first()));

        TCliRun r = RunCli(w->Db(), {"restore", file});
        QCOMPARE(r.ExitCode, 1);
        QVERIFY2(r.Err.contains("Other workstations are using the database:") &&
                     r.Err.contains(expected) && r.Err.contains("Nothing was restored."),
                 qPrintable(r.Err));
        QCOMPARE(TMaintWorld::Fingerprint(w->Db()), changed);

        TPromptGuard prompt;
        TModalScript script;
        script.ThenOn<TFrmBackup>([&](TFrmBackup& frm) {
            prompt->Answer(file);
            prompt->Answer(false);
            frm.btnRestore1->click();
            QVERIFY2(prompt->LastText().startsWith("\r\n以下工作站正在使用数据库:\r\n\r\n" +
                                                   others.first() + "\r\n"),
                     qPrintable(prompt->LastText()));
            QCOMPARE(TMaintWorld::Fingerprint(w->Db()), changed);
            prompt->Answer(file);
            prompt->Answer(true);
            prompt->Answer(true);
            frm.btnRestore1->click();
            QVERIFY2(prompt->LastText().startsWith("\r\n恢复操作执行成功!"),
                     qPrintable(prompt->LastText()));
            TModalScript::Press(frm, "btnCancel1");
        });
        BackupSettings();
        QCOMPARE(Count(w->Db(), "sale"), 1);
    }

    // After a restore, a workstation logged in before it is refused at its next save, with
    // nothing written, until it logs in again; the restoring workstation goes on.
    void saveAfterRestoreRefused() {
        w->Db().LoggedIn("sa");
        w->SaveDelivery(1, 2);
        const QString file = w->PathOf("gen.bak");
        TBackup().BackupDatabase(file);
        auto other = w->TestDb().OpenSession();
        other->LoggedIn("wang");
        w->SaveDelivery(2, 3, other.get());
        QCOMPARE(Count(w->Db(), "sale"), 2);

        TBackup().RestoreDatabase(file);
        QCOMPARE(Count(w->Db(), "sale"), 1);
        static const QRegularExpression told(
            "^数据库已于 \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d 被恢复, 请重新登录.$");
        const auto refused = [&](const std::function<void()>& write) {
            try {
                write();
            } catch (const EDatabaseUnavailable& e) {
                return told.match(e.Message()).hasMatch();
            }
            return false;
        };
        QVERIFY(refused([&] { w->SaveDelivery(2, 4, other.get()); }));
        QVERIFY(refused([&] {
            TTransaction tr(*other);
            other->Execute("insert into client(Id,Name) values(77,'x')");
            tr.Commit();
        }));
        QCOMPARE(Count(w->Db(), "sale"), 1);
        QCOMPARE(Count(w->Db(), "client"), 2);
        // reading goes on; the restoring workstation saves
        QCOMPARE(Count(*other, "sale"), 1);
        w->SaveDelivery(1, 5);
        other->LoggedIn("wang");
        w->SaveDelivery(2, 6, other.get());
        QCOMPARE(Count(w->Db(), "sale"), 3);
    }

    // A restore while another workstation keeps saving: afterwards the database holds exactly
    // the backup's bills, and that workstation's saves are refused from the restore on.
    void restoreWhileAnotherSaves() {
        w->Db().LoggedIn("sa");
        w->SaveDelivery(1, 1);
        const QString file = w->PathOf("busy.bak");
        TBackup().BackupDatabase(file);
        const QString backedUp = TMaintWorld::Fingerprint(w->Db(), {"sale", "saledl"});

        QAtomicInt saved(0);
        QAtomicInt savedAfterRefusal(0);
        QAtomicInt refusals(0);
        QString error;
        TOperator wang = w->Wang;
        QThread* writer = StartOtherWorkstation(w->Db(), error, [&](TDatabase& db) {
            db.LoggedIn("wang");
            while (refusals.loadRelaxed() < 20) {
                RSale s = TMaintWorld::Delivery(2, 1);
                QString message;
                try {
                    if (TSaleBill(&db, &wang).SaveBill(s, message)) {
                        saved.fetchAndAddRelaxed(1);
                        if (refusals.loadRelaxed() > 0) {
                            savedAfterRefusal.fetchAndAddRelaxed(1);
                        }
                    }
                } catch (const EDatabaseUnavailable& e) {
                    // (without the time while the server's restore is writing its new mark)
                    if (!e.Message().endsWith("被恢复, 请重新登录.")) {
                        error = e.Message();
                        return;
                    }
                    refusals.fetchAndAddRelaxed(1);
                } catch (const EDatabaseError& e) {
                    // the server may end a save that waited crosswise for the restore's locks
                    if (!e.Message().contains("deadlock")) {
                        error = e.Message();
                        return;
                    }
                } catch (const EQzError& e) {
                    error = e.Message();
                    return;
                }
            }
        });
        while (saved.loadRelaxed() < 10 && writer->isRunning()) {
            QThread::msleep(5);
        }
        TBackup().RestoreDatabase(file);
        QVERIFY(writer->wait(120000));
        delete writer;
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(saved.loadRelaxed() >= 10);
        QCOMPARE(savedAfterRefusal.loadRelaxed(), 0);
        QCOMPARE(TMaintWorld::Fingerprint(w->Db(), {"sale", "saledl"}), backedUp);
    }
};

QZ_REGISTER_TEST(RestoreSafetyTest)
#include "RestoreSafetyTest.moc"
