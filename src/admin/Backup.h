#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class TDatabase;

// Whole-database backups. File engine: SQLite's online backup API in both directions, so a
// backup is a consistent copy while other workstations keep writing. Server engine: pg_dump
// (custom format) and pg_restore (clean, one transaction) with the session's server, port,
// user and password; the file is written and read on this workstation.

// Backup plans of table backup (TypeId), in the order of the choices.
enum TBackupPlan { bpNone = 0, bpEveryExit = 1, bpMonday = 2, bpFirstOfMonth = 3 };

struct TBackupSettings {
    int TypeId = bpNone;
    QString BackDir; // with a trailing separator
};

// Called again and again while a long backup or restore runs (a window keeps painting).
using TBackupProgress = std::function<void()>;

class TBackup {
public:
    explicit TBackup(TDatabase* db = nullptr) : m_db(db) {}

    // The choices of "备份计划", in TypeId order.
    static QStringList PlanNames();
    // The one row of table backup; without it plan 0 and an empty folder.
    TBackupSettings LoadSettings();
    // "update [backup] set ...": the folder gets its trailing separator first.
    void SaveSettings(int typeId, const QString& dir);
    // The folder with exactly one trailing separator ("" stays "").
    static QString WithTrailingSeparator(const QString& dir);
    // Whether the plan backs up automatically on that day.
    static bool IsBackupDay(int typeId, const QDate& day);
    // dir + "bak" + yyyymmdd + ".bak"
    static QString AutoBackupFileName(const QString& dir, const QDate& day);

    // One backup to path (an existing file is replaced only once the new one is complete).
    // Errors raise EQzError with the message to show.
    void BackupDatabase(const QString& path, const TBackupProgress& progress = {});
    // Refuses (EQzError) a file that is not a readable backup holding the program's tables.
    void CheckBackupFile(const QString& path, const TBackupProgress& progress = {});
    // Checks the file, writes a safety backup of the current database beside it, then
    // replaces the database by the backup. Returns the safety backup's path.
    QString RestoreDatabase(const QString& path, const TBackupProgress& progress = {});
    // The safety backup beside path for a restore at that moment: "恢复前备份yyyyMMdd-HHmmss.bak",
    // numbered on when that name is taken or is path itself.
    static QString SafetyBackupName(const QString& path, const QDateTime& at);
    // Who else uses the database now, one line each: server engine, the other sessions of this
    // database (workstation and operator for this program's); file engine, the other programs
    // holding the file. A restore takes away what they saved after the backup.
    QStringList OtherSessions();
    // SQLite's full integrity check of a database file: empty when sound, else the first
    // problem (or why the file cannot be read).
    static QString IntegrityProblem(const QString& file, const TBackupProgress& progress = {});
    // The backup of the closing sequence: by the stored plan for that day. Returns the file
    // written, empty when the plan says no. Errors raise EQzError.
    QString AutoBackup(const QDate& today, const TBackupProgress& progress = {});

private:
    TDatabase& Db() const;
    TDatabase* m_db;
};
