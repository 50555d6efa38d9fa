/*
 * Runs a statement on the session's own SQLite connection through the library's C interface. The
 * constructor finds the connection, reconnecting when outside a transaction, then takes a kept
 * statement from the session or prepares the rewritten SQL, and binds the parameters. Next steps
 * through the rows and the getters read the current one. The destructor hands a kept statement
 * back to the session or finalizes it. Every library error goes through Fail into the session's
 * Fail, which throws.
 */
#include "data/SqliteRows.h"

#include "data/QueryRunner.h"

#include "core/Errors.h"

#include <QSqlDriver>
#include <sqlite3.h>

sqlite3* TSqliteRows::HandleOf(TDatabase& db) {
    // Only an open SQLite connection whose driver handle has the sqlite3* type name yields a
    // handle.
    if (db.Engine() != TEngine::Sqlite || !db.Handle().isOpen()) {
        return nullptr;
    }
    const QVariant v = db.Handle().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) {
        return nullptr;
    }
    return *static_cast<sqlite3* const*>(v.constData());
}

TSqliteRows::TSqliteRows(TDatabase& db, const QString& sql, const TDBParams& params, bool kept)
    : m_db(db), m_kept(kept), m_handle(HandleOf(db)), m_sql(sql) {
    // Inside a transaction a new connection would not carry that transaction, so the statement
    // fails instead of reconnecting.
    if (!m_handle && db.Engine() == TEngine::Sqlite && !db.InTransaction()) {
        // the connection went with an error of the file: a new one, as for every statement
        db.SetConnected(true);
        m_handle = HandleOf(db);
    }
    if (!m_handle) {
        throw EDatabaseError(QStringLiteral("数据库尚未连接."), sql);
    }
    if (m_kept) {
        // The session has no statement for this sql until one has been handed back, so the first
        // run still prepares.
        m_stmt = db.TakeStatement(sql);
    }
    if (!m_stmt) {
        // The SQL is rewritten the same way TDatabase::Query rewrites it, and passed as UTF-8 with
        // its byte length.
        const QByteArray text = db.Rewrite(sql).toUtf8();
        if (sqlite3_prepare_v2(m_handle, text.constData(), int(text.size()), &m_stmt, nullptr) !=
            SQLITE_OK) {
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
            Fail();
        }
    }
    // a statement that fails to bind is not kept: it goes with the error
    try {
        Bind(params);
    } catch (...) {
        sqlite3_finalize(m_stmt);
        throw;
    }
}

void TSqliteRows::Bind(const TDBParams& params) {
    for (const TDBParameter& p : params) {
        // Statements name parameters ":Name", so a parameter "Id" is looked up as ":Id".
        const QByteArray name = ":" + p.Name.toUtf8();
        const int at = sqlite3_bind_parameter_index(m_stmt, name.constData());
        if (at == 0) {
            continue; // as the driver does with a value the statement does not use
        }
        const QVariant v = TDatabase::ToBindValue(p.Value);
        int rc = SQLITE_OK;
        if (v.isNull()) {
            rc = sqlite3_bind_null(m_stmt, at);
        } else {
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::Bool:
                // Booleans bind as 0 or 1, and unsigned ints are widened to 64 bits.
                rc = sqlite3_bind_int64(m_stmt, at, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(m_stmt, at, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                // SQLITE_TRANSIENT makes the library copy the bytes, because b is destroyed before
                // the statement steps.
                rc = sqlite3_bind_blob(m_stmt, at, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                // Every other type, such as text or date-times, is bound as UTF-8 text of its
                // string form.
                const QByteArray t = v.toString().toUtf8();
                rc = sqlite3_bind_text(m_stmt, at, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK) {
            Fail();
        }
    }
}

TSqliteRows::~TSqliteRows() {
    // kept only for the connection it was prepared on
    if (m_kept && HandleOf(m_db) == m_handle) {
        // The session owns the statement from here and gives it out again for the same sql through
        // TakeStatement.
        m_db.KeepStatement(m_sql, m_stmt);
    } else {
        sqlite3_finalize(m_stmt);
    }
}

void TSqliteRows::Fail() {
    // The message and code are read before finalizing, so that finalizing cannot replace them.
    const QString text = QString::fromUtf8(sqlite3_errmsg(m_handle));
    const QString code = QString::number(sqlite3_extended_errcode(m_handle));
    // a damaged or vanished file and a full disk are told in the session's words, and the
    // session may close its connection for them, which no statement of it may outlive
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    // Fail is marked noreturn, so the session's Fail must leave by throwing.
    m_db.Fail(text, code, m_sql);
}

int TSqliteRows::ColumnCount() const {
    return sqlite3_column_count(m_stmt);
}

QString TSqliteRows::ColumnName(int column) const {
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

QStringList TSqliteRows::ColumnNames() const {
    QStringList names;
    for (int c = 0; c < ColumnCount(); ++c) {
        names << ColumnName(c);
    }
    return names;
}

const char* TSqliteRows::ColumnNameUtf8(int column) const {
    // The pointer belongs to the library and is valid only while the statement lives and is not
    // prepared again.
    return sqlite3_column_name(m_stmt, column);
}

bool TSqliteRows::Next() {
    // SQLITE_ROW means a row, SQLITE_DONE ends with false, and any other code throws through Fail.
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        RunnerRowRead();
        return true;
    }
    if (rc != SQLITE_DONE) {
        Fail();
    }
    return false;
}

void TSqliteRows::Run() {
    // Steps until SQLITE_DONE; any rows are stepped over unread.
    while (Next()) {
    }
}

int TSqliteRows::Type(int column) const {
    return sqlite3_column_type(m_stmt, column);
}

qint64 TSqliteRows::Int(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}

double TSqliteRows::Float(int column) const {
    return sqlite3_column_double(m_stmt, column);
}

QString TSqliteRows::Text(int column) const {
    // A NULL value gives a null pointer and a null QString. The byte count is asked for after the
    // text, so it measures the UTF-8 form.
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return t ? QString::fromUtf8(t, sqlite3_column_bytes(m_stmt, column)) : QString();
}

QByteArray TSqliteRows::Bytes(int column) const {
    // A NULL value and an empty blob both give a null pointer, and then an empty QByteArray.
    const void* b = sqlite3_column_blob(m_stmt, column);
    return b ? QByteArray(static_cast<const char*>(b), sqlite3_column_bytes(m_stmt, column))
             : QByteArray();
}
