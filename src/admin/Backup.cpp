/*
 * Backs up and restores the business database for both engines. For the SQLite file, pages are
 * copied through SQLite's backup API into a temporary file, read back with an integrity check and
 * then renamed into place. For PostgreSQL, pg_dump and pg_restore run as child processes, with the
 * password passed in the environment. A restore checks the chosen file, saves a safety backup of
 * the current data, replaces the data, reconnects the session and writes a fresh restore mark.
 * OtherSessions lists the other processes or connections using the same database.
 */
#include "admin/Backup.h"

#include "core/Errors.h"
#include "data/Database.h"
#include "data/Schema.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QThread>
#include <QUuid>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kBackupFailed =
    QStringLiteral("备份时,复制文件失败,请检查备份路径是否正确,或者目标文件已存在.");
const QString kRestoreFailed = QStringLiteral("恢复时,复制文件失败,请检查数据文件是否正在使用.");
const QString kNotBackup = QStringLiteral("所选文件不是本系统数据库的备份文件,恢复没有执行.");
// How long, in milliseconds, both SQLite's own busy handler and the page-copy retry loop wait for
// other connections' locks: 60 s.
constexpr int kBusyWaitMs = 60000;

QString WithDetail(const QString& message, const QString& detail) {
    // The detail, usually the engine's or the tool's own text, goes on its own line under the
    // message; an empty detail adds nothing.
    return detail.isEmpty() ? message : message + QStringLiteral("\r\n") + detail;
}

// Backups hold every business figure: readable by their owner only.
void OwnerOnly(const QString& path) {
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString FolderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

// "磁盘已满: ...", naming the folder.
QString DiskFullText(const QString& folder, const QString& outcome) {
    return QStringLiteral("磁盘已满: 文件夹 %1 所在的磁盘没有剩余空间, %2").arg(folder, outcome);
}

// Decides from the error text or from the free space. A folder whose disk has less than 64 KiB
// left counts as full even when the text says otherwise.
bool LooksFull(const QString& folder, const QString& detail) {
    if (detail.contains(QLatin1String("No space left"), Qt::CaseInsensitive) ||
        detail.contains(QLatin1String("disk is full"), Qt::CaseInsensitive)) {
        return true;
    }
    const QStorageInfo disk(folder);
    return disk.isValid() && disk.bytesAvailable() < 64 * 1024;
}

// Replaces target by the finished temporary file in one step (rename replaces atomically).
bool ReplaceFile(const QString& temp, const QString& target) {
    // Both names lie in the same folder (see TempNameFor), so the rename stays on one file system.
    return std::rename(QFile::encodeName(temp).constData(),
                       QFile::encodeName(target).constData()) == 0;
}

QString TempNameFor(const QString& path) {
    // The work file sits next to the target, so an interrupted run leaves at most a .part file and
    // never a partial backup under the real name.
    return path + QStringLiteral(".part");
}

// ---------------------------------------------------------------- file engine

class TSqliteFile {
public:
    TSqliteFile(const QString& path, int flags) {
        // sqlite3_open_v2 can return a handle even when it fails, so the handle is kept for the
        // error text and is closed in the destructor either way.
        m_rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
        if (m_db) {
            sqlite3_busy_timeout(m_db, kBusyWaitMs);
        }
    }
    ~TSqliteFile() { sqlite3_close_v2(m_db); }
    TSqliteFile(const TSqliteFile&) = delete;
    TSqliteFile& operator=(const TSqliteFile&) = delete;
    bool Ok() const { return m_rc == SQLITE_OK; }
    sqlite3* Handle() const { return m_db; }
    QString Error() const {
        return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
    }
    bool Exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == 0; }

private:
    sqlite3* m_db = nullptr;
    int m_rc = SQLITE_ERROR;
};

// Copies every page of src into dst in one step, so the copy is one consistent snapshot of
// the source while other connections keep committing. Empty on success, else the reason;
// *full tells a full disk.
QString CopyPages(sqlite3* dst, sqlite3* src, const TBackupProgress& progress, bool* full) {
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
    if (!b) {
        *full = (sqlite3_errcode(dst) & 0xff) == SQLITE_FULL;
        return QString::fromUtf8(sqlite3_errmsg(dst));
    }
    QElapsedTimer waited;
    waited.start();
    // -1 asks for every remaining page in one step. While another connection holds a lock, the
    // step is retried every 50 ms for up to kBusyWaitMs, calling progress each time; after that,
    // the busy code becomes the error.
    int rc = sqlite3_backup_step(b, -1);
    while ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && waited.elapsed() < kBusyWaitMs) {
        if (progress) {
            progress();
        }
        QThread::msleep(50);
        rc = sqlite3_backup_step(b, -1);
    }
    // The last step's code decides the result. Masking with 0xff turns an extended code, such as a
    // variant of disk-full, into its primary code.
    sqlite3_backup_finish(b);
    *full = (rc & 0xff) == SQLITE_FULL;
    if (rc != SQLITE_DONE) {
        const QString reason = QString::fromUtf8(sqlite3_errstr(rc));
        const QString detail = QString::fromUtf8(sqlite3_errmsg(dst));
        // When the failure did not arise on dst, its message reads "not an error", and the generic
        // text for rc is used instead.
        return detail == QLatin1String("not an error") ? reason : detail;
    }
    return QString();
}

QString FileOf(TDatabase& db) {
    return db.Handle().databaseName();
}

// Copies the database file from into to through the backup API. A backup (a new file, owner
// only) is made self-contained; a restore keeps the live file's WAL journal, as the API keeps
// the destination's. Empty on success, else the reason; *full tells a full disk.
QString CopyDatabase(const QString& from, const QString& to, bool newFile,
                     const TBackupProgress& progress, bool* full) {
    *full = false;
    // The source is opened read-only. The destination is created only for a new file, so copying
    // into a live file that is missing fails.
    TSqliteFile src(from, SQLITE_OPEN_READONLY);
    TSqliteFile dst(to,
                    newFile ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READWRITE);
    if (!src.Ok()) {
        return src.Error();
    }
    if (!dst.Ok()) {
        return dst.Error();
    }
    // Owner-only permissions are set before any page is written.
    if (newFile) {
        OwnerOnly(to);
    }
    QString error = CopyPages(dst.Handle(), src.Handle(), progress, full);
    // Changing the journal mode writes to the file, so this step can still hit a full disk.
    if (error.isEmpty() && newFile && !dst.Exec("PRAGMA journal_mode=DELETE")) {
        *full = (sqlite3_errcode(dst.Handle()) & 0xff) == SQLITE_FULL;
        error = dst.Error();
    }
    return error;
}

int KeepPaintingHandler(void* progress) {
    (*static_cast<const TBackupProgress*>(progress))();
    return 0;
}

void BackupFile(TDatabase& db, const QString& path, const TBackupProgress& progress) {
    const QString temp = TempNameFor(path);
    // A .part file left by an earlier failed run is removed, so the copy starts in a new file.
    QFile::remove(temp);
    bool full = false;
    // The live file is read through a connection of its own, so the session stays connected
    // throughout the backup.
    QString error = CopyDatabase(FileOf(db), temp, true, progress, &full);
    if (!error.isEmpty()) {
        QFile::remove(temp);
        // Either test is enough: SQLite's disk-full code, or LooksFull on the target's folder.
        if (full || LooksFull(FolderOf(path), error)) {
            throw EQzError(DiskFullText(FolderOf(path),
                                        QStringLiteral("备份没有完成, 也没有留下不完整的文件.")));
        }
        throw EQzError(WithDetail(kBackupFailed, error));
    }
    // the copy is read back before it takes the name: a backup that cannot be restored is none
    const QString problem = TBackup::IntegrityProblem(temp, progress);
    if (!problem.isEmpty()) {
        QFile::remove(temp);
        // The live file is checked as well, to tell a damaged source apart from a bad write to the
        // backup disk.
        const QString live = TBackup::IntegrityProblem(FileOf(db), progress);
        if (!live.isEmpty()) {
            throw EQzError(
                QStringLiteral("备份失败: 正在使用的数据库 %1 本身已经损坏, 第一个问题: %2\r\n"
                               "请停止录入, 用最近一次完好的备份恢复.")
                    .arg(FileOf(db), live));
        }
        throw EQzError(QStringLiteral("备份失败: 写出的备份文件 %1 没有通过完整性检查, 已删除. "
                                      "第一个问题: %2\r\n请检查备份所在的磁盘后再试.")
                           .arg(path, problem));
    }
    // Only now does the checked copy take the backup's name; an existing backup of that name is
    // replaced.
    if (!ReplaceFile(temp, path)) {
        QFile::remove(temp);
        throw EQzError(WithDetail(kBackupFailed, QStringLiteral("cannot write %1").arg(path)));
    }
}

QStringList TablesOfFile(const QString& path, QString* error) {
    TSqliteFile file(path, SQLITE_OPEN_READONLY);
    if (!file.Ok()) {
        *error = file.Error();
        return {};
    }
    sqlite3_stmt* st = nullptr;
    // Opening a file does not read it yet, so a file that is not a database usually fails here, at
    // prepare, with SQLite's own text.
    if (sqlite3_prepare_v2(file.Handle(), "select name from sqlite_master where type='table'", -1,
                           &st, nullptr) != SQLITE_OK) {
        *error = file.Error();
        return {};
    }
    QStringList names;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        // Names are lower-cased, as TablesOfDump does, so CheckBackupFile compares both engines'
        // lists the same way.
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)))
                     .toLower();
    }
    sqlite3_finalize(st);
    // A read error part way through returns an empty list with the error set, never a partial
    // list.
    if (rc != SQLITE_DONE) {
        *error = file.Error();
        return {};
    }
    return names;
}

// The new restore mark, in the restored data itself (see TDatabase::ReadRestoreMark).
void WriteRestoreMark(TDatabase& db) {
    // The time is taken from the database server before the transaction starts.
    const QDateTime now = db.ServerNow();
    TTransaction tr(db);
    // The table is locked, cleared and refilled within one transaction, so it ends up holding only
    // this row.
    db.LockTable(QStringLiteral("dbstate"));
    db.Execute(QStringLiteral("delete from dbstate"));
    // Generation is a fresh UUID on every call; the workstation name is cut to 64 characters.
    db.Execute(QStringLiteral("insert into dbstate(Generation, RestoredAt, Workstation) "
                              "values(:G, :At, :W)"),
               {DBParam(QStringLiteral("G"), QUuid::createUuid().toString(QUuid::WithoutBraces)),
                DBParam(QStringLiteral("At"), now),
                DBParam(QStringLiteral("W"), TDatabase::Workstation().left(64))});
    tr.Commit();
}

QString RestoreFailedText(const QString& folder, bool full, const QString& error) {
    return full || LooksFull(folder, error)
               ? DiskFullText(folder, QStringLiteral("恢复没有执行, 数据库没有改变."))
               : WithDetail(kRestoreFailed, error);
}

// The backup is copied beside the live file first and gets the new restore mark there; then
// its pages replace the live file's in one step, so that no workstation ever saves into the
// restored data under the old mark.
void RestoreFile(TDatabase& db, const QString& path, const TBackupProgress& progress) {
    const QString live = FileOf(db);
    const QString temp = live + QStringLiteral(".restore.part");
    // Removes the work file together with the journal, WAL and shared-memory files SQLite may have
    // created beside it.
    const auto removeTemp = [&temp] {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            QFile::remove(temp + QLatin1String(suffix));
        }
    };
    removeTemp();
    bool full = false;
    // The backup file is only read; its pages go into a new work file.
    QString error = CopyDatabase(path, temp, true, progress, &full);
    if (!error.isEmpty()) {
        removeTemp();
        throw EQzError(RestoreFailedText(FolderOf(live), full, error));
    }
    try {
        TDatabase copy;
        if (!copy.TryConnect(
                TDatabase::ConnectionPart(QStringLiteral("Provider"), kProviderSqlite) +
                    TDatabase::ConnectionPart(QStringLiteral("Data Source"), temp),
                &error)) {
            throw EQzError(WithDetail(kRestoreFailed, error));
        }
        // Tables that the backup predates are added in the copy, before the mark is written, so
        // the live file receives them in the same page copy.
        TSchema::AddMissingTables(copy);
        WriteRestoreMark(copy);
        // self-contained again, as the backup was
        copy.Execute(QStringLiteral("PRAGMA journal_mode=DELETE"));
        copy.Close();
    } catch (const EQzError& e) {
        removeTemp();
        // The work files are removed before the error is passed on; at this point the live
        // database has not been touched.
        throw EQzError(e.Message());
    }
    // The session's connection is closed before the live file's pages are overwritten;
    // RestoreThenReopen connects it again.
    db.Close();
    // With newFile false, the live file is opened as it is, so it keeps its own permissions and
    // its WAL journal.
    error = CopyDatabase(temp, live, false, progress, &full);
    removeTemp();
    if (!error.isEmpty()) {
        throw EQzError(RestoreFailedText(FolderOf(live), full, error));
    }
}

// ---------------------------------------------------------------- server engine

QString ToolPath(const QString& name) {
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty()) {
        throw EQzError(QStringLiteral("找不到程序 %1,请安装 PostgreSQL 客户端程序 "
                                      "(postgresql-client).")
                           .arg(name));
    }
    return path;
}

// The connection's server, port, user and database as options; the password travels in the
// environment, never on the command line.
QStringList ServerOptions(TDatabase& db, QProcessEnvironment* env) {
    QSqlDatabase& h = db.Handle();
    // The PostgreSQL client programs read PGPASSWORD and PGCONNECT_TIMEOUT; the timeout gives up
    // on an unreachable server after 15 s.
    env->insert(QStringLiteral("PGPASSWORD"), h.password());
    env->insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("15"));
    // --no-password makes the tool fail instead of waiting for a typed password. An empty host, a
    // zero port and an empty user are left to the tool's defaults; callers append the database
    // name or the file themselves.
    QStringList args{QStringLiteral("--no-password")};
    if (!h.hostName().isEmpty()) {
        args << QStringLiteral("--host=") + h.hostName();
    }
    if (h.port() > 0) {
        args << QStringLiteral("--port=") + QString::number(h.port());
    }
    if (!h.userName().isEmpty()) {
        args << QStringLiteral("--username=") + h.userName();
    }
    return args;
}

// Runs a client program to its end. Returns its standard output; a failure raises
// EQzError with message and the program's own text.
QByteArray RunTool(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                   const QString& message, const TBackupProgress& progress) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(ToolPath(program), args);
    // A program that has not started within 30 s counts as failed.
    if (!p.waitForStarted(30000)) {
        throw EQzError(WithDetail(message, p.errorString()));
    }
    QByteArray out;
    while (!p.waitForFinished(100)) {
        if (p.state() == QProcess::NotRunning) {
            break;
        }
        // Standard output is drained at each 100 ms poll, so a large output cannot fill the pipe
        // and stall the child; progress runs at the same pace.
        out += p.readAllStandardOutput();
        if (progress) {
            progress();
        }
    }
    out += p.readAllStandardOutput();
    // A crash or any non-zero exit code raises the error. The tool's trimmed standard error is
    // preferred as the detail, with the process error string as a fallback.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        QString detail = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        if (detail.isEmpty()) {
            detail = p.errorString();
        }
        throw EQzError(WithDetail(message, detail));
    }
    return out;
}

QStringList TablesOfDump(TDatabase& db, const QString& path, const TBackupProgress& progress) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Only the environment is used here; the option list that ServerOptions returns is discarded.
    ServerOptions(db, &env);
    // A file pg_restore cannot list fails with the not-a-backup message.
    const QByteArray list = RunTool(QStringLiteral("pg_restore"), {QStringLiteral("--list"), path},
                                    env, kNotBackup, progress);
    // "215; 1259 16385 TABLE public sale postgres"
    static const QRegularExpression entry(
        QStringLiteral(R"(^\d+;\s+\d+\s+\d+\s+TABLE\s+\S+\s+(\S+)\s)"));
    QStringList names;
    for (const QString& line : QString::fromUtf8(list).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = entry.match(line);
        if (m.hasMatch()) {
            names << m.captured(1).toLower();
        }
    }
    return names;
}

// Runs the restore, then connects the session again (also after a failure). After a restore
// the session goes on under the restore mark that came with the restored data, and the tables
// added since the backup's version are made.
void RestoreThenReopen(TDatabase& db, const std::function<void()>& restore) {
    try {
        // On failure the session is reconnected before the error is passed on, so the caller is
        // never left without a connection.
        restore();
    } catch (...) {
        db.SetConnected(true);
        throw;
    }
    db.SetConnected(true);
    db.KeepRestoreMark();
    TSchema::AddMissingTables(db);
}

} // namespace

// ---------------------------------------------------------------- TBackup

TDatabase& TBackup::Db() const {
    return SessionOf(m_db);
}

QStringList TBackup::PlanNames() {
    return {QStringLiteral("不备份"), QStringLiteral("每次系统退出时备份"),
            QStringLiteral("每周星期一备份"), QStringLiteral("每月一号备份")};
}

TBackupSettings TBackup::LoadSettings() {
    TBackupSettings s;
    // Only the first row is read; with no row, the defaults of TBackupSettings are returned.
    QSqlQuery q = Db().Query(QStringLiteral("select TypeId, BackDir from [backup]"));
    if (q.next()) {
        s.TypeId = q.value(0).toInt();
        s.BackDir = q.value(1).toString();
    }
    return s;
}

void TBackup::SaveSettings(int typeId, const QString& dir) {
    const TDBParams params{DBParam(QStringLiteral("TypeId"), typeId),
                           DBParam(QStringLiteral("BackDir"), WithTrailingSeparator(dir))};
    TDatabase& db = Db();
    TTransaction tr(db);
    // The table lock keeps two workstations from both finding no row and both inserting one.
    db.LockTable(QStringLiteral("backup"));
    // a database without the row would otherwise drop the settings without a word
    if (db.ExecSQL(QStringLiteral("update [backup] set TypeId=:TypeId, BackDir=:BackDir"),
                   params) == 0) {
        db.Execute(QStringLiteral("insert into [backup](TypeId,BackDir) values(:TypeId,:BackDir)"),
                   params);
    }
    tr.Commit();
}

QString TBackup::WithTrailingSeparator(const QString& dir) {
    const QString d = dir.trimmed();
    // Example: " /data/bak " becomes "/data/bak/". An empty or blank folder stays empty, and
    // AutoBackup then refuses it.
    if (d.isEmpty() || d.endsWith(QLatin1Char('/'))) {
        return d;
    }
    return d + QLatin1Char('/');
}

bool TBackup::IsBackupDay(int typeId, const QDate& day) {
    // Any TypeId other than these three plans gives false.
    switch (typeId) {
    case bpEveryExit:
        return true;
    case bpMonday:
        return day.dayOfWeek() == Qt::Monday;
    case bpFirstOfMonth:
        return day.day() == 1;
    default:
        return false;
    }
}

QString TBackup::AutoBackupFileName(const QString& dir, const QDate& day) {
    // The folder must already end with a separator. There is one name per day, bak followed by the
    // date as yyyyMMdd and .bak, so a second backup on the same day replaces the first.
    return QStringLiteral("%1bak%2.bak").arg(dir, day.toString(QStringLiteral("yyyyMMdd")));
}

void TBackup::BackupDatabase(const QString& path, const TBackupProgress& progress) {
    TDatabase& db = Db();
    // A closed session is reconnected first, because both engines' paths read its connection
    // settings.
    if (!db.Connected()) {
        db.SetConnected(true);
    }
    // Only the folder is checked; the file itself may exist and is then replaced.
    if (!QFileInfo(path).absoluteDir().exists()) {
        throw EQzError(WithDetail(kBackupFailed, path));
    }
    if (db.Engine() == TEngine::Sqlite) {
        // renaming the copy over the live file would pull it away from every workstation
        const QString live = QFileInfo(FileOf(db)).absoluteFilePath();
        const QString target = QFileInfo(path).absoluteFilePath();
        // The paths are compared in absolute form, so a relative path to the live file, or to its
        // WAL or shared-memory file, is caught too.
        if (target == live || target == live + QStringLiteral("-wal") ||
            target == live + QStringLiteral("-shm")) {
            throw EQzError(QStringLiteral("不能备份到正在使用的数据库文件本身,请另选备份文件."));
        }
        BackupFile(db, path, progress);
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QStringList args = ServerOptions(db, &env);
    const QString temp = TempNameFor(path);
    // Custom format is the archive form that pg_restore reads, including with --list in
    // TablesOfDump.
    args << QStringLiteral("--format=custom") << QStringLiteral("--file=") + temp
         << db.Handle().databaseName();
    {
        // made owner-only before pg_dump writes into it
        QFile::remove(temp);
        QFile made(temp);
        // If the empty file cannot be created, pg_dump still runs, and its own error, if any, is
        // reported.
        if (made.open(QIODevice::WriteOnly)) {
            made.close();
            OwnerOnly(temp);
        }
    }
    try {
        RunTool(QStringLiteral("pg_dump"), args, env, QStringLiteral("备份时,pg_dump 执行失败:"),
                progress);
    } catch (const EQzError& e) {
        QFile::remove(temp);
        // The work file has already been removed; pg_dump's message is then checked for a full
        // disk.
        if (LooksFull(FolderOf(path), e.Message())) {
            throw EQzError(DiskFullText(FolderOf(path),
                                        QStringLiteral("备份没有完成, 也没有留下不完整的文件.")));
        }
        throw;
    }
    OwnerOnly(temp);
    if (!ReplaceFile(temp, path)) {
        QFile::remove(temp);
        throw EQzError(WithDetail(kBackupFailed, path));
    }
}

void TBackup::CheckBackupFile(const QString& path, const TBackupProgress& progress) {
    const QFileInfo info(path);
    if (!info.isFile()) {
        throw EQzError(QStringLiteral("备份文件不存在: %1").arg(path));
    }
    TDatabase& db = Db();
    // canonicalFilePath resolves links, so a link to the live file is refused too. It is empty for
    // a missing file, but the file's existence was checked above.
    if (db.Engine() == TEngine::Sqlite &&
        info.canonicalFilePath() == QFileInfo(FileOf(db)).canonicalFilePath()) {
        throw EQzError(QStringLiteral("不能用正在使用的数据库文件本身进行恢复."));
    }
    QString error;
    const QStringList tables = db.Engine() == TEngine::Sqlite ? TablesOfFile(path, &error)
                                                              : TablesOfDump(db, path, progress);
    if (!error.isEmpty()) {
        throw EQzError(WithDetail(kNotBackup, error));
    }
    if (db.Engine() == TEngine::Sqlite) {
        // every page read once: a damaged backup never reaches the live file
        const QString problem = IntegrityProblem(path, progress);
        if (!problem.isEmpty()) {
            throw EQzError(
                QStringLiteral("备份文件 %1 已经损坏, 恢复没有执行, 当前数据库没有改变.\r\n"
                               "第一个问题: %2")
                    .arg(QDir::toNativeSeparators(info.absoluteFilePath()), problem));
        }
    }
    // The check is by name against the lower-cased list, and at most eight missing names are
    // shown.
    const QSet<QString> have(tables.begin(), tables.end());
    QStringList missing;
    for (const TTableDef& t : TSchema::Tables()) {
        // a backup made before a table was added is still a backup; the table comes back
        // after restoring
        if (!t.AddedLater && !have.contains(t.Name)) {
            missing << t.Name;
        }
    }
    if (!missing.isEmpty()) {
        throw EQzError(WithDetail(kNotBackup, QStringLiteral("缺少数据表: ") +
                                                  missing.mid(0, 8).join(QLatin1Char(','))));
    }
}

QString TBackup::SafetyBackupName(const QString& path, const QDateTime& at) {
    const QFileInfo info(path);
    // Named after the current second, in the folder of the backup being restored, not in the
    // folder of the live database.
    const QString stem =
        QStringLiteral("恢复前备份%1").arg(at.toString(QStringLiteral("yyyyMMdd-HHmmss")));
    // never the file being restored, nor an earlier safety backup of the same second
    QString name = info.absoluteDir().filePath(stem + QStringLiteral(".bak"));
    // Example: if the .bak of this second already exists, the -2 name is tried, then -3 and so on,
    // until a name is free and is not the file being restored.
    for (int n = 2; QFileInfo::exists(name) || name == info.absoluteFilePath(); ++n) {
        name = info.absoluteDir().filePath(stem + QStringLiteral("-%1.bak").arg(n));
    }
    return name;
}

QString TBackup::RestoreDatabase(const QString& path, const TBackupProgress& progress) {
    TDatabase& db = Db();
    if (!db.Connected()) {
        db.SetConnected(true);
    }
    // The file is checked before anything is written, so a rejected file leaves no safety backup
    // behind.
    CheckBackupFile(path, progress);
    // a wrong restore can be undone with this one
    const QString safety = SafetyBackupName(path, QDateTime::currentDateTime());
    try {
        // Any failure of the safety backup stops the restore with the current data unchanged.
        BackupDatabase(safety, progress);
    } catch (const EQzError& e) {
        throw EQzError(QStringLiteral("恢复前无法保存当前数据库的备份,恢复没有执行.\r\n") +
                       e.Message());
    }
    if (db.Engine() == TEngine::Sqlite) {
        // The SQLite path ends here; its restore mark was written into the copy before the copy
        // replaced the live file.
        RestoreThenReopen(db, [&] { RestoreFile(db, path, progress); });
        return safety;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QStringList args = ServerOptions(db, &env);
    // --clean with --if-exists drops each object before re-creating it, without failing on absent
    // ones. --single-transaction makes the whole restore one transaction, so a failure leaves the
    // database unchanged. --no-owner and --no-privileges skip the ownership and grant commands
    // stored in the archive.
    args << QStringLiteral("--clean") << QStringLiteral("--if-exists")
         << QStringLiteral("--single-transaction") << QStringLiteral("--no-owner")
         << QStringLiteral("--no-privileges")
         << QStringLiteral("--dbname=") + db.Handle().databaseName() << path;
    // the session's prepared statements would refer to the dropped tables
    db.Close();
    RestoreThenReopen(db, [&] {
        // logged-in workstations start each save by taking this lock shared: held here, their
        // saves wait before they lock any table, so none can deadlock with pg_restore's drops
        TDatabase guard;
        QString error;
        if (!guard.TryConnect(db.ConnectionString(), &error)) {
            throw EQzError(WithDetail(QStringLiteral("恢复没有执行:"), error));
        }
        guard.Execute(QStringLiteral("select pg_advisory_lock(hashtext('qz_restore'))"));
        RunTool(QStringLiteral("pg_restore"), args, env,
                QStringLiteral("恢复时,pg_restore 执行失败,数据库没有改变:"), progress);
    });
    // the re-created tables changed the mark already; the new Generation makes it final
    WriteRestoreMark(db);
    // The session adopts the mark written just above, so it goes on under the new Generation.
    db.KeepRestoreMark();
    return safety;
}

QString TBackup::AutoBackup(const QDate& today, const TBackupProgress& progress) {
    const TBackupSettings s = LoadSettings();
    // On a day that is not a backup day, nothing runs and an empty path is returned.
    if (!IsBackupDay(s.TypeId, today)) {
        return QString();
    }
    if (s.BackDir.trimmed().isEmpty()) {
        // A plan that is chosen but has no folder raises an error.
        throw EQzError(QStringLiteral("尚未设置备份目录,自动备份没有执行."));
    }
    const QString path = AutoBackupFileName(s.BackDir, today);
    BackupDatabase(path, progress);
    return path;
}

QString TBackup::IntegrityProblem(const QString& file, const TBackupProgress& progress) {
    TSqliteFile f(file, SQLITE_OPEN_READONLY);
    if (!f.Ok()) {
        return f.Error();
    }
    if (progress) {
        // SQLite calls progress every 100000 virtual-machine instructions, so the caller's
        // callback keeps running during a long check.
        sqlite3_progress_handler(f.Handle(), 100000, KeepPaintingHandler,
                                 const_cast<TBackupProgress*>(&progress));
    }
    sqlite3_stmt* st = nullptr;
    // integrity_check(1) stops after the first problem. A sound file yields the single row "ok",
    // which is turned here into an empty result.
    if (sqlite3_prepare_v2(f.Handle(), "PRAGMA integrity_check(1)", -1, &st, nullptr) !=
        SQLITE_OK) {
        return f.Error();
    }
    QString problem;
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        problem = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)))
                      .simplified();
        if (problem == QLatin1String("ok")) {
            problem.clear();
        }
    } else {
        // A step that gives no row is reported with SQLite's error text.
        problem = f.Error();
    }
    sqlite3_finalize(st);
    return problem;
}

namespace {

// File engine: the processes of this computer holding a lock on the database file or its
// shared-memory file (every open connection holds one on the latter), from /proc/locks.
QList<qint64> LockHolders(const QString& file) {
    QSet<QString> keys; // "inode"
    // Both files are identified by inode number, the form /proc/locks shows; a missing -shm file
    // simply adds nothing.
    for (const QString& f : {file, file + QStringLiteral("-shm")}) {
        struct stat st {};
        if (::stat(QFile::encodeName(f).constData(), &st) == 0) {
            keys.insert(QString::number(qulonglong(st.st_ino)));
        }
    }
    QList<qint64> pids;
    QFile locks(QStringLiteral("/proc/locks"));
    // If neither file exists, or /proc/locks cannot be read, the list is empty.
    if (keys.isEmpty() || !locks.open(QIODevice::ReadOnly)) {
        return pids;
    }
    // "1: POSIX  ADVISORY  READ 12345 08:01:1234567 128 128"
    for (const QByteArray& raw : locks.readAll().split('\n')) {
        const QStringList f = QString::fromLatin1(raw).simplified().split(QLatin1Char(' '));
        // Lines of blocked waiters carry an extra -> field, which shifts the rest by one. In the
        // example, at is 1, so the pid is field 4, 12345, and the inode is the part after the
        // second colon of field 5, 1234567.
        int at = 1;
        if (f.value(at) == QLatin1String("->")) {
            ++at;
        }
        const qint64 pid = f.value(at + 3).toLongLong();
        const QString inode = f.value(at + 4).section(QLatin1Char(':'), 2);
        // This process and duplicates are skipped, and a pid field that is 0 or cannot be parsed
        // adds nothing.
        if (pid > 0 && pid != qint64(::getpid()) && keys.contains(inode) && !pids.contains(pid)) {
            pids << pid;
        }
    }
    return pids;
}

QString ProcessText(qint64 pid) {
    const QString dir = QStringLiteral("/proc/%1/").arg(pid);
    QFile cmd(dir + QStringLiteral("cmdline"));
    QString line;
    if (cmd.open(QIODevice::ReadOnly)) {
        // cmdline separates arguments with NUL bytes. These become spaces, and the text is cut to
        // 120 characters.
        line = QString::fromLocal8Bit(cmd.readAll().replace('\0', ' ')).simplified();
    }
    // The owner of the /proc entry is the user the process runs as.
    const QFileInfo info(dir);
    return QStringLiteral("程序 %1 (进程号 %2, 用户 %3)")
        .arg(line.isEmpty() ? QStringLiteral("?") : line.left(120))
        .arg(pid)
        .arg(info.owner());
}

// A lock another computer holds shows only as a conflict (network file systems).
bool LockedElsewhere(const QString& file) {
    const int fd = ::open(QFile::encodeName(file + QStringLiteral("-shm")).constData(), O_RDONLY);
    // A missing -shm file is reported as not locked.
    if (fd < 0) {
        return false;
    }
    struct flock lk {};
    // F_GETLK only asks whether a write lock on that byte would conflict; nothing is locked.
    lk.l_type = F_WRLCK;
    lk.l_whence = SEEK_SET;
    lk.l_start = 128; // the byte every connection of SQLite's WAL mode keeps a read lock on
    lk.l_len = 1;
    const bool conflict =
        ::fcntl(fd, F_GETLK, &lk) == 0 && lk.l_type != F_UNLCK &&
        (lk.l_pid <= 0 || !QFileInfo::exists(QStringLiteral("/proc/%1").arg(lk.l_pid)));
    ::close(fd);
    return conflict;
}

} // namespace

QStringList TBackup::OtherSessions() {
    TDatabase& db = Db();
    QStringList out;
    if (db.Engine() == TEngine::Sqlite) {
        const QString file = QFileInfo(FileOf(db)).absoluteFilePath();
        // Processes on this computer come first, each described from /proc. One line then stands
        // for all remote holders, since their number cannot be seen.
        for (qint64 pid : LockHolders(file)) {
            out << ProcessText(pid);
        }
        if (LockedElsewhere(file)) {
            out << QStringLiteral("另一台计算机上的程序");
        }
        return out;
    }
    QSqlQuery q = db.Query(
        QStringLiteral("select application_name, host(client_addr), usename, "
                       "to_char(backend_start, 'YYYY-MM-DD HH24:MI') from pg_stat_activity "
                       "where datname = current_database() and pid <> pg_backend_pid() "
                       "and backend_type = 'client backend' order by backend_start"));
    while (q.next()) {
        const QString app = q.value(0).toString();
        // A null client address means a connection through a local socket.
        const QString address =
            q.value(1).isNull() ? QStringLiteral("本机") : q.value(1).toString();
        QString workstation;
        QString login;
        // Connections whose application name the program itself set show their workstation and
        // login; any other connection shows its raw application name and its database user.
        if (TDatabase::ParseApplicationName(app, &workstation, &login)) {
            out << QStringLiteral("工作站 %1, 操作员 %2 (地址 %3, 自 %4 起)")
                       .arg(workstation, login.isEmpty() ? QStringLiteral("尚未登录") : login,
                            address, q.value(3).toString());
        } else {
            out << QStringLiteral("程序 %1, 数据库用户 %2 (地址 %3, 自 %4 起)")
                       .arg(app.isEmpty() ? QStringLiteral("?") : app, q.value(2).toString(),
                            address, q.value(3).toString());
        }
    }
    return out;
}
