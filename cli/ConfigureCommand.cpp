// Writes the cfg.ini of a data folder, as the program's connection dialog does, for scripted
// roll-outs of the network edition.
#include "Cli.h"

#include "data/DBConfig.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Returns the option's value with surrounding blanks trimmed and refuses any ';' in it with
// ECliUsage. An unset option yields an empty string, which callers check where a value is
// required.
QString Value(const QCommandLineParser& p, const QString& option) {
    const QString v = p.value(option).trimmed();
    if (v.contains(QLatin1Char(';'))) {
        throw ECliUsage(QStringLiteral("--%1 must not contain ';'").arg(option));
    }
    return v;
}

} // namespace

int CmdConfigure(TCliContext& ctx) {
    const QCommandLineParser& p = ctx.Options();
    if (!p.isSet(QStringLiteral("home"))) {
        throw ECliUsage(QStringLiteral("configure needs --home DIR, the folder of cfg.ini"));
    }
    const bool server = p.isSet(QStringLiteral("server"));
    const bool file = p.isSet(QStringLiteral("db"));
    // Comparing the two flags catches both wrong cases at once: neither --server nor --db given,
    // or both given, each end with exit 2.
    if (server == file) {
        throw ECliUsage(QStringLiteral("configure needs either --server HOST ... or --db FILE"));
    }
    // With --db, every server-only option is refused, so a half-given server setting never mixes
    // into a file configuration.
    if (!server) {
        for (const char* opt : {"port", "database", "user", "password"}) {
            if (p.isSet(QLatin1String(opt))) {
                throw ECliUsage(QStringLiteral("--%1 belongs to --server").arg(opt));
            }
        }
    }
    // The home path is made absolute against the current directory, so a relative --home works.
    // mkpath also succeeds when the folder already exists.
    const QString home = QFileInfo(p.value(QStringLiteral("home"))).absoluteFilePath();
    if (!QDir().mkpath(home)) {
        throw EQzError(QStringLiteral("cannot create the folder %1").arg(home));
    }
    TDBConfiger cfg(home);
    if (server) {
        const QString host = Value(p, QStringLiteral("server"));
        const QString database = Value(p, QStringLiteral("database"));
        if (host.isEmpty() || database.isEmpty()) {
            throw ECliUsage(QStringLiteral("--server needs a host and --database a name"));
        }
        // without --port the folder has no port of its own: the machine-wide alias of the
        // server name decides, or the server's usual port
        int port = 5432;
        // For example, --server db1 without --port stores SmartCon true and keeps 5432 in the port
        // field. --port 6000 stores SmartCon false and 6000. --port 0, 70000 or x is refused.
        cfg.SmartCon = !p.isSet(QStringLiteral("port"));
        if (!cfg.SmartCon) {
            bool ok = false;
            port = p.value(QStringLiteral("port")).toInt(&ok);
            if (!ok || port <= 0 || port > 65535) {
                throw ECliUsage(QStringLiteral("--port needs a port number"));
            }
        }
        cfg.providerIdx = piServer;
        cfg.mssqlServer = host;
        cfg.mssqlPort = port;
        cfg.mssqlDb = database;
        cfg.mssqlUser = Value(p, QStringLiteral("user"));
        // Unlike the other values, the password is not trimmed, so leading and trailing blanks are
        // kept; only ';' is refused.
        cfg.mssqlPw = p.value(QStringLiteral("password"));
        if (cfg.mssqlPw.contains(QLatin1Char(';'))) {
            throw ECliUsage(QStringLiteral("--password must not contain ';'"));
        }
    } else {
        const QString db = Value(p, QStringLiteral("db"));
        if (db.isEmpty()) {
            throw ECliUsage(QStringLiteral("--db needs a file name"));
        }
        cfg.providerIdx = piFile;
        cfg.defaultCon = false;
        // The database file is stored as an absolute path, so a relative --db keeps pointing at
        // the same file whatever folder the program later starts in.
        cfg.jetfile = QFileInfo(db).absoluteFilePath();
    }
    if (!cfg.Save()) {
        throw EQzError(QStringLiteral("cannot write %1").arg(cfg.FileName()));
    }
    ctx.Out()
        << QStringLiteral("Wrote %1: %2\n")
               .arg(QDir::toNativeSeparators(cfg.FileName()),
                    server
                        ? QStringLiteral("server %1, database %2").arg(cfg.mssqlServer, cfg.mssqlDb)
                        : QStringLiteral("database file %1").arg(cfg.jetfile));
    return 0;
}
