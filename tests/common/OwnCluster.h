#pragma once
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A PostgreSQL server of a test's own, in a temporary folder on a free loopback port, which the
// test stops and starts at will while the shared test server keeps serving the others. As root
// the server runs as user postgres (it refuses root). Stopped and removed when the object goes.
class TOwnCluster {
public:
    TOwnCluster();
    ~TOwnCluster();
    TOwnCluster(const TOwnCluster&) = delete;
    TOwnCluster& operator=(const TOwnCluster&) = delete;

    bool Ok() const { return m_error.isEmpty(); }
    const QString& Error() const { return m_error; }
    int Port() const { return m_port; }
    // Fast shutdown (sessions are ended) and start again; false with Error() on failure.
    bool Stop();
    bool Start();
    // A database made empty on the server; its connection string for TDatabase.
    QString NewDatabase(const QString& name);

private:
    bool PgCtl(const QStringList& args);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_bin;
    QString m_user;
    bool m_asPostgres = false;
    bool m_running = false;
    int m_port = 0;
    QString m_error;
};
