#pragma once
#include "data/Database.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

struct sqlite3;
struct sqlite3_stmt;

// Rows of a statement read straight from the file engine's library on the session's own
// connection. A record set of a year of lines holds millions of values; reading them here
// skips the driver's per-value variants (each value was copied twice before it reached the
// set). Statement errors raise EDatabaseError as the session's do.
class TSqliteRows {
public:
    // The file engine's connection of the session, nullptr on another engine.
    static sqlite3* HandleOf(TDatabase& db);

    // sql is the program's text; it is rewritten and bound as TDatabase::Query would. A kept
    // statement is prepared once per connection and handed back to the session afterwards,
    // for statements that run on every save.
    TSqliteRows(TDatabase& db, const QString& sql, const TDBParams& params, bool kept = false);
    ~TSqliteRows();
    TSqliteRows(const TSqliteRows&) = delete;
    TSqliteRows& operator=(const TSqliteRows&) = delete;

    // A kept statement is prepared again by its first step after its tables changed: ask
    // for the columns after Next().
    int ColumnCount() const;
    QString ColumnName(int column) const;
    QStringList ColumnNames() const;
    const char* ColumnNameUtf8(int column) const;
    bool Next();
    // Runs a statement that returns no rows.
    void Run();

    // The value of the current row; SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB
    // or SQLITE_NULL.
    int Type(int column) const;
    qint64 Int(int column) const;
    double Float(int column) const;
    QString Text(int column) const;
    QByteArray Bytes(int column) const;

private:
    void Bind(const TDBParams& params);
    [[noreturn]] void Fail();

    TDatabase& m_db;
    bool m_kept;
    sqlite3* m_handle = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_sql;
};
