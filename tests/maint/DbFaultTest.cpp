#include "MaintFixture.h"
#include "OwnCluster.h"
#include "TestRegistry.h"
#include "admin/Backup.h"
#include "shell/MainFrm.h"

#include <unistd.h>

namespace {

const QString kLost = QStringLiteral("与数据库的连接已断开, ");

// The message an operation raised, empty when it went through.
QString Unavailable(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const EDatabaseUnavailable& e) {
        return e.Message();
    }
    return QString();
}

// A shell script run in a mount namespace of its own, where folder is a small fresh tmpfs:
// a real full disk that nobody else sees and that goes with the script.
TCliRun RunOnSmallDisk(const QString& folder, int kilobytes, const QString& script) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CLI", CliPath());
    env.insert("DISK", folder);
    p.setProcessEnvironment(env);
    // as root a mount namespace alone; otherwise a user namespace maps this user to root
    const QString unshare = ::geteuid() == 0 ? "-m" : "-rm";
    p.start("unshare", {unshare, "sh", "-c",
                        QStringLiteral("mount -t tmpfs -o size=%1k tmpfs \"$DISK\" && %2")
                            .arg(kilobytes)
                            .arg(script)});
    return FinishCli(p, 120000);
}

// A database of its own on the test's own server, with the schema and the master data, and
// wang logged in on db (unless logIn is false: a session that checks no restore mark, as the
// command line's); what failed, or empty.
QString OpenOwnDatabase(TOwnCluster& cluster, const QString& name, TDatabase& db,
                        bool logIn = true) {
    const QString cs = cluster.Ok() ? cluster.NewDatabase(name) : QString();
    if (cs.isEmpty()) {
        return cluster.Error();
    }
    QString error;
    if (!db.TryConnect(cs, &error)) {
        return error;
    }
    TSchema::Create(db);
    TMaintWorld::AddMasterData(db);
    if (logIn) {
        db.LoggedIn("wang");
    }
    return QString();
}

} // namespace

class DbFaultTest : public TMaintTest {
    Q_OBJECT

private slots:
    // The server stops under an open session and comes back: a save while it is down is told
    // in the program's words (nothing saved) and leaves the bill as it was; the same save goes
    // through once the server is back; after a restart the next read and save simply work; a
    // connection lost inside a transaction is never continued on a new one. Alike for a
    // session that has logged in (its transactions check the restore mark) and one that has not.
    void serverStopsAndStarts_data() {
        QTest::addColumn<bool>("loggedIn");
        QTest::newRow("logged in") << true;
        QTest::newRow("not logged in") << false;
    }
    void serverStopsAndStarts() {
        QFETCH(bool, loggedIn);
        if (!w->Db().IsSqlServer()) {
            QSKIP("the file engine has no server");
        }
        TOwnCluster cluster;
        TDatabase db;
        const QString failed = OpenOwnDatabase(cluster, "lost", db, loggedIn);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        TSaleBill bills(&db, &w->Wang);

        QVERIFY2(cluster.Stop(), qPrintable(cluster.Error()));
        RSale s = TMaintWorld::Delivery(1, 3);
        QString message;
        QString told = Unavailable([&] { bills.SaveBill(s, message); });
        QVERIFY2(told.startsWith(kLost) && told.contains("没有保存任何内容") &&
                     told.contains("窗口中所做的修改仍然保留"),
                 qPrintable(told));
        QCOMPARE(s.Id, 0);
        told = Unavailable([&] { Count(db, "sale"); });
        QVERIFY2(told.startsWith(kLost), qPrintable(told));

        QVERIFY2(cluster.Start(), qPrintable(cluster.Error()));
        QVERIFY2(bills.SaveBill(s, message), qPrintable(message));
        QCOMPARE(s.Id, 1);
        QCOMPARE(Count(db, "sale"), 1);

        for (int round = 0; round < 2; ++round) {
            QVERIFY(cluster.Stop() && cluster.Start());
            QCOMPARE(Count(db, "sale"), 1 + round);
            QVERIFY(cluster.Stop() && cluster.Start());
            RSale next = TMaintWorld::Delivery(2, 1);
            QVERIFY2(bills.SaveBill(next, message), qPrintable(message));
        }

        {
            TTransaction tr(db);
            db.Execute("insert into client(Id,Name) values(9,'甲')");
            QVERIFY(cluster.Stop() && cluster.Start());
            for (int i = 0; i < 2; ++i) {
                told =
                    Unavailable([&] { db.Execute("insert into client(Id,Name) values(10,'乙')"); });
                QVERIFY2(told.startsWith(kLost) && told.contains("没有保存任何内容"),
                         qPrintable(told));
            }
        }
        QCOMPARE(Count(db, "client where Id>=9"), 0);
        QCOMPARE(Count(db, "sale"), 3);
    }

    // The session ends while a new bill's lines are written (the server ends it from inside the
    // line insert): told as a lost connection in the program's words, nothing of the bill kept,
    // and the same save goes through on the next connection.
    void connectionLostWhileLinesAreWritten() {
        if (!w->Db().IsSqlServer()) {
            QSKIP("the file engine has no server");
        }
        TOwnCluster cluster;
        TDatabase db;
        const QString failed = OpenOwnDatabase(cluster, "lines", db);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        db.Execute("create function end_session() returns trigger language plpgsql as $$ "
                   "begin perform pg_terminate_backend(pg_backend_pid()); return new; end $$");
        db.Execute("create trigger end_session before insert on saledl for each row "
                   "execute function end_session()");
        TSaleBill bills(&db, &w->Wang);

        RSale s = TMaintWorld::Delivery(1, 3);
        QString message;
        const QString told = Unavailable([&] { bills.SaveBill(s, message); });
        QVERIFY2(told.startsWith(kLost) && told.contains("没有保存任何内容"), qPrintable(told));
        QCOMPARE(s.Id, 0);
        QCOMPARE(Count(db, "sale"), 0);
        QCOMPARE(Count(db, "saledl"), 0);

        db.Execute("drop trigger end_session on saledl");
        QVERIFY2(bills.SaveBill(s, message), qPrintable(message));
        QCOMPARE(Count(db, "sale"), 1);
        QCOMPARE(Count(db, "saledl"), int(s.Lines.size()));
    }

    // Closing the program while the server is down: one message, saying that the automatic
    // backup was not made, and no statement error of the desktop layout.
    void closingWithServerDown() {
        if (!w->Db().IsSqlServer()) {
            QSKIP("the file engine has no server");
        }
        TOwnCluster cluster;
        QVERIFY2(cluster.Ok(), qPrintable(cluster.Error()));
        TDatabase db;
        QVERIFY(db.TryConnect(cluster.NewDatabase("closing")));
        TSchema::Create(db);
        TDatabase* shared = Database;
        Database = &db;
        TBackup().SaveSettings(1, w->Dir());
        w->LogIn("sa");
        TPromptGuard prompt;
        {
            TmainFrm main;
            QVERIFY(cluster.Stop());
            main.close();
        }
        Database = shared;
        QCOMPARE(prompt->Texts().size(), 1);
        const QString text = prompt->Texts().first();
        QVERIFY2(text.startsWith("\r\n" + kLost) && text.contains("自动备份没有执行") &&
                     !text.contains("SQL"),
                 qPrintable(text));
        QCOMPARE(QDir(w->Dir()).entryList(QDir::Files), QStringList());
    }

    // A backup onto a full disk says so and names the folder, leaving no file; the file
    // engine's work on a full disk says so too, and the next start on that database works
    // (no write-ahead log left that stops it).
    void fullDiskTold() {
        QTemporaryDir disk;
        const TCliRun backup = RunOnSmallDisk(
            disk.path(), 64,
            QStringLiteral("\"$CLI\" %1 backup \"$DISK/full.bak\"; echo \"rc=$?\"; ls -A \"$DISK\"")
                .arg(CliConnection(w->Db()).join(' ')));
        QVERIFY2(backup.Out.startsWith("rc=1\n"), qPrintable(backup.Out + backup.Err));
        QVERIFY2(backup.Err.contains(
                     QStringLiteral("磁盘已满: 文件夹 %1 所在的磁盘没有剩余空间, 备份没有完成")
                         .arg(disk.path())),
                 qPrintable(backup.Err));
        QCOMPARE(backup.Out, QString("rc=1\n"));
        if (w->Db().IsSqlServer()) {
            return;
        }
        // a demonstration database grows beyond the disk
        const TCliRun work = RunOnSmallDisk(
            disk.path(), 1024,
            "\"$CLI\" demo --db \"$DISK/q.db\"; echo \"rc=$?\"; "
            "\"$CLI\" info --db \"$DISK/q.db\" >/dev/null; echo \"next=$?\"; ls -A \"$DISK\"");
        QVERIFY2(work.Err.contains(
                     QStringLiteral("磁盘已满: 数据库文件所在的文件夹 %1 所在的磁盘没有剩余空间")
                         .arg(disk.path())),
                 qPrintable(work.Err));
        QVERIFY2(work.Out.startsWith("rc=1\nnext=0\n"), qPrintable(work.Out + work.Err));
        QVERIFY2(!work.Out.contains("-wal"), qPrintable(work.Out));
    }
};

QZ_REGISTER_TEST(DbFaultTest)
#include "DbFaultTest.moc"
