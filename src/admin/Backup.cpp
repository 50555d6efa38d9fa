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
#include <QThread>
#include <cstdio>
#include <sqlite3.h>

namespace {

const QString kBackupFailed =
    QStringLiteral("备份时,复制文件失败,请检查备份路径是否正确,或者目标文件已存在.");
const QString kRestoreFailed = QStringLiteral("恢复时,复制文件失败,请检查数据文件是否正在使用.");
const QString kNotBackup = QStringLiteral("所选文件不是本系统数据库的备份文件,恢复没有执行.");
constexpr int kBusyWaitMs = 60000;

QString WithDetail(const QString& message, const QString& detail) {
    return detail.isEmpty() ? message : message + QStringLiteral("\r\n") + detail;
}

// Replaces target by the finished temporary file in one step (rename replaces atomically).
bool ReplaceFile(const QString& temp, const QString& target) {
    return std::rename(QFile::encodeName(temp).constData(),
                       QFile::encodeName(target).constData()) == 0;
}

QString TempNameFor(const QString& path) {
    return path + QStringLiteral(".part");
}

// ---------------------------------------------------------------- file engine

class TSqliteFile {
public:
    TSqliteFile(const QString& path, int flags) {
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
// the source while other connections keep committing. Empty on success, else the reason.
QString CopyPages(sqlite3* dst, sqlite3* src, const TBackupProgress& progress) {
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
    if (!b) {
        return QString::fromUtf8(sqlite3_errmsg(dst));
    }
    QElapsedTimer waited;
    waited.start();
    int rc = sqlite3_backup_step(b, -1);
    while ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && waited.elapsed() < kBusyWaitMs) {
        if (progress) {
            progress();
        }
        QThread::msleep(50);
        rc = sqlite3_backup_step(b, -1);
    }
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) {
        const QString reason = QString::fromUtf8(sqlite3_errstr(rc));
        const QString detail = QString::fromUtf8(sqlite3_errmsg(dst));
        return detail == QLatin1String("not an error") ? reason : detail;
    }
    return QString();
}

QString FileOf(TDatabase& db) {
    return db.Handle().databaseName();
}

// Copies the database file from into to through the backup API. A backup (a new file) is made
// self-contained; a restore keeps the live file's WAL journal, as the API keeps the
// destination's. Empty on success, else the reason.
QString CopyDatabase(const QString& from, const QString& to, bool newFile,
                     const TBackupProgress& progress) {
    TSqliteFile src(from, SQLITE_OPEN_READONLY);
    TSqliteFile dst(to,
                    newFile ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READWRITE);
    if (!src.Ok()) {
        return src.Error();
    }
    if (!dst.Ok()) {
        return dst.Error();
    }
    QString error = CopyPages(dst.Handle(), src.Handle(), progress);
    if (error.isEmpty() && newFile && !dst.Exec("PRAGMA journal_mode=DELETE")) {
        error = dst.Error();
    }
    return error;
}

void BackupFile(TDatabase& db, const QString& path, const TBackupProgress& progress) {
    const QString temp = TempNameFor(path);
    QFile::remove(temp);
    QString error = CopyDatabase(FileOf(db), temp, true, progress);
    if (error.isEmpty() && !ReplaceFile(temp, path)) {
        error = QStringLiteral("cannot write %1").arg(path);
    }
    if (!error.isEmpty()) {
        QFile::remove(temp);
        throw EQzError(WithDetail(kBackupFailed, error));
    }
}

QStringList TablesOfFile(const QString& path, QString* error) {
    TSqliteFile file(path, SQLITE_OPEN_READONLY);
    if (!file.Ok()) {
        *error = file.Error();
        return {};
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(file.Handle(), "select name from sqlite_master where type='table'", -1,
                           &st, nullptr) != SQLITE_OK) {
        *error = file.Error();
        return {};
    }
    QStringList names;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)))
                     .toLower();
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        *error = file.Error();
        return {};
    }
    return names;
}

void RestoreFile(TDatabase& db, const QString& path, const TBackupProgress& progress) {
    const QString error = CopyDatabase(path, FileOf(db), false, progress);
    if (!error.isEmpty()) {
        throw EQzError(WithDetail(kRestoreFailed, error));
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
    env->insert(QStringLiteral("PGPASSWORD"), h.password());
    env->insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("15"));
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
    if (!p.waitForStarted(30000)) {
        throw EQzError(WithDetail(message, p.errorString()));
    }
    QByteArray out;
    while (!p.waitForFinished(100)) {
        if (p.state() == QProcess::NotRunning) {
            break;
        }
        out += p.readAllStandardOutput();
        if (progress) {
            progress();
        }
    }
    out += p.readAllStandardOutput();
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
    ServerOptions(db, &env);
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
    if (d.isEmpty() || d.endsWith(QLatin1Char('/'))) {
        return d;
    }
    return d + QLatin1Char('/');
}

bool TBackup::IsBackupDay(int typeId, const QDate& day) {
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
    return QStringLiteral("%1bak%2.bak").arg(dir, day.toString(QStringLiteral("yyyyMMdd")));
}

void TBackup::BackupDatabase(const QString& path, const TBackupProgress& progress) {
    TDatabase& db = Db();
    if (!db.Connected()) {
        db.SetConnected(true);
    }
    if (!QFileInfo(path).absoluteDir().exists()) {
        throw EQzError(WithDetail(kBackupFailed, path));
    }
    if (db.Engine() == TEngine::Sqlite) {
        // renaming the copy over the live file would pull it away from every workstation
        const QString live = QFileInfo(FileOf(db)).absoluteFilePath();
        const QString target = QFileInfo(path).absoluteFilePath();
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
    args << QStringLiteral("--format=custom") << QStringLiteral("--file=") + temp
         << db.Handle().databaseName();
    try {
        RunTool(QStringLiteral("pg_dump"), args, env, QStringLiteral("备份时,pg_dump 执行失败:"),
                progress);
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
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
    const QString stem =
        QStringLiteral("恢复前备份%1").arg(at.toString(QStringLiteral("yyyyMMdd-HHmmss")));
    // never the file being restored, nor an earlier safety backup of the same second
    QString name = info.absoluteDir().filePath(stem + QStringLiteral(".bak"));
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
    CheckBackupFile(path, progress);
    // a wrong restore can be undone with this one
    const QString safety = SafetyBackupName(path, QDateTime::currentDateTime());
    try {
        BackupDatabase(safety, progress);
    } catch (const EQzError& e) {
        throw EQzError(QStringLiteral("恢复前无法保存当前数据库的备份,恢复没有执行.\r\n") +
                       e.Message());
    }
    if (db.Engine() == TEngine::Sqlite) {
        db.Close();
        try {
            RestoreFile(db, path, progress);
        } catch (...) {
            db.SetConnected(true);
            throw;
        }
        db.SetConnected(true);
        TSchema::AddMissingTables(db);
        return safety;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QStringList args = ServerOptions(db, &env);
    args << QStringLiteral("--clean") << QStringLiteral("--if-exists")
         << QStringLiteral("--single-transaction") << QStringLiteral("--no-owner")
         << QStringLiteral("--no-privileges")
         << QStringLiteral("--dbname=") + db.Handle().databaseName() << path;
    // the session's prepared statements would refer to the dropped tables
    db.Close();
    try {
        RunTool(QStringLiteral("pg_restore"), args, env,
                QStringLiteral("恢复时,pg_restore 执行失败,数据库没有改变:"), progress);
    } catch (...) {
        db.SetConnected(true);
        throw;
    }
    db.SetConnected(true);
    TSchema::AddMissingTables(db);
    return safety;
}

QString TBackup::AutoBackup(const QDate& today, const TBackupProgress& progress) {
    const TBackupSettings s = LoadSettings();
    if (!IsBackupDay(s.TypeId, today)) {
        return QString();
    }
    if (s.BackDir.trimmed().isEmpty()) {
        throw EQzError(QStringLiteral("尚未设置备份目录,自动备份没有执行."));
    }
    const QString path = AutoBackupFileName(s.BackDir, today);
    BackupDatabase(path, progress);
    return path;
}
