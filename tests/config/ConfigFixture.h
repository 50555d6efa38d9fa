#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QSettings>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

// A program folder (QZSALE_HOME) and an alias file (QZSALE_ALIAS_FILE) in a fresh temp folder,
// restored when the fixture goes.
class TConfigHome {
public:
    TConfigHome()
        : m_oldHome(qgetenv("QZSALE_HOME")), m_oldAlias(qgetenv("QZSALE_ALIAS_FILE")),
          m_hadHome(qEnvironmentVariableIsSet("QZSALE_HOME")),
          m_hadAlias(qEnvironmentVariableIsSet("QZSALE_ALIAS_FILE")) {
        QDir(m_dir.path()).mkpath(QStringLiteral("home"));
        qputenv("QZSALE_HOME", Home().toUtf8());
        qputenv("QZSALE_ALIAS_FILE", AliasFile().toUtf8());
    }
    ~TConfigHome() {
        Restore("QZSALE_HOME", m_hadHome, m_oldHome);
        Restore("QZSALE_ALIAS_FILE", m_hadAlias, m_oldAlias);
    }
    TConfigHome(const TConfigHome&) = delete;
    TConfigHome& operator=(const TConfigHome&) = delete;

    QString Home() const { return m_dir.filePath(QStringLiteral("home")); }
    QString CfgFile() const { return Home() + QStringLiteral("/cfg.ini"); }
    QString AliasFile() const { return m_dir.filePath(QStringLiteral("etc/connectto.ini")); }
    QString Path(const QString& name) const { return m_dir.filePath(name); }

    // A path no one can write, not even root: its folder would have to be made inside a file.
    QString Unwritable(const QString& name) const {
        const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
        QFile f(blocker);
        if (!f.exists() && f.open(QIODevice::WriteOnly)) {
            f.write("x");
        }
        return blocker + QLatin1Char('/') + name;
    }
    void SetAliasFile(const QString& path) { qputenv("QZSALE_ALIAS_FILE", path.toUtf8()); }
    void SetHome(const QString& path) { qputenv("QZSALE_HOME", path.toUtf8()); }

    // The alias entry as stored in the file, read without the program's own code.
    QString RawAlias(const QString& server) const {
        QSettings ini(AliasFile(), QSettings::IniFormat);
        return ini.value(QStringLiteral("ConnectTo/") + server).toString();
    }
    QString RawCfg(const QString& key) const {
        QSettings ini(CfgFile(), QSettings::IniFormat);
        return ini.value(QStringLiteral("db/") + key).toString();
    }
    QByteArray CfgBytes() const {
        QFile f(CfgFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    static void Restore(const char* name, bool had, const QByteArray& value) {
        if (had) {
            qputenv(name, value);
        } else {
            qunsetenv(name);
        }
    }
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    QByteArray m_oldAlias;
    bool m_hadHome;
    bool m_hadAlias;
};

// A one-answer HTTP server on 127.0.0.1 for the connection service (status < 0: it never
// answers). It runs on the test's
// thread, so it answers inside the local event loop of a synchronous request.
class TTestHttpServer : public QTcpServer {
public:
    explicit TTestHttpServer(QByteArray body, int status = 200)
        : m_body(std::move(body)), m_status(status) {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] { Serve(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString Url(const QString& path = QStringLiteral("/dip")) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }
    const QList<QByteArray>& RequestLines() const { return m_requests; }

private:
    void Serve(QTcpSocket* s) {
        QByteArray& buf = m_pending[s];
        buf += s->readAll();
        if (!buf.contains("\r\n\r\n")) {
            return;
        }
        m_requests << buf.left(buf.indexOf("\r\n"));
        m_pending.remove(s);
        if (m_status < 0) {
            return; // a service that never answers
        }
        const QByteArray reason = m_status == 200 ? "OK" : "Error";
        s->write("HTTP/1.1 " + QByteArray::number(m_status) + ' ' + reason +
                 "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                 QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body);
        s->disconnectFromHost();
    }
    QByteArray m_body;
    int m_status;
    QList<QByteArray> m_requests;
    QHash<QTcpSocket*, QByteArray> m_pending;
};

// A loopback port on which nothing listens.
inline quint16 ClosedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}
