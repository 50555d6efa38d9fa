#pragma once
#include "data/Database.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <type_traits>

// The engine a DB test program runs on, from QZ_TEST_ENGINE ("sqlite" or "pg").
// The pg runs read the server from QZ_PG_HOST, QZ_PG_PORT, QZ_PG_USER, QZ_PG_PASSWORD and
// fail (never skip) when QZ_PG_HOST is not set.
TEngine TestEngine();
QString TestEngineName();

// A throwaway, empty database on the test engine: a file in a temp folder, or a database of
// its own on the test server, dropped again when the object goes.
class TTestDatabase {
public:
    TTestDatabase();
    ~TTestDatabase();
    // Empty when the database could not be made; Error() then says why.
    const QString& ConnectionString() const { return m_connectionString; }
    const QString& Error() const { return m_error; }
    bool Ok() const { return m_error.isEmpty(); }
    // A new session on it, as another workstation would open (connected).
    std::unique_ptr<TDatabase> OpenSession() const;
    // Connection options for qzsale-cli.
    QStringList CliOptions() const;

private:
    QString m_connectionString;
    QString m_error;
    QString m_pgName;
    std::unique_ptr<QTemporaryDir> m_dir;
};

class TDBConfiger;

// The program folder's settings pointed at the server database of the connection string, as
// the connection dialog stores them.
void ConfigureServer(TDBConfiger& cfg, const QString& connectionString);

// Makes a database, opens the process-wide Database on it, and restores it afterwards.
class TGlobalTestDatabase {
public:
    TGlobalTestDatabase();
    ~TGlobalTestDatabase();
    bool Ok() const { return m_db.Ok() && m_session && m_session->Connected(); }
    QString Error() const { return m_db.Error(); }
    TTestDatabase& Db() { return m_db; }
    TDatabase& Session() { return *m_session; }

private:
    TTestDatabase m_db;
    std::unique_ptr<TDatabase> m_session;
    TDatabase* m_previous = nullptr;
};

#define QZ_REQUIRE_DB(obj)                                                                         \
    do {                                                                                           \
        if (!(obj).Ok())                                                                           \
            QFAIL(qPrintable(QStringLiteral("test database: ") + (obj).Error()));                  \
    } while (0)

// A new object of p's kind (p a std::unique_ptr: a database, a world) made in p, or the test
// fails with the object's error.
#define QZ_REQUIRE_NEW(p)                                                                          \
    do {                                                                                           \
        (p) = std::make_unique<std::decay_t<decltype(p)>::element_type>();                         \
        QZ_REQUIRE_DB(*(p));                                                                       \
    } while (0)
