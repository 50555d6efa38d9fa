/*
 * Builds a private PostgreSQL cluster in a temporary folder. The constructor finds the newest
 * installed server programs, runs initdb with trust authentication, picks a loopback port and
 * starts the server. Every later start and stop goes through PgCtl, which reads the m_asPostgres
 * flag set at construction to decide whether to wrap the command in runuser. Any failure leaves a
 * message in m_error and ends setup early. m_running tells the destructor whether the server still
 * has to be stopped, and NewDatabase uses the maintenance database "postgres" to drop and recreate
 * a named database.
 */
#include "OwnCluster.h"

#include "data/Database.h"

#include <QDir>
#include <QProcess>
#include <QTcpServer>
#include <pwd.h>
#include <unistd.h>

namespace {

// Returns the bin folder of the highest numeric version under /usr/lib/postgresql that holds an
// executable pg_ctl, or an empty string when there is none. Sorting by toInt puts "16" after "9",
// which a name sort would not. Folder names that are not numbers become 0 and sort first.
QString ServerBinaries() {
    QStringList found = QDir(QStringLiteral("/usr/lib/postgresql"))
                            .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    std::sort(found.begin(), found.end(),
              [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    // Walks down from the highest version, so an older version is used only when the newer folders
    // have no pg_ctl.
    for (auto it = found.crbegin(); it != found.crend(); ++it) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(*it);
        if (QFileInfo(bin + QStringLiteral("/pg_ctl")).isExecutable()) {
            return bin;
        }
    }
    return QString();
}

// Listening on port 0 lets the system choose a free loopback port; the result is 0 when listening
// fails. The probe closes when it leaves scope.
int FreePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

} // namespace

TOwnCluster::TOwnCluster() : m_dir(std::make_unique<QTemporaryDir>()) {
    m_bin = ServerBinaries();
    if (m_bin.isEmpty() || !m_dir->isValid()) {
        m_error = QStringLiteral("no PostgreSQL server programs or no temporary folder");
        return;
    }
    // Decided once here; initdb below and every PgCtl call read it.
    m_asPostgres = ::geteuid() == 0;
    m_user = m_asPostgres ? QStringLiteral("postgres") : QString::fromLocal8Bit(qgetenv("USER"));
    if (m_asPostgres) {
        // The temporary folder must belong to postgres, because initdb runs as that user and has
        // to create the data folder inside it.
        const passwd* pw = ::getpwnam("postgres");
        if (!pw ||
            ::chown(QFile::encodeName(m_dir->path()).constData(), pw->pw_uid, pw->pw_gid) != 0) {
            m_error = QStringLiteral("cannot hand the cluster folder to user postgres");
            return;
        }
    }
    // Trust authentication is what lets NewDatabase connect with an empty password.
    QProcess initdb;
    QStringList args{m_bin + QStringLiteral("/initdb"),
                     QStringLiteral("-D"),
                     m_dir->filePath(QStringLiteral("data")),
                     QStringLiteral("-A"),
                     QStringLiteral("trust"),
                     QStringLiteral("-U"),
                     m_user,
                     QStringLiteral("-E"),
                     QStringLiteral("UTF8"),
                     QStringLiteral("--locale=C")};
    // As root the whole initdb command line follows "runuser -u postgres --". Otherwise takeFirst
    // splits the program path off from its arguments.
    if (m_asPostgres) {
        args = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--")} +
               args;
        initdb.start(QStringLiteral("runuser"), args);
    } else {
        initdb.start(args.takeFirst(), args);
    }
    // Allows two minutes. Channels are not merged here, so readAll returns standard output only.
    if (!initdb.waitForFinished(120000) || initdb.exitCode() != 0) {
        m_error = QStringLiteral("initdb failed: ") + QString::fromLocal8Bit(initdb.readAll());
        return;
    }
    // The port is chosen after initdb, and Start passes it to the server through -o.
    m_port = FreePort();
    if (!Start()) {
        return;
    }
}

TOwnCluster::~TOwnCluster() {
    if (m_running) {
        Stop();
    }
}

// -w makes pg_ctl wait until the start or stop completes, and -t 60 caps that wait. The 90-second
// process wait is longer, so pg_ctl's own timeout usually reports first. Merged channels put its
// error text into readAll.
bool TOwnCluster::PgCtl(const QStringList& args) {
    QStringList all{m_bin + QStringLiteral("/pg_ctl"),
                    QStringLiteral("-D"),
                    m_dir->filePath(QStringLiteral("data")),
                    QStringLiteral("-w"),
                    QStringLiteral("-t"),
                    QStringLiteral("60")};
    all += args;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (m_asPostgres) {
        p.start(
            QStringLiteral("runuser"),
            QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--")} +
                all);
    } else {
        p.start(all.takeFirst(), all);
    }
    // The message names the action, e.g. "pg_ctl -m fast stop failed: " followed by the output.
    if (!p.waitForFinished(90000) || p.exitCode() != 0) {
        m_error = QStringLiteral("pg_ctl %1 failed: %2")
                      .arg(args.join(QLatin1Char(' ')), QString::fromLocal8Bit(p.readAll()));
        return false;
    }
    return true;
}

// -k puts the Unix socket in the temporary folder, and listen_addresses keeps TCP to loopback.
// m_running mirrors the result.
bool TOwnCluster::Start() {
    const QString options = QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off")
                                .arg(m_port)
                                .arg(m_dir->path());
    m_running = PgCtl({QStringLiteral("-l"), m_dir->filePath(QStringLiteral("server.log")),
                       QStringLiteral("-o"), options, QStringLiteral("start")});
    return m_running;
}

// If the stop fails, m_running stays true, so the destructor tries again.
bool TOwnCluster::Stop() {
    const bool ok = PgCtl({QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("stop")});
    m_running = !ok;
    return ok;
}

// Returns an empty string, with m_error set, when the maintenance connection fails. Dropping first
// means a name used again starts empty.
QString TOwnCluster::NewDatabase(const QString& name) {
    const QString server =
        TDatabase::ConnectionPart(QStringLiteral("Provider"), kProviderPostgres) +
        TDatabase::ConnectionPart(QStringLiteral("Data Source"), QStringLiteral("127.0.0.1")) +
        TDatabase::ConnectionPart(QStringLiteral("Port"), QString::number(m_port)) +
        TDatabase::ConnectionPart(QStringLiteral("User ID"), m_user) +
        TDatabase::ConnectionPart(QStringLiteral("Password"), QString());
    TDatabase maintenance;
    QString error;
    if (!maintenance.TryConnect(server +
                                    TDatabase::ConnectionPart(QStringLiteral("Initial Catalog"),
                                                              QStringLiteral("postgres")),
                                &error)) {
        m_error = error;
        return QString();
    }
    maintenance.Execute(QStringLiteral("drop database if exists ") + name);
    maintenance.Execute(QStringLiteral("create database ") + name);
    // Uses the same server parts, with Initial Catalog switched to the new database.
    return server + TDatabase::ConnectionPart(QStringLiteral("Initial Catalog"), name);
}
