/*
 * Provides the test database for each run. The engine comes from QZ_TEST_ENGINE: for SQLite,
 * TTestDatabase makes a file in a temporary folder; for PostgreSQL, it creates a uniquely named
 * database through a separate maintenance connection. Sessions, CLI options and configurer
 * settings are all derived from the resulting connection string or from the server settings.
 * TGlobalTestDatabase points the process-wide Database at its own session and restores the
 * previous pointer afterwards.
 */
#include "TestDb.h"

#include "data/DBConfig.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

struct TPgServer {
    QString Host;
    int Port = 5432;
    QString User;
    QString Password;
};

// Reads the environment again on every call. The port stays 5432 unless QZ_PG_PORT parses as an
// integer, and the user defaults to postgres.
TPgServer PgServer() {
    TPgServer s;
    s.Host = qEnvironmentVariable("QZ_PG_HOST");
    bool ok = false;
    const int port = qEnvironmentVariableIntValue("QZ_PG_PORT", &ok);
    if (ok) {
        s.Port = port;
    }
    s.User = qEnvironmentVariable("QZ_PG_USER", QStringLiteral("postgres"));
    s.Password = qEnvironmentVariable("QZ_PG_PASSWORD");
    return s;
}

// Runs one statement on the server's maintenance database "postgres" through a connection
// of its own, so that creating and dropping never interferes with the sessions under test.
QString RunOnMaintenance(const TPgServer& s, const QString& sql) {
    // QSqlDatabase keeps connections in a process-wide registry by name, so the counter gives each
    // call its own name. Returns an empty string on success.
    static QAtomicInt counter;
    const QString name = QStringLiteral("qz_test_maint_%1").arg(counter.fetchAndAddRelaxed(1));
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(s.Host);
        db.setPort(s.Port);
        db.setUserName(s.User);
        db.setPassword(s.Password);
        db.setDatabaseName(QStringLiteral("postgres"));
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            QSqlQuery q(db);
            if (!q.exec(sql)) {
                error = q.lastError().text();
            }
        }
        db.close();
    }
    // The QSqlDatabase handle left scope in the block above, so nothing still uses the connection
    // when it is removed.
    QSqlDatabase::removeDatabase(name);
    return error;
}

} // namespace

// Any value other than exactly "pg", including an unset variable, gives SQLite.
TEngine TestEngine() {
    return qEnvironmentVariable("QZ_TEST_ENGINE") == QLatin1String("pg") ? TEngine::Postgres
                                                                         : TEngine::Sqlite;
}

QString TestEngineName() {
    return TestEngine() == TEngine::Postgres ? QStringLiteral("pg") : QStringLiteral("sqlite");
}

// For SQLite, Mode=ReadWriteCreate lets the first connection create the file.
TTestDatabase::TTestDatabase() {
    if (TestEngine() == TEngine::Sqlite) {
        m_dir = std::make_unique<QTemporaryDir>();
        if (!m_dir->isValid()) {
            m_error = QStringLiteral("cannot make a temporary folder: ") + m_dir->errorString();
            return;
        }
        m_connectionString = QStringLiteral("Provider=SQLite;Data Source=%1;Mode=ReadWriteCreate;")
                                 .arg(m_dir->filePath("test.db"));
        return;
    }
    const TPgServer s = PgServer();
    if (s.Host.isEmpty()) {
        m_error = QStringLiteral("QZ_PG_HOST is not set: the pg run needs a PostgreSQL server "
                                 "(QZ_PG_HOST, QZ_PG_PORT, QZ_PG_USER, QZ_PG_PASSWORD)");
        return;
    }
    static QAtomicInt counter;
    // The process id plus the counter gives names such as qzt_4242_0 and then qzt_4242_1, so
    // separate programs and several objects in one program pick different names.
    const QString name = QStringLiteral("qzt_%1_%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(counter.fetchAndAddRelaxed(1));
    // template0 and the C collation: text sorts by code point, as on the file engine
    const QString error =
        RunOnMaintenance(s, QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' "
                                           "LC_COLLATE 'C' LC_CTYPE 'C'")
                                .arg(name));
    if (!error.isEmpty()) {
        m_error = QStringLiteral("cannot create database %1: %2").arg(name, error);
        return;
    }
    // Set only after CREATE succeeds, so the destructor drops only a database this object made.
    m_pgName = name;
    m_connectionString =
        QStringLiteral("Provider=PostgreSQL;Data Source=%1;Port=%2;User ID=%3;Password=%4;"
                       "Initial Catalog=%5;")
            .arg(s.Host)
            .arg(s.Port)
            .arg(s.User, s.Password, name);
}

// WITH (FORCE) ends sessions that are still connected, such as ones from OpenSession that have not
// been destroyed yet.
TTestDatabase::~TTestDatabase() {
    if (!m_pgName.isEmpty()) {
        RunOnMaintenance(PgServer(),
                         QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgName));
    }
}

// When the database could not be made, the TDatabase comes back unconnected. A connection failure
// only logs a warning, so callers check Connected(), as TGlobalTestDatabase::Ok does.
std::unique_ptr<TDatabase> TTestDatabase::OpenSession() const {
    auto db = std::make_unique<TDatabase>();
    if (!Ok()) {
        return db;
    }
    QString error;
    if (!db->TryConnect(m_connectionString, &error)) {
        qWarning("test database: cannot connect: %s", qPrintable(error));
    }
    return db;
}

// SQLite passes the file path read back from the connection string. PostgreSQL passes the server
// settings read again from the environment plus this object's database name. The password goes as
// a single --password= token, so an empty password is still one argument.
QStringList TTestDatabase::CliOptions() const {
    if (TestEngine() == TEngine::Sqlite) {
        return {QStringLiteral("--db"),
                TDatabase::ConnectionValue(m_connectionString, QStringLiteral("Data Source"))};
    }
    const TPgServer s = PgServer();
    return {QStringLiteral("--server"),
            s.Host,
            QStringLiteral("--port"),
            QString::number(s.Port),
            QStringLiteral("--database"),
            m_pgName,
            QStringLiteral("--user"),
            s.User,
            QStringLiteral("--password=") + s.Password};
}

// m_db is declared before m_session, so the database exists before the session opens. On
// destruction the session goes first, then the database.
TGlobalTestDatabase::TGlobalTestDatabase() : m_previous(Database) {
    m_session = m_db.OpenSession();
    Database = m_session.get();
}

TGlobalTestDatabase::~TGlobalTestDatabase() {
    Database = m_previous;
}

// Copies the connection string's parts into the configurer's server fields. A missing or
// non-numeric Port becomes 0.
void ConfigureServer(TDBConfiger& cfg, const QString& connectionString) {
    auto value = [&](const char* key) {
        return TDatabase::ConnectionValue(connectionString, QString::fromLatin1(key));
    };
    cfg.providerIdx = piServer;
    cfg.mssqlServer = value("Data Source");
    cfg.mssqlPort = value("Port").toInt();
    cfg.mssqlDb = value("Initial Catalog");
    cfg.mssqlUser = value("User ID");
    cfg.mssqlPw = value("Password");
}
