/*
 * Keeps a machine-wide INI file of server aliases under the [ConnectTo] group, each value in the
 * form "DBMSSOCN,host[,port]". Each call opens the file afresh at FilePath(), and no state is held
 * between calls. Write and Remove first check with MayWrite that the file can be written. Both use
 * FindKey, which matches names regardless of case, so each name has at most one entry. Value
 * returns the raw entry, and Resolve splits it into a host and a port, falling back to the name
 * and the default port.
 */
#include "data/ServerAlias.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace {

const QString kGroup = QStringLiteral("ConnectTo");
const QString kProtocol = QStringLiteral("DBMSSOCN");

// The alias file is machine-wide: an ordinary user usually may not write it. We look before
// writing so that QSettings never leaves a half-written file or a stray folder behind.
bool MayWrite(const QString& path, bool createFolder) {
    // An existing path must be a regular file that can be written; otherwise the folder must exist
    // (created only when createFolder) and be writable. Write passes true so a missing /etc/qzsale
    // is made; Remove passes false and never creates a folder.
    const QFileInfo fi(path);
    if (fi.exists()) {
        return fi.isFile() && fi.isWritable();
    }
    const QString folder = fi.absolutePath();
    if (!QFileInfo(folder).isDir()) {
        if (!createFolder || !QDir().mkpath(folder)) {
            return false;
        }
    }
    return QFileInfo(folder).isWritable();
}

// Server names are host names: compare them without regard to case, as the registry did.
QString FindKey(QSettings& ini, const QString& server) {
    // The exact key is tried first; otherwise the first key equal ignoring case is returned. An
    // empty result means the name has no entry.
    if (ini.contains(server)) {
        return server;
    }
    const QStringList keys = ini.childKeys();
    for (const QString& key : keys) {
        if (key.compare(server, Qt::CaseInsensitive) == 0) {
            return key;
        }
    }
    return {};
}

} // namespace

QString TServerAlias::FilePath() {
    const QString path = qEnvironmentVariable("QZSALE_ALIAS_FILE");
    // An unset or empty variable both give the default path.
    return path.isEmpty() ? QStringLiteral("/etc/qzsale/connectto.ini") : path;
}

bool TServerAlias::Write(const QString& server, const QString& port) {
    if (server.isEmpty()) {
        return false;
    }
    const QString path = FilePath();
    if (!MayWrite(path, true)) {
        return false;
    }
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        return false; // an unreadable file is not overwritten
    }
    ini.beginGroup(kGroup);
    const QString existing = FindKey(ini, server);
    // With "SQL1" stored, Write("sql1", ...) removes "SQL1" before writing "sql1", so the spelling
    // of the latest write wins and no second entry is left.
    if (!existing.isEmpty() && existing != server) {
        ini.remove(existing);
    }
    const QString p = port.trimmed();
    // Example: server "pos" and port " 5433 " are written as "DBMSSOCN,pos,5433"; an empty or
    // blank port gives "DBMSSOCN,pos".
    ini.setValue(server, p.isEmpty() ? QStringLiteral("%1,%2").arg(kProtocol, server)
                                     : QStringLiteral("%1,%2,%3").arg(kProtocol, server, p));
    ini.endGroup();
    ini.sync();
    // Errors from writing the file show up only after sync, so the status is read after it.
    return ini.status() == QSettings::NoError;
}

void TServerAlias::Remove(const QString& server) {
    if (server.isEmpty()) {
        return;
    }
    const QString path = FilePath();
    // Remove never creates the file: a missing file already means there is nothing to remove.
    if (!QFileInfo::exists(path) || !MayWrite(path, false)) {
        return;
    }
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        return;
    }
    ini.beginGroup(kGroup);
    const QString existing = FindKey(ini, server);
    if (existing.isEmpty()) {
        return;
    }
    ini.remove(existing);
    ini.endGroup();
    ini.sync();
}

QString TServerAlias::Value(const QString& server) {
    if (server.isEmpty()) {
        return {};
    }
    const QString path = FilePath();
    if (!QFileInfo::exists(path)) {
        return {};
    }
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(kGroup);
    const QString key = FindKey(ini, server);
    if (key.isEmpty()) {
        return {};
    }
    // A value with commas could come back as a list when written by hand without quotes.
    const QVariant v = ini.value(key);
    return v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(','))
                                                : v.toString();
}

void TServerAlias::Resolve(const QString& server, int defaultPort, QString* host, int* port) {
    QString h = server;
    int p = defaultPort;
    // Example: "DBMSSOCN,db1,5433" gives host db1 and port 5433. "DBMSSOCN,db1" keeps the default
    // port. No alias splits into one empty part, so both the name and the default remain. A port
    // that is not a number, or is 0 or less, also keeps the default.
    const QStringList parts = Value(server).split(QLatin1Char(','));
    if (parts.size() >= 2 && !parts.at(1).trimmed().isEmpty()) {
        h = parts.at(1).trimmed();
    }
    if (parts.size() >= 3) {
        bool ok = false;
        const int n = parts.at(2).trimmed().toInt(&ok);
        if (ok && n > 0) {
            p = n;
        }
    }
    // Either pointer may be null when the caller wants only one of the two values.
    if (host) {
        *host = h;
    }
    if (port) {
        *port = p;
    }
}
