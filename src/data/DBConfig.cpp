#include "data/DBConfig.h"

#include "core/AppInfo.h"

#include "core/Common.h"
#include "data/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QStringDecoder>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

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
    // the data folder itself, also when it cannot be written: the start-up says so
    return QDir(ProgramFolder()).absoluteFilePath(base + QStringLiteral(".db"));
}

namespace {

// The system's reason in the program's words where there are some.
QString WriteErrorText(int error) {
    switch (error) {
    case EROFS:
        return QStringLiteral("只读的文件系统");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有写入权限");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

// 0 when a new file can be made in the folder (and is removed again), else errno. Trying is the
// only sure test: root passes every permission bit but not a read-only mount or an
// immutable folder.
int TryWriteIn(const QString& folder) {
    QByteArray name = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".qzsale-XXXXXX")));
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        return errno;
    }
    ::close(fd);
    ::unlink(name.constData());
    return 0;
}

int TryOpenForWriting(const QString& file) {
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    ::close(fd);
    return 0;
}

} // namespace

QString TDBConfiger::FolderWriteProblem(const QString& folder) {
    const QString shown = QDir::toNativeSeparators(QDir::cleanPath(folder));
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        return QStringLiteral("数据文件夹 %1 无法建立, 程序无法在其中保存数据.").arg(shown);
    }
    if (const int error = TryWriteIn(folder)) {
        return QStringLiteral("数据文件夹 %1 是只读的(%2), 程序无法在其中保存数据. 请给这个文件夹"
                              "写入权限后再试.")
            .arg(shown, WriteErrorText(error));
    }
    return {};
}

QString TDBConfiger::DatabaseWriteProblem(const QString& connectionString) {
    const QString cs = connectionString + QLatin1Char(';');
    if (TDatabase::ConnectionValue(cs, QStringLiteral("Provider")) != kProviderSqlite) {
        return {};
    }
    const QString file = TDatabase::ConnectionValue(cs, QStringLiteral("Data Source"));
    if (file.isEmpty()) {
        return {};
    }
    const QFileInfo fi(file);
    if (fi.isFile()) {
        if (const int error = TryOpenForWriting(file)) {
            return QStringLiteral("数据库文件 %1 是只读的(%2), 无法保存任何修改. 请给这个文件写入"
                                  "权限后再试.")
                .arg(QDir::toNativeSeparators(fi.absoluteFilePath()), WriteErrorText(error));
        }
    }
    // the engine keeps its write-ahead log beside the file
    const QString folder = fi.absolutePath();
    if (QFileInfo(folder).isDir()) {
        if (const int error = TryWriteIn(folder)) {
            return QStringLiteral("数据库文件 %1 所在的文件夹 %2 是只读的(%3), 数据库无法写入. "
                                  "请给这个文件夹写入权限后再试.")
                .arg(QDir::toNativeSeparators(fi.absoluteFilePath()),
                     QDir::toNativeSeparators(folder), WriteErrorText(error));
        }
    }
    return {};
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
    case piServer: {
        // values are quoted where needed: a password holding "Port=" stays a password
        QString cs = QStringLiteral("Provider=PostgreSQL;Persist Security Info=False;") +
                     TDatabase::ConnectionPart(QStringLiteral("User ID"), mssqlUser) +
                     TDatabase::ConnectionPart(QStringLiteral("Password"), mssqlPw) +
                     TDatabase::ConnectionPart(QStringLiteral("Initial Catalog"), mssqlDb) +
                     TDatabase::ConnectionPart(QStringLiteral("Data Source"), mssqlServer) +
                     QStringLiteral("Workstation ID=QZSALE;");
        // The folder's own port travels in its own connection string; only a smart
        // connection leaves the server name to the machine-wide alias file.
        if (!SmartCon && mssqlPort > 0) {
            cs += TDatabase::ConnectionPart(QStringLiteral("Port"), QString::number(mssqlPort));
        }
        return cs;
    }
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

    // The machine-wide alias file is never written here: it is shared by every data folder
    // of the machine, and saving one folder must not re-point another.
    ConnStr = BuildConnStr();
    ini.setValue(Key("ConnStr"), Scramble(ConnStr));
    // a smart connection has no port of its own: the next start must not add mssqlPort
    ini.setValue(Key("aliasPort"), SmartCon && providerIdx == piServer ? 1 : 0);
    ini.sync();
    // it holds the server password: readable by its owner only (each sync writes a new file)
    QFile::setPermissions(ini.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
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
    QString cs = Scramble(ReadString(*m_ini, Key("ConnStr")));
    if (providerIdx == piServer && !cs.isEmpty() && !ReadBool(*m_ini, Key("aliasPort"), false) &&
        TDatabase::ConnectionValue(cs + QLatin1Char(';'), QStringLiteral("Port")).isEmpty()) {
        // A folder saved by an older version kept its port only in the alias file, which a
        // later save of another folder may have changed: its own port counts.
        bool ok = false;
        const int port = ReadString(*m_ini, Key("mssqlPort")).trimmed().toInt(&ok);
        if (ok && port > 0) {
            if (!cs.endsWith(QLatin1Char(';'))) {
                cs += QLatin1Char(';');
            }
            cs += TDatabase::ConnectionPart(QStringLiteral("Port"), QString::number(port));
        }
    }
    return cs;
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
    // The port travels with the answer, never through the machine-wide alias file.
    QString cs =
        QStringLiteral("Provider=PostgreSQL;") +
        TDatabase::ConnectionPart(QStringLiteral("Data Source"), server) +
        TDatabase::ConnectionPart(QStringLiteral("User ID"), lines.at(2)) +
        TDatabase::ConnectionPart(QStringLiteral("Password"), lines.at(3)) +
        TDatabase::ConnectionPart(QStringLiteral("Initial Catalog"), lines.at(4).trimmed()) +
        QStringLiteral("Persist Security Info=True");
    if (!port.isEmpty()) {
        cs += QLatin1Char(';') + TDatabase::ConnectionPart(QStringLiteral("Port"), port);
    }
    return cs;
}
