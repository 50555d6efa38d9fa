#include "data/Database.h"
#include "data/QueryRunner.h"

#include "core/Common.h"
#include "core/Errors.h"
#include "data/QueryRunner.h"
#include "data/ServerAlias.h"
#include "data/SqlDialect.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QLocale>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSysInfo>
#include <QUrl>
#include <QtNumeric>
#include <cmath>
#include <ctime>
#include <libpq-fe.h>
#include <malloc.h>
#include <sqlite3.h>

TDatabase* Database = nullptr;

TDatabase& SessionOf(TDatabase* db) {
    // on a query runner's thread its clone stands for the session
    TDatabase* asked = RunnerSession(db);
    TDatabase* d = asked ? asked : Database;
    if (!d) {
        throw EQzError(QStringLiteral("数据库尚未连接."));
    }
    return *d;
}

namespace {

// Every local date and time a set reads goes through the C library's mktime, which looks at
// /etc/localtime again on each call when TZ is not set (a file-system call per value: a year of
// lines spent a quarter of its reading there). Naming the same default zone file once, before
// any thread starts, makes the library read it once; Qt takes ":/etc/localtime" as the system
// zone too. A TZ the user set stays as it is.
const bool g_timeZoneNamed = [] {
    if (qEnvironmentVariableIsEmpty("TZ")) {
        qputenv("TZ", ":/etc/localtime");
        tzset();
    }
    return true;
}();

// A large result's values are freed on a thread of their own (DropRowsLater) while the next
// query reads: kept in the C library's fast lists, each of them made the reading thread gather
// millions of pieces again at its next large allocation (a third of a second at a time, where
// a cancel had to wait). Without those lists a freed piece joins its neighbours at once.
const bool g_fastListsOff = [] {
    mallopt(M_MXFAST, 0);
    return true;
}();

QAtomicInt g_connectionCounter;
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
constexpr int kDefaultServerPort = 5432;
constexpr int kRewriteCacheLimit = 4000;
const QString kAppPrefix = QStringLiteral("qzsale/");
const QString kLostPrefix = QStringLiteral("与数据库的连接已断开, ");

PGconn* PgConnOf(const QSqlDatabase& db) {
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "pg_conn*") != 0) {
        return nullptr;
    }
    return *static_cast<PGconn* const*>(v.constData());
}

QString FirstLine(const QString& text) {
    return text.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
}

} // namespace

TDatabase::TDatabase()
    : m_connName(QStringLiteral("qzdb_%1").arg(g_connectionCounter.fetchAndAddRelaxed(1))) {}

TDatabase::~TDatabase() {
    Close();
    m_db = QSqlDatabase();
    if (QSqlDatabase::contains(m_connName)) {
        QSqlDatabase::removeDatabase(m_connName);
    }
}

QString TDatabase::ConnectionValue(const QString& connectionString, const QString& key) {
    const QString& cs = connectionString;
    qsizetype i = 0;
    while (i < cs.size()) {
        const qsizetype eq = cs.indexOf(QLatin1Char('='), i);
        const qsizetype semi = cs.indexOf(QLatin1Char(';'), i);
        if (eq < 0) {
            return {};
        }
        if (semi >= 0 && semi < eq) {
            i = semi + 1; // a part without "=": no key
            continue;
        }
        const QString name = cs.mid(i, eq - i).trimmed();
        const qsizetype v = eq + 1;
        QString value;
        qsizetype end = -1; // the ";" that ends the part
        bool quotedRead = false;
        if (v < cs.size() && (cs.at(v) == QLatin1Char('"') || cs.at(v) == QLatin1Char('\''))) {
            // a quoted value: the quote written twice stands for itself
            const QChar q = cs.at(v);
            qsizetype j = v + 1;
            QString text;
            while (j < cs.size()) {
                if (cs.at(j) == q) {
                    if (j + 1 < cs.size() && cs.at(j + 1) == q) {
                        text += q;
                        j += 2;
                        continue;
                    }
                    break;
                }
                text += cs.at(j++);
            }
            qsizetype after = j + 1;
            while (after < cs.size() && cs.at(after) == QLatin1Char(' ')) {
                ++after;
            }
            if (j < cs.size() && (after >= cs.size() || cs.at(after) == QLatin1Char(';'))) {
                value = text;
                end = after < cs.size() ? after : -1;
                quotedRead = true;
            }
        }
        if (!quotedRead) {
            // unquoted, as older strings were written: up to the next ";"
            end = cs.indexOf(QLatin1Char(';'), v);
            value = end < 0 ? QString() : cs.mid(v, end - v);
        }
        if (name.compare(key, Qt::CaseInsensitive) == 0) {
            return end < 0 ? QString() : value;
        }
        if (end < 0) {
            return {};
        }
        i = end + 1;
    }
    return {};
}

QString TDatabase::ConnectionPart(const QString& key, const QString& value) {
    QString v = value;
    if (v.contains(QLatin1Char(';')) || v.contains(QLatin1Char('=')) ||
        v.startsWith(QLatin1Char('"')) || v.startsWith(QLatin1Char('\''))) {
        v.replace(QLatin1Char('"'), QLatin1String("\"\""));
        v = QLatin1Char('"') + v + QLatin1Char('"');
    }
    return key + QLatin1Char('=') + v + QLatin1Char(';');
}

QString TDatabase::ConnectionValue(const QString& key) const {
    return ConnectionValue(m_connectionString, key);
}

bool TDatabase::IsSqlServer() const {
    return ConnectionValue(QStringLiteral("Provider")) != kProviderSqlite;
}

bool TDatabase::Connect(const QString& connectionString) {
    QString error;
    if (TryConnect(connectionString, &error)) {
        return true;
    }
    ShowInfo(QStringLiteral("连接时失败,提示如下:\r\n%1").arg(error));
    return false;
}

bool TDatabase::TryConnect(const QString& connectionString, QString* error) {
    Close();
    m_connectionString = connectionString;
    // another database: its operator logs in afresh
    m_loginId.clear();
    m_markKept = false;
    QString message;
    const bool ok = OpenWith(connectionString, &message);
    if (error) {
        *error = message;
    }
    return ok;
}

bool TDatabase::OpenWith(const QString& cs, QString* error) {
    // Connection strings end most values with ";"; accept a last value without one too.
    const QString s = cs.endsWith(QLatin1Char(';')) ? cs : cs + QLatin1Char(';');
    const QString provider = ConnectionValue(s, QStringLiteral("Provider"));
    m_engine = TEngine::None;
    if (QSqlDatabase::contains(m_connName)) {
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connName);
    }
    if (provider == kProviderSqlite) {
        const QString file = ConnectionValue(s, QStringLiteral("Data Source"));
        if (file.isEmpty()) {
            *error = QStringLiteral("未指定数据库文件.");
            return false;
        }
        const bool mayCreate = ConnectionValue(s, QStringLiteral("Mode")).trimmed() ==
                               QLatin1String("ReadWriteCreate");
        if (!mayCreate && !QFileInfo::exists(file)) {
            *error = QStringLiteral("数据库文件不存在: %1").arg(file);
            return false;
        }
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connName);
        m_db.setDatabaseName(file);
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=60000"));
        m_engine = TEngine::Sqlite;
    } else if (provider == kProviderPostgres) {
        const QString server = ConnectionValue(s, QStringLiteral("Data Source"));
        QString host;
        int port = kDefaultServerPort;
        const QString portText = ConnectionValue(s, QStringLiteral("Port"));
        if (!portText.isEmpty()) {
            host = server;
            port = portText.toInt();
        } else {
            TServerAlias::Resolve(server, kDefaultServerPort, &host, &port);
        }
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connName);
        m_db.setHostName(host);
        m_db.setPort(port);
        m_db.setDatabaseName(ConnectionValue(s, QStringLiteral("Initial Catalog")));
        m_db.setUserName(ConnectionValue(s, QStringLiteral("User ID")));
        m_db.setPassword(ConnectionValue(s, QStringLiteral("Password")));
        // other workstations see who is connected (before a restore, for one)
        m_db.setConnectOptions(QStringLiteral("connect_timeout=15;application_name=") +
                               ApplicationName(Workstation(), m_loginId));
        m_engine = TEngine::Postgres;
    } else {
        *error = QStringLiteral("不支持的数据提供者: %1").arg(provider);
        return false;
    }
    if (!m_db.open()) {
        *error = m_db.lastError().text();
        m_engine = TEngine::None;
        return false;
    }
    QSqlQuery q(m_db);
    const QStringList setup =
        m_engine == TEngine::Sqlite
            ? QStringList{QStringLiteral("PRAGMA journal_mode=WAL"),
                          QStringLiteral("PRAGMA synchronous=FULL"),
                          QStringLiteral("PRAGMA foreign_keys=OFF"),
                          // analyses over years of lines read the same pages again and again;
                          // the default 2 MB cache sends them back to the file system
                          QStringLiteral("PRAGMA cache_size=-65536")}
            : QStringList{QStringLiteral("SET client_encoding TO 'UTF8'"),
                          QStringLiteral("SET client_min_messages TO warning")};
    for (const QString& stmt : setup) {
        if (!q.exec(stmt)) {
            // e.g. a file that is not a database only fails at its first statement
            *error = q.lastError().text();
            m_db.close();
            m_engine = TEngine::None;
            return false;
        }
    }
    return true;
}

bool TDatabase::Connected() const {
    return m_db.isValid() && m_db.isOpen();
}

void TDatabase::SetConnected(bool value) {
    if (value == Connected()) {
        return;
    }
    if (value) {
        QString error;
        if (!OpenWith(m_connectionString, &error)) {
            throw EDatabaseError(error, QString());
        }
    } else {
        Close();
    }
}

void TDatabase::Close() {
    DropConnection();
    m_inTransaction = false;
}

void TDatabase::DropConnection() {
    // prepared statements belong to the connection, which does not close while they live
    for (sqlite3_stmt* statement : std::as_const(m_kept)) {
        sqlite3_finalize(statement);
    }
    m_kept.clear();
    if (m_db.isValid() && m_db.isOpen()) {
        m_db.close();
    }
}

void TDatabase::EnsureOpen() {
    if (Connected()) {
        return;
    }
    if (m_connectionString.isEmpty()) {
        throw EDatabaseError(QStringLiteral("数据库尚未连接."), QString());
    }
    if (m_inTransaction) {
        // what the transaction wrote went with the connection; a new one would write the rest
        // without it
        throw EDatabaseUnavailable(
            kLostPrefix + QStringLiteral("这次操作没有保存任何内容, 窗口中所做的修改仍然保留. "
                                         "程序会在下一次操作前自动重新连接."));
    }
    QString error;
    if (!OpenWith(m_connectionString, &error)) {
        throw EDatabaseUnavailable(
            kLostPrefix +
            QStringLiteral(
                "重新连接没有成功, 这次操作没有执行, 没有保存任何内容, 窗口中所做的修改仍然"
                "保留. 请检查网络和数据库服务器, 稍后再试.\r\n") +
            FirstLine(error));
    }
}

QString TDatabase::Rewrite(const QString& sql) const {
    if (m_engine != TEngine::Postgres) {
        return sql;
    }
    auto it = m_rewriteCache.constFind(sql);
    if (it != m_rewriteCache.constEnd()) {
        return *it;
    }
    if (m_rewriteCache.size() > kRewriteCacheLimit) {
        m_rewriteCache.clear();
    }
    const QString out = TSqlDialect::Rewrite(m_engine, sql);
    m_rewriteCache.insert(sql, out);
    return out;
}

QVariant TDatabase::ToBindValue(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.isValid() ? QVariant(dt.toString(kDateTimeFormat))
                            : QVariant(QMetaType::fromType<QString>());
    }
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        return d.isValid() ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd 00:00:00")))
                           : QVariant(QMetaType::fromType<QString>());
    }
    default:
        return value;
    }
}

QDateTime TDatabase::ParseDateTime(const QVariant& value) {
    if (value.isNull()) {
        return {};
    }
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QDate:
        return value.toDate().startOfDay();
    default:
        break;
    }
    const QString text = value.toString().trimmed();
    if (text.isEmpty()) {
        return {};
    }
    // Fast path for the stored form "yyyy-MM-dd HH:mm:ss": loading a year of lines parses
    // hundreds of thousands of these.
    if ((text.size() == 19 || text.size() == 10) && text.at(4) == QLatin1Char('-') &&
        text.at(7) == QLatin1Char('-')) {
        // rows of one day follow each other in most results, and making a local date-time is
        // the expensive part
        thread_local QString lastText;
        thread_local QDateTime lastValue;
        if (text == lastText) {
            return lastValue;
        }
        auto num = [&](int at, int len) {
            int v = 0;
            for (int i = at; i < at + len; ++i) {
                const int d = text.at(i).unicode() - '0';
                if (d < 0 || d > 9) {
                    return -1;
                }
                v = v * 10 + d;
            }
            return v;
        };
        const QDate d(num(0, 4), num(5, 2), num(8, 2));
        if (text.size() == 10 && d.isValid()) {
            lastValue = QDateTime(d, QTime(0, 0));
            lastText = text;
            return lastValue;
        }
        if (d.isValid() && text.at(10) == QLatin1Char(' ') && text.at(13) == QLatin1Char(':') &&
            text.at(16) == QLatin1Char(':')) {
            const QTime t(num(11, 2), num(14, 2), num(17, 2));
            if (t.isValid()) {
                lastValue = QDateTime(d, t);
                lastText = text;
                return lastValue;
            }
        }
    }
    QDateTime dt = QDateTime::fromString(text.left(19), kDateTimeFormat);
    if (!dt.isValid()) {
        dt = QDateTime::fromString(text, Qt::ISODate);
    }
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid()) {
            dt = d.startOfDay();
        }
    }
    return dt;
}

int TDatabase::ServerSocket() const {
    const PGconn* conn = m_engine == TEngine::Postgres ? PgConnOf(m_db) : nullptr;
    return conn ? PQsocket(conn) : -1;
}

void TDatabase::RaiseError(const QSqlError& error, const QString& sql) {
    QString text = error.databaseText();
    if (text.isEmpty()) {
        text = error.text();
    }
    Fail(text, error.nativeErrorCode(), sql);
}

bool TDatabase::IsLost(const QString& nativeCode) const {
    if (m_engine == TEngine::Postgres) {
        // 57P01..03: the server shuts down, crashed or is not ready yet
        if (nativeCode.startsWith(QLatin1String("08")) ||
            nativeCode.startsWith(QLatin1String("57P0"))) {
            return true;
        }
        const PGconn* conn = PgConnOf(m_db);
        return !m_db.isOpen() || !conn || PQstatus(conn) == CONNECTION_BAD;
    }
    if (m_engine == TEngine::Sqlite) {
        const int rc = nativeCode.toInt() & 0xff;
        return rc == SQLITE_IOERR || rc == SQLITE_CANTOPEN;
    }
    return false;
}

void TDatabase::Fail(const QString& driverText, const QString& nativeCode, const QString& sql) {
    const bool full = m_engine == TEngine::Sqlite ? (nativeCode.toInt() & 0xff) == SQLITE_FULL
                                                  : nativeCode == QLatin1String("53100");
    if (full) {
        if (m_engine == TEngine::Sqlite) {
            // the write-ahead log holds the space the failed transaction took: given back at
            // once, so that the disk is not left full by the log (the next start writes too);
            // the connection goes, so nothing more of the transaction runs on it
            QSqlQuery q(m_db);
            q.exec(QStringLiteral("ROLLBACK"));
            q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            q = QSqlQuery();
            DropConnection();
        }
        const QString where = m_engine == TEngine::Sqlite
                                  ? QStringLiteral("数据库文件所在的文件夹 %1 所在的磁盘")
                                        .arg(QFileInfo(m_db.databaseName()).absolutePath())
                                  : QStringLiteral("数据库服务器 %1 的磁盘").arg(m_db.hostName());
        throw EDatabaseUnavailable(QStringLiteral("磁盘已满: %1没有剩余空间. 这次操作没有保存, "
                                                  "窗口中所做的修改仍然保留; 腾出空间后可以再试.")
                                       .arg(where));
    }
    if (!IsLost(nativeCode)) {
        throw EDatabaseError(driverText.trimmed(), sql);
    }
    const QString where =
        m_engine == TEngine::Sqlite
            ? QStringLiteral("数据库文件 %1").arg(m_db.databaseName())
            : QStringLiteral("数据库服务器 %1:%2").arg(m_db.hostName()).arg(m_db.port());
    QString what;
    if (sql == QLatin1String("COMMIT")) {
        what = QStringLiteral("无法确定这次保存是否已经完成; 窗口中所做的修改仍然保留, 连接恢复后请"
                              "重新打开单据查看.");
    } else if (m_inTransaction) {
        what = QStringLiteral("这次操作没有保存任何内容, 窗口中所做的修改仍然保留; 程序会在下一次"
                              "操作前自动重新连接, 连接恢复后可以再保存一次.");
    } else {
        what = QStringLiteral("这次操作没有完成, 窗口中所做的修改仍然保留; 程序会在下一次操作前自动"
                              "重新连接.");
    }
    // the next statement opens a new connection (outside a transaction)
    DropConnection();
    throw EDatabaseUnavailable(kLostPrefix + what + QStringLiteral("\r\n") + where +
                               QStringLiteral(": ") + FirstLine(driverText));
}

QString TDatabase::Literal(const QVariant& value) const {
    const QVariant v = ToBindValue(value);
    // a null text or byte array is NULL, as the driver binds it
    if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isNull()) ||
        (v.typeId() == QMetaType::QByteArray && v.toByteArray().isNull())) {
        return QStringLiteral("NULL");
    }
    switch (v.typeId()) {
    // the driver's own text of a number, without the variant and field it goes through there
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QLatin1Char('\'') + QString::number(v.toLongLong()) + QLatin1Char('\'');
    case QMetaType::Double:
        if (qIsFinite(v.toDouble())) {
            // a number with a fraction stays a number: "IntCol * :Rate" is computed with the
            // fraction, where a bound value took the column's type and was rounded (a sign
            // goes in brackets, so that "a -:b" does not become a comment)
            const QString text = QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
            return text.startsWith(QLatin1Char('-')) ? QLatin1Char('(') + text + QLatin1Char(')')
                                                     : text;
        }
        break;
    default:
        break;
    }
    QSqlField field(QString(), v.metaType());
    field.setValue(v);
    const QString text = m_db.driver()->formatValue(field);
    // whole numbers and yes/no in quotes as well: a literal of no type takes its type from where
    // it stands, as a bound value did (a key compared with a text column)
    return text.startsWith(QLatin1Char('\'')) ? text : QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString TDatabase::WithValues(const QString& text, const TDBParams& params,
                              const TxDBParams& blobs) const {
    auto isNameChar = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
               u == '_';
    };
    // ":Name" as the driver finds it: outside quotes, not the second colon of a cast
    QString out;
    out.reserve(text.size() + 16 * int(params.size()));
    QChar quote;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            if (c == quote) {
                quote = QChar();
            }
            out += c;
            ++i;
            continue;
        }
        if (c == QLatin1Char(':') && (i == 0 || text.at(i - 1) != QLatin1Char(':')) && i + 1 < n &&
            isNameChar(text.at(i + 1))) {
            qsizetype end = i + 1;
            while (end < n && isNameChar(text.at(end))) {
                ++end;
            }
            const QStringView name = QStringView(text).mid(i + 1, end - i - 1);
            QString value = QStringLiteral("NULL"); // a name nothing was bound to
            for (const TDBParameter& p : params) {
                if (p.Name == name) {
                    value = Literal(p.Value);
                    break;
                }
            }
            for (const TxDBParameter& b : blobs) {
                if (b.Name == name) {
                    value = Literal(b.Data);
                    break;
                }
            }
            out += value;
            i = end;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            quote = c;
        }
        out += c;
        ++i;
    }
    return out;
}

QSqlQuery TDatabase::Prepare(const QString& sql, const TDBParams& params, const TxDBParams& blobs,
                             bool forwardOnly, TRetry retry) {
    const QString text = Rewrite(sql);
    for (int attempt = 0;; ++attempt) {
        // a cancelled reading starts nothing more, nor again on a new connection after its
        // own was shut by the cancel
        TQueryRunner::CheckCancelled();
        EnsureOpen();
        QSqlQuery q(m_db);
        q.setForwardOnly(forwardOnly);
        q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        bool ok;
        if (params.isEmpty() && blobs.isEmpty()) {
            ok = q.exec(text);
        } else if (m_engine == TEngine::Postgres) {
            // the driver would prepare, run and drop a statement: three round trips where the
            // values written in, as it writes them into its own run, take one
            ok = q.exec(WithValues(text, params, blobs));
        } else {
            ok = q.prepare(text);
            if (ok) {
                for (const TDBParameter& p : params) {
                    q.bindValue(QLatin1Char(':') + p.Name, ToBindValue(p.Value));
                }
                for (const TxDBParameter& b : blobs) {
                    q.bindValue(QLatin1Char(':') + b.Name, b.Data, QSql::In | QSql::Binary);
                }
                ok = q.exec();
            }
        }
        if (ok) {
            return q;
        }
        const QSqlError error = q.lastError();
        q = QSqlQuery();
        // the first statement after a server restart finds the old connection gone: a read
        // (or the start of a transaction) runs once more on a new one, a write never does
        if (attempt == 0 && retry == TRetry::Read && !m_inTransaction &&
            m_engine == TEngine::Postgres && IsLost(error.nativeErrorCode())) {
            DropConnection();
            continue;
        }
        RaiseError(error, sql);
    }
}

int TDatabase::ExecSQL(const QString& sql, const TDBParams& params, const TxDBParams& blobs) {
    QSqlQuery q = Prepare(sql, params, blobs);
    return q.numRowsAffected();
}

void TDatabase::Execute(const QString& sql, const TDBParams& params, const TxDBParams& blobs) {
    Prepare(sql, params, blobs);
}

QSqlQuery TDatabase::Query(const QString& sql, const TDBParams& params) {
    return Prepare(sql, params, {}, true, TRetry::Read);
}

QSqlQuery TDatabase::SeekableQuery(const QString& sql, const TDBParams& params) {
    return Prepare(sql, params, {}, false, TRetry::Read);
}

sqlite3_stmt* TDatabase::TakeStatement(const QString& sql) {
    return m_kept.take(sql);
}

void TDatabase::KeepStatement(const QString& sql, sqlite3_stmt* statement) {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (m_kept.contains(sql)) {
        sqlite3_finalize(statement);
        return;
    }
    m_kept.insert(sql, statement);
}

QVariant TDatabase::ScalarValue(const QString& sql, const TDBParams& params) {
    QSqlQuery q = Prepare(sql, params, {}, true, TRetry::Read);
    if (q.next()) {
        return q.value(0);
    }
    return {};
}

void TDatabase::BeginTrans() {
    if (m_inTransaction) {
        throw EQzError(QStringLiteral("事务不能嵌套."));
    }
    m_lockedTables.clear();
    m_transactionNow = QDateTime();
    if (m_markKept) {
        BeginChecked();
        return;
    }
    QString mark;
    QDateTime restoredAt;
    if (BeginOnServer(false, mark, restoredAt)) {
        return;
    }
    // nothing has run yet: on a connection found gone it starts again on a new one
    Prepare(m_engine == TEngine::Sqlite ? QStringLiteral("BEGIN IMMEDIATE")
                                        : QStringLiteral("BEGIN"),
            {}, {}, true, TRetry::Read);
    m_inTransaction = true;
}

QString TDatabase::MarkColumns() const {
    // on the server a restore re-creates every table of the dump, so the identity of one of
    // the first version's tables changes with it even before the new mark is written
    return m_engine == TEngine::Postgres
               ? QStringLiteral("'company'::regclass::oid::text || '/' || "
                                "coalesce(max(Generation), ''), max(RestoredAt)")
               : QStringLiteral("coalesce(max(Generation), ''), max(RestoredAt)");
}

QString TDatabase::MarkSql() const {
    return QStringLiteral("select ") + MarkColumns() + QStringLiteral(" from dbstate");
}

bool TDatabase::BeginOnServer(bool checked, QString& mark, QDateTime& restoredAt) {
    PGconn* conn = m_engine == TEngine::Postgres && Connected() ? PgConnOf(m_db) : nullptr;
    if (!conn || PQtransactionStatus(conn) != PQTRANS_IDLE) {
        return false;
    }
    // the start of the transaction, the restore lock, the mark and the server's clock (which
    // stays at the transaction's start until its end) in one round trip; a restore on the
    // server holds that lock while pg_restore runs: a save waits for it at its start, where it
    // holds nothing the restore could wait for in turn
    const QString sql = checked ? QStringLiteral("select extract(epoch from now()), ") +
                                      MarkColumns() + QStringLiteral(" from dbstate")
                                : QStringLiteral("select extract(epoch from now())");
    const QByteArray text = (QStringLiteral("BEGIN; ") +
                             (checked ? RestoreLockSql() + QStringLiteral("; ") : QString()) + sql)
                                .toUtf8();
    PGresult* r = PQexec(conn, text.constData());
    if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1) {
        m_transactionNow = ServerTime(QString::fromLatin1(PQgetvalue(r, 0, 0)).toDouble());
        if (checked) {
            mark = QString::fromUtf8(PQgetvalue(r, 0, 1));
            if (!PQgetisnull(r, 0, 2)) {
                restoredAt = ParseDateTime(QString::fromUtf8(PQgetvalue(r, 0, 2)));
            }
        }
        PQclear(r);
        m_inTransaction = true;
        return true;
    }
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const QString code = state ? QString::fromLatin1(state) : QString();
    const QString error = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(conn));
    PQclear(r);
    if (PQstatus(conn) == CONNECTION_OK && PQtransactionStatus(conn) != PQTRANS_IDLE) {
        PQclear(PQexec(conn, "ROLLBACK"));
    }
    if (!IsLost(code)) {
        Fail(error, code, sql);
    }
    // a server restart since the last statement: once more, the long way
    DropConnection();
    return false;
}

QString TDatabase::RestoreLockSql() {
    return QStringLiteral("select pg_advisory_xact_lock_shared(hashtext('qz_restore'))");
}

QDateTime TDatabase::ServerTime(double epochSeconds) {
    // local time to the second, as the bills keep it
    return QDateTime::fromSecsSinceEpoch(qint64(std::floor(epochSeconds)));
}

void TDatabase::BeginChecked() {
    QString mark;
    QDateTime restoredAt;
    BeginOnServer(true, mark, restoredAt);
    if (!m_inTransaction) {
        Prepare(m_engine == TEngine::Sqlite ? QStringLiteral("BEGIN IMMEDIATE")
                                            : QStringLiteral("BEGIN"),
                {}, {}, true, TRetry::Read);
        m_inTransaction = true;
        try {
            if (m_engine == TEngine::Postgres) {
                Prepare(RestoreLockSql(), {}, {});
            }
            // the engine is known only once connected
            QSqlQuery q = Prepare(MarkSql(), {}, {});
            if (q.next()) {
                mark = q.value(0).toString();
                restoredAt = ParseDateTime(q.value(1));
            }
        } catch (...) {
            RollbackTrans();
            throw;
        }
    }
    if (mark != m_mark) {
        RollbackTrans();
        throw EDatabaseUnavailable(
            restoredAt.isValid()
                ? QStringLiteral("数据库已于 %1 被恢复, 请重新登录.")
                      .arg(restoredAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                : QStringLiteral("数据库已被恢复, 请重新登录."));
    }
}

QString TDatabase::ReadRestoreMark(QDateTime* restoredAt) {
    if (!HasTable(QStringLiteral("dbstate"))) {
        return QString();
    }
    QSqlQuery q = Query(MarkSql());
    if (!q.next()) {
        return QString();
    }
    if (restoredAt) {
        *restoredAt = ParseDateTime(q.value(1));
    }
    return q.value(0).toString();
}

void TDatabase::LoggedIn(const QString& loginId) {
    m_loginId = loginId;
    if (m_engine == TEngine::Postgres) {
        Execute(QStringLiteral("set application_name = '%1'")
                    .arg(ApplicationName(Workstation(), loginId)));
    }
    // a database of an older version without the table: nothing to compare with
    m_markKept = HasTable(QStringLiteral("dbstate"));
    m_mark = m_markKept ? ReadRestoreMark() : QString();
}

void TDatabase::KeepRestoreMark() {
    if (m_markKept) {
        m_mark = ReadRestoreMark();
    }
}

QString TDatabase::Workstation() {
    const QString fromEnv = qEnvironmentVariable("QZSALE_WORKSTATION").trimmed();
    return fromEnv.isEmpty() ? QSysInfo::machineHostName() : fromEnv;
}

QString TDatabase::ApplicationName(const QString& workstation, const QString& loginId) {
    // the server keeps 63 bytes
    return (kAppPrefix + QString::fromLatin1(QUrl::toPercentEncoding(workstation)) +
            QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(loginId)))
        .left(63);
}

bool TDatabase::ParseApplicationName(const QString& name, QString* workstation, QString* loginId) {
    if (!name.startsWith(kAppPrefix)) {
        return false;
    }
    const QStringList parts = name.mid(kAppPrefix.size()).split(QLatin1Char('/'));
    *workstation = QUrl::fromPercentEncoding(parts.value(0).toLatin1());
    *loginId = QUrl::fromPercentEncoding(parts.value(1).toLatin1());
    return true;
}

void TDatabase::CommitTrans() {
    try {
        Execute(QStringLiteral("COMMIT"));
    } catch (...) {
        RollbackTrans();
        throw;
    }
    m_inTransaction = false;
}

void TDatabase::RollbackTrans() {
    m_inTransaction = false;
    if (Connected()) {
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("ROLLBACK"));
    }
}

void TDatabase::LockTable(const QString& table) {
    LockTables({table});
}

void TDatabase::LockTables(const QStringList& tables) {
    if (!m_inTransaction) {
        throw EQzError(QStringLiteral("写入前必须先开始事务."));
    }
    if (m_engine != TEngine::Postgres) {
        return;
    }
    // held until the transaction ends: taken once, in the order given; the names written into
    // the statement: one round trip, where a bound value makes the driver prepare, run and
    // drop a statement
    QStringList locks;
    for (const QString& table : tables) {
        QString key = table.toLower();
        if (m_lockedTables.contains(key)) {
            continue;
        }
        m_lockedTables.insert(key);
        key.replace(QLatin1Char('\''), QLatin1String("''"));
        locks << QStringLiteral("pg_advisory_xact_lock(hashtext('%1'))").arg(key);
    }
    if (!locks.isEmpty()) {
        Execute(QStringLiteral("select ") + locks.join(QStringLiteral(", ")));
    }
}

QString TDatabase::DateLiteral(TEngine engine, const QDate& date) {
    if (engine == TEngine::Sqlite) {
        return QLatin1Char('\'') + date.toString(QStringLiteral("yyyy-MM-dd")) +
               QLatin1String(" 00:00:00'");
    }
    return QLatin1Char('\'') + date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
}

QString TDatabase::DateLiteral(const QDate& date) const {
    return DateLiteral(m_engine, date);
}

QDateTime TDatabase::ServerNow() {
    if (m_engine == TEngine::Postgres) {
        // inside a transaction the server's now() is its start: read once
        if (m_inTransaction && m_transactionNow.isValid()) {
            return m_transactionNow;
        }
        const QDateTime now =
            ServerTime(ScalarValue(QStringLiteral("select extract(epoch from now())")).toDouble());
        if (m_inTransaction) {
            m_transactionNow = now;
        }
        return now;
    }
    return ParseDateTime(ScalarValue(QStringLiteral("select datetime('now','localtime')")));
}

QStringList TDatabase::Tables() const {
    QStringList out;
    const QStringList tables = m_db.tables(QSql::Tables);
    for (const QString& t : tables) {
        if (!t.startsWith(QLatin1String("sqlite_"))) {
            out << t.toLower();
        }
    }
    return out;
}

bool TDatabase::HasTable(const QString& table) const {
    return Tables().contains(table.toLower());
}

TTransaction::TTransaction(TDatabase& db) : m_db(db) {
    m_db.BeginTrans();
}

TTransaction::~TTransaction() {
    if (!m_done) {
        m_db.RollbackTrans();
    }
}

void TTransaction::Commit() {
    m_db.CommitTrans();
    m_done = true;
}
