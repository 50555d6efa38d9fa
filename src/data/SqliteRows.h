#pragma once
#include "data/Database.h"

#include <QByteArray>
#include <QString>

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

    // sql is the program's text; it is rewritten and bound as TDatabase::Query would.
    TSqliteRows(TDatabase& db, const QString& sql, const TDBParams& params);
    ~TSqliteRows();
    TSqliteRows(const TSqliteRows&) = delete;
    TSqliteRows& operator=(const TSqliteRows&) = delete;

    int ColumnCount() const;
    QString ColumnName(int column) const;
    bool Next();

    // The value of the current row; SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB
    // or SQLITE_NULL.
    int Type(int column) const;
    qint64 Int(int column) const;
    double Float(int column) const;
    QString Text(int column) const;
    QByteArray Bytes(int column) const;

private:
    [[noreturn]] void Fail() const;

    sqlite3* m_handle = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_sql;
};
