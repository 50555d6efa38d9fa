// Backup and restore of the demo database, next to a plain file copy (file engine) and a bare
// pg_dump / pg_restore run (server engine).
#include "BenchDb.h"
#include "admin/Backup.h"
#include "shell/Errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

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

QStringList PgOptions(const QString& database) {
    return {"--host=" + qEnvironmentVariable("QZ_PG_HOST"),
            "--port=" + qEnvironmentVariable("QZ_PG_PORT"),
            "--username=" + qEnvironmentVariable("QZ_PG_USER"), "--no-password",
            "--dbname=" + database};
}

// Median of restores into target; the safety backups each one leaves are removed again.
double RestoreMs(TDatabase& target, const QString& file, const QDir& dir, int runs) {
    return MedianMs(
        [&] {
            TBackup(&target).RestoreDatabase(file);
            for (const QString& f : dir.entryList({"恢复前备份*"})) {
                QFile::remove(dir.filePath(f));
            }
        },
        runs);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TDatabase db;
    if (!OpenBenchDatabase(db)) {
        return 1;
    }
    const QString engine = BenchEngine();
    QTemporaryDir dir;
    const QString file = dir.filePath("bench.bak");
    constexpr int kRuns = 3;
    try {
        if (engine == "pg") {
            const QString demo = db.Handle().databaseName();
            const QString scratch = demo + "_restore";
            db.Execute("DROP DATABASE IF EXISTS " + scratch);
            db.Execute("CREATE DATABASE " + scratch +
                       " TEMPLATE template0 ENCODING 'UTF8' "
                       "LC_COLLATE 'C' LC_CTYPE 'C'");
            const double backup = MedianMs([&] { TBackup(&db).BackupDatabase(file); }, kRuns);
            const QString bare = dir.filePath("bare.dump");
            const double dump = MedianMs(
                [&] {
                    Run("pg_dump", PgOptions(demo) << "--format=custom"
                                                   << "--file=" + bare);
                },
                kRuns);
            PrintBench("backup", engine, backup, dump);

            TDatabase target;
            QString cs = db.ConnectionString();
            cs.replace("Initial Catalog=" + demo, "Initial Catalog=" + scratch);
            if (!target.TryConnect(cs)) {
                std::fprintf(stderr, "bench: cannot connect to %s\n", qPrintable(scratch));
                return 1;
            }
            // check, safety dump of the database it replaces, then pg_restore
            const double restore = RestoreMs(target, file, QDir(dir.path()), kRuns);
            const double bareRestore = MedianMs(
                [&] {
                    Run("pg_restore", PgOptions(scratch) << "--clean"
                                                         << "--if-exists"
                                                         << "--single-transaction" << bare);
                },
                kRuns);
            PrintBench("restore", engine, restore, bareRestore);
            target.Close();
            db.Execute("DROP DATABASE IF EXISTS " + scratch + " WITH (FORCE)");
            return 0;
        }
        const QString source = db.Handle().databaseName();
        db.Execute("PRAGMA wal_checkpoint(TRUNCATE)");
        const QString copy = dir.filePath("copy.db");
        const double backup = MedianMs([&] { TBackup(&db).BackupDatabase(file); }, kRuns);
        const double plainCopy = MedianMs(
            [&] {
                QFile::remove(copy);
                QFile::copy(source, copy);
            },
            kRuns);
        PrintBench("backup", engine, backup, plainCopy);

        // restore into a scratch copy, never into the demo database itself
        const QString scratch = dir.filePath("scratch.db");
        QFile::copy(source, scratch);
        TDatabase target;
        if (!target.TryConnect("Provider=SQLite;Data Source=" + scratch + ";")) {
            return 1;
        }
        const double restore = RestoreMs(target, file, QDir(dir.path()), kRuns);
        const QString over = dir.filePath("over.db");
        const double copyBack = MedianMs(
            [&] {
                QFile::remove(over);
                QFile::copy(file, over);
            },
            kRuns);
        PrintBench("restore", engine, restore, copyBack);
    } catch (const EQzError& e) {
        std::fprintf(stderr, "bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
