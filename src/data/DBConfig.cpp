#include "data/DBConfig.h"

#include "core/AppInfo.h"

#include "core/Common.h"
#include "data/Database.h"
#include "data/ServerAlias.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringList>
#include <QTimer>
#include <QUrl>

namespace {

const QString kSection = QStringLiteral("db/");

QString Key(const char* name) {
    return kSection + QLatin1String(name);
}

// A value written by hand without quotes comes back from QSettings as a list.
QString ReadString(const QSettings& ini, const QString& key) {
    const QVariant v = ini.value(key);
    return v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(','))
                                                : v.toString();
}

// Like the INI reader of old: a missing or unreadable number gives the default.
int ReadInt(const QSettings& ini, const QString& key, int def) {
    bool ok = false;
    const int n = ReadString(ini, key).trimmed().toInt(&ok);
    return ok ? n : def;
}

bool ReadBool(const QSettings& ini, const QString& key, bool def) {
    const QString s = ReadString(ini, key).trimmed();
    if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        return false;
    }
    bool ok = false;
    const int n = s.toInt(&ok);
    return ok ? n != 0 : def;
}

} // namespace

TDBConfiger::TDBConfiger(const QString& folder) {
    const QString dir = folder.isEmpty() ? ProgramFolder() : folder;
    m_ini = std::make_unique<QSettings>(QDir(dir).filePath(QStringLiteral("cfg.ini")),
                                        QSettings::IniFormat);
    Load();
}

TDBConfiger::~TDBConfiger() = default;

QString TDBConfiger::ProgramFolder() {
    return DataFolder();
}

QString TDBConfiger::DefaultDatabaseFile() {
    QString base = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (base.isEmpty()) {
        base = QStringLiteral("qzsale");
    }
    QString folder = ProgramFolder();
    const QFileInfo fi(folder);
    if (!fi.isDir() || !fi.isWritable()) {
        // An installed program usually lies in a folder the user may not write.
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(folder);
    }
    return QDir(folder).absoluteFilePath(base + QStringLiteral(".db"));
}

QString TDBConfiger::DefaultConnectionString() {
    return QStringLiteral("Provider=SQLite;") +
           TDatabase::ConnectionPart(QStringLiteral("Data Source"), DefaultDatabaseFile()) +
           QStringLiteral("Mode=ReadWriteCreate;Persist Security Info=True");
}

QString TDBConfiger::FileName() const {
    return m_ini->fileName();
}

// Why cfg.ini cannot be used, or empty: a missing file is a first start, not a fault.
QString TDBConfiger::CheckFile() const {
    const QString path = m_ini->fileName();
    const QFileInfo fi(path);
    if (!fi.exists() && !fi.isSymLink()) {
        return {};
    }
    QFile f(path);
    if (fi.isDir() || !f.open(QIODevice::ReadOnly)) {
        return QStringLiteral("设置文件 %1 无法读取: %2")
            .arg(QDir::toNativeSeparators(path),
                 fi.isDir() ? QStringLiteral("它是一个文件夹.") : f.errorString());
    }
    const QByteArray bytes = f.read(1024 * 1024 + 1);
    if (f.error() != QFileDevice::NoError) {
        return QStringLiteral("设置文件 %1 无法读取: %2")
            .arg(QDir::toNativeSeparators(path), f.errorString());
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes); // decodes only on this conversion
    if (bytes.size() > 1024 * 1024 || bytes.contains('\0') || utf8.hasError()) {
        return QStringLiteral("设置文件 %1 无法读取: 它不是设置文本(过大或含有二进制内容).")
            .arg(QDir::toNativeSeparators(path));
    }
    if (m_ini->status() != QSettings::NoError) {
        return QStringLiteral("设置文件 %1 无法读取: 格式不正确.")
            .arg(QDir::toNativeSeparators(path));
    }
    return {};
}

void TDBConfiger::Load() {
    m_loadError = CheckFile();
    if (!m_loadError.isEmpty()) {
        return; // the defaults stay in memory, but nothing connects with them
    }
    const QSettings& ini = *m_ini;
    providerIdx = ReadInt(ini, Key("providerIdx"), piFile);
    if (providerIdx < piServer || providerIdx > piDip) {
        providerIdx = piFile;
    }
    defaultCon = ReadBool(ini, Key("defaultCon"), true);
    mssqlServer = ReadString(ini, Key("mssqlServer"));
    mssqlPort = ReadInt(ini, Key("mssqlPort"), 5432);
    mssqlDb = ReadString(ini, Key("mssqlDb"));
    mssqlUser = ReadString(ini, Key("mssqlUser"));
    mssqlPw = Scramble(ReadString(ini, Key("mssqlPw")));
    jetfile = Scramble(ReadString(ini, Key("jetfile")));
    jetUser = ReadString(ini, Key("jetUser"));
    jetPw = Scramble(ReadString(ini, Key("jetPw")));
    dipUrl = ReadString(ini, Key("dipUrl"));
    dipUser = ReadString(ini, Key("dipUser"));
    ConnStr = Scramble(ReadString(ini, Key("ConnStr")));
}

QString TDBConfiger::BuildConnStr() const {
    switch (providerIdx) {
    case piServer:
        // The server is named alone: its port comes from the server alias.
        // values are quoted where needed: a password holding "Port=" stays a password
        return QStringLiteral("Provider=PostgreSQL;Persist Security Info=False;") +
               TDatabase::ConnectionPart(QStringLiteral("User ID"), mssqlUser) +
               TDatabase::ConnectionPart(QStringLiteral("Password"), mssqlPw) +
               TDatabase::ConnectionPart(QStringLiteral("Initial Catalog"), mssqlDb) +
               TDatabase::ConnectionPart(QStringLiteral("Data Source"), mssqlServer) +
               QStringLiteral("Workstation ID=QZSALE");
    case piFile:
        // A chosen file must exist: a mistyped path must not silently start an empty database.
        return QStringLiteral("Provider=SQLite;Mode=ReadWrite;") +
               TDatabase::ConnectionPart(QStringLiteral("Data Source"), jetfile) +
               QStringLiteral("Persist Security Info=True");
    default:
        return {};
    }
}

bool TDBConfiger::Save() {
    QSettings& ini = *m_ini;
    ini.setValue(Key("providerIdx"), providerIdx);
    ini.setValue(Key("defaultCon"), defaultCon ? 1 : 0);
    ini.setValue(Key("mssqlServer"), mssqlServer);
    ini.setValue(Key("mssqlPort"), mssqlPort);
    ini.setValue(Key("mssqlDb"), mssqlDb);
    ini.setValue(Key("mssqlUser"), mssqlUser);
    ini.setValue(Key("mssqlPw"), Scramble(mssqlPw));
    ini.setValue(Key("jetfile"), Scramble(jetfile));
    ini.setValue(Key("jetUser"), jetUser);
    ini.setValue(Key("jetPw"), Scramble(jetPw));
    ini.setValue(Key("dipUrl"), dipUrl);
    ini.setValue(Key("dipUser"), dipUser);

    ConnStr = BuildConnStr();
    if (providerIdx == piServer) {
        if (SmartCon) {
            TServerAlias::Remove(mssqlServer);
        } else {
            const bool written = TServerAlias::Write(
                mssqlServer, mssqlPort > 0 ? QString::number(mssqlPort) : QString());
            // An ordinary user cannot write the machine-wide alias file; the port must not
            // be lost for that, so it then travels in the connection string itself.
            if (!written && mssqlPort > 0) {
                ConnStr += QStringLiteral(";Port=%1;").arg(mssqlPort);
            }
        }
    }
    ini.setValue(Key("ConnStr"), Scramble(ConnStr));
    ini.sync();
    m_loadError.clear(); // the user confirmed these values, written or not
    return ini.status() == QSettings::NoError;
}

QString TDBConfiger::GetConnectionString() {
    if (!m_loadError.isEmpty()) {
        return {}; // never the default database in place of the configured one
    }
    if (providerIdx == piFile && defaultCon) {
        return DefaultConnectionString();
    }
    if (providerIdx == piDip) {
        return DipConnectionString();
    }
    return Scramble(ReadString(*m_ini, Key("ConnStr")));
}

QString TDBConfiger::DipConnectionString() {
    // The user name goes unencoded, as the service expects it.
    const QUrl url(QStringLiteral("%1?user=%2").arg(dipUrl, dipUser));
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    if (!reply->isFinished()) {
        // Synchronous, as the start-up waits for the answer; the user cannot click meanwhile.
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QObject::connect(&timer, &QTimer::timeout, reply.get(), &QNetworkReply::abort);
        timer.start(DipTimeoutMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!reply->isFinished() || reply->error() != QNetworkReply::NoError) {
        ShowInfo(QStringLiteral("无法获得DIP连接信息,请检查网络是否畅通."));
        return {};
    }

    const QString body = QString::fromUtf8(reply->readAll());
    QStringList lines = body.split(QLatin1Char('\n'));
    if (body.endsWith(QLatin1Char('\n'))) {
        lines.removeLast(); // a closing line break ends the last line, it adds none
    }
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
    }
    if (lines.size() != 5) {
        return {};
    }
    const QString server = lines.at(0).trimmed();
    const QString port = lines.at(1).trimmed();
    const bool written = TServerAlias::Write(server, port);
    QString cs =
        QStringLiteral("Provider=PostgreSQL;") +
        TDatabase::ConnectionPart(QStringLiteral("Data Source"), server) +
        TDatabase::ConnectionPart(QStringLiteral("User ID"), lines.at(2)) +
        TDatabase::ConnectionPart(QStringLiteral("Password"), lines.at(3)) +
        TDatabase::ConnectionPart(QStringLiteral("Initial Catalog"), lines.at(4).trimmed()) +
        QStringLiteral("Persist Security Info=True");
    if (!written && !port.isEmpty()) {
        cs +=
            QLatin1Char(';') + TDatabase::ConnectionPart(QStringLiteral("Port"), port); // see Save
    }
    return cs;
}
