#pragma once
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

struct sqlite3_stmt;

// A named parameter of a statement, bound by ":Name".
struct TDBParameter {
    QString Name;
    QVariant Value;
};
inline TDBParameter DBParam(const QString& name, const QVariant& value) {
    return {name, value};
}
// A BLOB parameter: the whole content is bound as binary data.
struct TxDBParameter {
    QString Name;
    QByteArray Data;
};
using TDBParams = QList<TDBParameter>;
using TxDBParams = QList<TxDBParameter>;

enum class TEngine { None, Sqlite, Postgres };

// Provider names inside connection strings.
inline const QString kProviderSqlite = QStringLiteral("SQLite");
inline const QString kProviderPostgres = QStringLiteral("PostgreSQL");

// The one database session of a workstation. Connection strings keep the "Key=Value;" form:
//   Provider=SQLite;Data Source=/path/file.db;...           (file engine)
//   Provider=PostgreSQL;Data Source=server;User ID=..;Password=..;Initial Catalog=..;[Port=..]
// A server name without Port is resolved through the alias file (see ServerAlias.h).
// Every statement is rewritten for the engine before it is prepared (see SqlDialect.h).
class TDatabase {
public:
    // Each instance owns its own Qt connection; use one instance per thread.
    TDatabase();
    ~TDatabase();
    TDatabase(const TDatabase&) = delete;
    TDatabase& operator=(const TDatabase&) = delete;

    // Closes, sets the string, opens. On failure shows "连接时失败,提示如下:\r\n%s".
    bool Connect(const QString& connectionString);
    // The same without any prompt; the driver's message goes to *error.
    bool TryConnect(const QString& connectionString, QString* error = nullptr);
    bool Connected() const;
    // Opens or closes with the current string; opening failures raise EDatabaseError.
    void SetConnected(bool value);
    void Close();

    const QString& ConnectionString() const { return m_connectionString; }
    // The value of the part "key=value;" (the key matched at the start of a part, ignoring
    // case; empty when no ";" follows the value). A value in double or single quotes may hold
    // ";" and "=", and the quote written twice; an unquoted value runs to the next ";", as
    // older stored strings have it.
    QString ConnectionValue(const QString& key) const;
    static QString ConnectionValue(const QString& connectionString, const QString& key);
    // "key=value;" with the value quoted when it holds ";" or "=" or starts with a quote.
    static QString ConnectionPart(const QString& key, const QString& value);
    bool IsSqlServer() const;
    TEngine Engine() const { return m_engine; }

    // Statements that return no rows. ExecSQL returns the number of rows affected.
    int ExecSQL(const QString& sql, const TDBParams& params = {}, const TxDBParams& blobs = {});
    void Execute(const QString& sql, const TDBParams& params = {}, const TxDBParams& blobs = {});
    // A forward-only, executed query for reading rows.
    QSqlQuery Query(const QString& sql, const TDBParams& params = {});
    // The same with all rows at hand, for seeking.
    QSqlQuery SeekableQuery(const QString& sql, const TDBParams& params = {});
    // The first field of the first row, or an invalid variant without rows.
    QVariant ScalarValue(const QString& sql, const TDBParams& params = {});

    // Write transactions: BEGIN IMMEDIATE on the file engine, so that concurrent writers
    // queue at the start instead of failing at commit. No nesting.
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool InTransaction() const { return m_inTransaction; }
    // Serialises writers of one table across workstations until the transaction ends
    // (advisory transaction lock on the server engine; the file engine's write lock
    // already covers the whole file).
    void LockTable(const QString& table);
    // Several tables in one statement, in the order given (the same order everywhere: a bill's
    // head before its lines).
    void LockTables(const QStringList& tables);

    // The date (time dropped) as an SQL literal: 'yyyy-mm-dd' on the server engine,
    // 'yyyy-mm-dd 00:00:00' on the file engine, where date-times are stored as that text.
    QString DateLiteral(const QDate& date) const;
    static QString DateLiteral(TEngine engine, const QDate& date);
    // The database server's clock.
    QDateTime ServerNow();

    // Table names (lower case) of the connected database.
    QStringList Tables() const;
    bool HasTable(const QString& table) const;

    // The statement as the engine runs it.
    QString Rewrite(const QString& sql) const;
    QSqlDatabase& Handle() { return m_db; }
    // The server engine's socket of the open connection (a cancel shuts it); -1 otherwise.
    int ServerSocket() const;

    // File engine: statements that run on every save, kept prepared while the connection is
    // open (see TSqliteRows). TakeStatement hands a kept statement over (nullptr: none kept);
    // KeepStatement takes one of this connection back, reset, or finalizes it when one is
    // kept already.
    sqlite3_stmt* TakeStatement(const QString& sql);
    void KeepStatement(const QString& sql, sqlite3_stmt* statement);

    // After an operator logged in: the restore mark is read and from then on compared at the
    // start of every transaction, in the statement that begins it; after a restore of the
    // database by anyone else the transaction is refused with "数据库已于 … 被恢复, 请重新登录."
    // (EQzError). The server engine also names the operator in the session's application name.
    void LoggedIn(const QString& loginId);
    // The restore mark now: a restore writes a new one into the restored data (server engine:
    // a restore also re-creates the tables, which changes their identity). restoredAt: when
    // the last restore was made (invalid when never).
    QString ReadRestoreMark(QDateTime* restoredAt = nullptr);
    // After this session restored the database itself: the new mark is the one to keep.
    void KeepRestoreMark();
    // The name of this workstation: QZSALE_WORKSTATION when set, otherwise the host name.
    static QString Workstation();
    // The server engine's application name of a session: "qzsale/workstation/login" (each
    // part percent-encoded, as the server keeps ASCII only), and its parts back.
    static QString ApplicationName(const QString& workstation, const QString& loginId);
    static bool ParseApplicationName(const QString& name, QString* workstation, QString* loginId);

    // A failed statement: a lost connection or a full disk raise EDatabaseUnavailable in the
    // program's words (the session reconnects before its next statement, never inside an open
    // transaction); anything else EDatabaseError. nativeCode: SQLite's result code or the
    // server's SQLSTATE.
    [[noreturn]] void Fail(const QString& driverText, const QString& nativeCode,
                           const QString& sql);

    // A value as the server engine's driver writes it into a statement (texts escaped by the
    // server's rules): NULL, '12', 'a''b', '\\x00ff', 'TRUE'; a fraction as a number: 0.5, (-2.5).
    QString Literal(const QVariant& value) const;

    // The server engine's statement with each ":Name" outside quotes replaced by its value.
    QString WithValues(const QString& text, const TDBParams& params, const TxDBParams& blobs) const;

    // Date-times travel as "yyyy-MM-dd HH:mm:ss" text; other values unchanged.
    static QVariant ToBindValue(const QVariant& value);
    // Reads the text forms back; invalid for anything else.
    static QDateTime ParseDateTime(const QVariant& value);

private:
    // Reads may run again once on a new connection when the old one turns out to be gone
    // (a server restart); writes never do.
    enum class TRetry { No, Read };
    QSqlQuery Prepare(const QString& sql, const TDBParams& params, const TxDBParams& blobs,
                      bool forwardOnly = true, TRetry retry = TRetry::No);
    [[noreturn]] void RaiseError(const QSqlError& error, const QString& sql);
    bool IsLost(const QString& nativeCode) const;
    void EnsureOpen();
    bool OpenWith(const QString& connectionString, QString* error);
    void BeginChecked();
    // Server engine: BEGIN (checked: with the restore lock and the mark) in one round trip;
    // false when it could not be taken that way (no connection, or one found gone).
    bool BeginOnServer(bool checked, QString& mark, QDateTime& restoredAt);
    static QString RestoreLockSql();
    static QDateTime ServerTime(double epochSeconds);
    QString MarkColumns() const;
    QString MarkSql() const;
    void DropConnection();

    QString m_loginId;
    QString m_mark;          // the restore mark read at login
    bool m_markKept = false; // compared at the start of every transaction

    QString m_connName;
    QSqlDatabase m_db;
    QString m_connectionString;
    TEngine m_engine = TEngine::None;
    bool m_inTransaction = false;
    QDateTime m_transactionNow;   // the server's clock in the open transaction, once read
    QSet<QString> m_lockedTables; // by LockTable in the open transaction
    mutable QHash<QString, QString> m_rewriteCache;
    QHash<QString, sqlite3_stmt*> m_kept; // by the program's text
};

// The process-wide session, created at start-up (nullptr before).
extern TDatabase* Database;
// The session an object was made with, or the process-wide one when it was given none;
// EQzError "数据库尚未连接." before there is any.
TDatabase& SessionOf(TDatabase* db);

// A transaction that rolls back unless committed (also when an error unwinds the stack).
class TTransaction {
public:
    explicit TTransaction(TDatabase& db);
    ~TTransaction();
    void Commit();
    TTransaction(const TTransaction&) = delete;
    TTransaction& operator=(const TTransaction&) = delete;

private:
    TDatabase& m_db;
    bool m_done = false;
};
