// Backup and restore of the demo database, next to a plain file copy (file engine) and a bare
// pg_dump / pg_restore run (server engine).
#include "BenchDb.h"
#include "admin/Backup.h"
#include "core/Errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Runs an external tool and waits for it with no time limit. If it cannot finish or returns
// nonzero, the benchmark exits with the tool's stderr. PGPASSWORD is put into the child's
// environment so that the tool, given --no-password, never stops to ask for a password.
void Run(const QString& program, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PGPASSWORD", qEnvironmentVariable("QZ_PG_PASSWORD"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        std::fprintf(stderr, "bench: %s failed: %s\n", qPrintable(program),
                     p.readAllStandardError().constData());
        std::exit(1);
    }
}

// These are the connection options shared by pg_dump and pg_restore, taken from the same variables
// BenchConnStr reads. The caller appends the tool's own options with <<.
QStringList PgOptions(const QString& database) {
    return {"--host=" + qEnvironmentVariable("QZ_PG_HOST"),
            "--port=" + qEnvironmentVariable("QZ_PG_PORT"),
            "--username=" + qEnvironmentVariable("QZ_PG_USER"), "--no-password",
            "--dbname=" + database};
}

// One restore into target; the safety backup it leaves is removed again.
void RestoreOnce(TDatabase& target, const QString& file, const QDir& dir) {
    TBackup(&target).RestoreDatabase(file);
    // Entries matching this pattern in `dir` are deleted after every run. Each timed run then
    // finds the folder as the run before left it, and no safety backup is kept per run.
    for (const QString& f : dir.entryList({"恢复前备份*"})) {
        QFile::remove(dir.filePath(f));
    }
}

// Paired returns the object's median first and the reference's second, which is the order
// PrintBench expects.
void Print(const QString& name, const QString& engine, std::pair<double, double> times) {
    PrintBench(name, engine, times.first, times.second);
}

// Times the backup and the restore on the engine in use. The backup file, the reference dump and
// the scratch files all live in a temporary directory that is removed when `dir` goes out of
// scope. An EQzError thrown by the backup object ends the benchmark with 1.
int Bench(TDatabase& db, const QString& engine) {
    QTemporaryDir dir;
    const QDir folder(dir.path());
    const QString file = dir.filePath("bench.bak");
    // each run of a 100,000-bill database takes seconds: few runs, taking turns with the
    // reference so that a busy machine weighs on both alike; of a million bills minutes: one
    const int runs = db.ScalarValue("select count(*) from sale").toInt() > 300000 ? 1 : 3;
    try {
        if (engine == "pg") {
            // The scratch database takes the demo's name plus "_restore". Dropping it WITH (FORCE)
            // first ends any sessions on it and clears one left by an earlier run that stopped
            // early, so the CREATE below can succeed.
            const QString demo = db.Handle().databaseName();
            const QString scratch = demo + "_restore";
            db.Execute("DROP DATABASE IF EXISTS " + scratch + " WITH (FORCE)");
            // The database is created empty from template0 with a fixed encoding and collation, so
            // the restore target does not depend on the server's defaults.
            db.Execute("CREATE DATABASE " + scratch +
                       " TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'");
            const QString bare = dir.filePath("bare.dump");
            // The object writes `file` and pg_dump writes `bare`. Both files are kept, because the
            // restore step below reads them.
            Print("backup", engine,
                  Paired([&] { TBackup(&db).BackupDatabase(file); },
                         [&] {
                             Run("pg_dump", PgOptions(demo) << "--format=custom"
                                                            << "--file=" + bare);
                         },
                         runs));
            TDatabase target;
            QString cs = db.ConnectionString();
            // This works because BenchConnStr writes the catalog as "Initial Catalog=<name>;".
            // Swapping the name points an otherwise identical connection at the scratch database.
            cs.replace("Initial Catalog=" + demo, "Initial Catalog=" + scratch);
            if (!target.TryConnect(cs)) {
                std::fprintf(stderr, "bench: cannot connect to %s\n", qPrintable(scratch));
                return 1;
            }
            // the object checks the file and dumps the database it replaces first
            Print("restore", engine,
                  Paired([&] { RestoreOnce(target, file, folder); },
                         [&] {
                             // --clean with --if-exists drops each object before recreating it, so
                             // every run can restore into the same scratch database, including the
                             // first run into an empty one.
                             Run("pg_restore", PgOptions(scratch)
                                                   << "--clean"
                                                   << "--if-exists"
                                                   << "--single-transaction" << bare);
                         },
                         runs));
            // The target's connection is closed before the scratch database is dropped.
            target.Close();
            db.Execute("DROP DATABASE IF EXISTS " + scratch + " WITH (FORCE)");
            return 0;
        }
        // On the file engine the database name is the file path.
        const QString source = db.Handle().databaseName();
        // The checkpoint moves the write-ahead log into the main file and truncates the log. A
        // plain copy of the file then holds every row.
        db.Execute("PRAGMA wal_checkpoint(TRUNCATE)");
        // The old target is removed first because QFile::copy does not overwrite an existing file.
        auto copyFile = [&](const QString& from, const QString& to) {
            QFile::remove(to);
            QFile::copy(from, to);
        };
        const QString copy = dir.filePath("copy.db");
        Print("backup", engine,
              Paired([&] { TBackup(&db).BackupDatabase(file); }, [&] { copyFile(source, copy); },
                     runs));
        // restore into a scratch copy, never into the demo database itself
        const QString scratch = dir.filePath("scratch.db");
        // Restores go into this copy of the demo file, so the demo itself is never replaced.
        QFile::copy(source, scratch);
        TDatabase target;
        if (!target.TryConnect("Provider=SQLite;Data Source=" + scratch + ";")) {
            return 1;
        }
        // The reference for a restore is copying the backup file over another file.
        const QString over = dir.filePath("over.db");
        Print("restore", engine,
              Paired([&] { RestoreOnce(target, file, folder); }, [&] { copyFile(file, over); },
                     runs));
    } catch (const EQzError& e) {
        std::fprintf(stderr, "bench: %s\n", e.what());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return RunOnDemo(argc, argv, Bench);
}
