/*
 * Tests the DIP provider, where GetConnectionString gets connection details by an HTTP GET to
 * dipUrl with the user as a query parameter. A local TTestHttpServer replies with a fixed body and
 * status and records the request line, so both the request and the parsing of the reply can be
 * checked. A reply is used only when it has exactly five lines: server, port, user, password and
 * database. Other shapes give an empty string without a message. A failed request also gives an
 * empty string, but shows one message.
 */
#include "ConfigFixture.h"
#include "DataRows.h"
#include "ScriptedPrompt.h"
#include "TestRegistry.h"
#include "data/DBConfig.h"
#include "data/ServerAlias.h"

#include <QFileInfo>
#include <QTest>

namespace {
// Expected wording after a failed request; the check wraps it in a leading CRLF and a trailing
// tab.
const QString kDipFailed = QStringLiteral("无法获得DIP连接信息,请检查网络是否畅通.");
}

class DipTest : public QObject {
    Q_OBJECT
private slots:
    // The answer's port goes into the connection string; the machine-wide alias file, shared
    // by every data folder, is never written.
    void responseLines_data() {
        AddColumns<QByteArray, QString, bool>({"body", "connStr", "smart"});
        const QString five = QStringLiteral("Provider=PostgreSQL;Data Source=pg1;User ID=u1;"
                                            "Password=p w;Initial Catalog=sales;"
                                            "Persist Security Info=True");
        AddRow("five lines", QByteArray("pg1\n6432\nu1\np w\nsales\n"), five + ";Port=6432;",
               false);
        // A closing line break is optional, and CRLF ends lines just as LF does.
        AddRow("five CRLF lines, no closing break", QByteArray("pg1\r\n6432\r\nu1\r\np w\r\nsales"),
               five + ";Port=6432;", false);
        // An empty port line leaves the Port key out entirely.
        AddRow("five lines, empty port", QByteArray("pg1\n\nu1\np w\nsales\n"), five, false);
        AddRow("four lines", QByteArray("pg1\n6432\nu1\np w\n"), "", false);
        AddRow("six lines", QByteArray("pg1\n6432\nu1\np w\nsales\nextra\n"), "", false);
        // A trailing blank line counts as a sixth line, so the reply is refused.
        AddRow("five lines and a blank one", QByteArray("pg1\n6432\nu1\np w\nsales\n\n"), "",
               false);
        // the smart-connection box has no say over the answer
        AddRow("five lines, smart connection", QByteArray("pg1\n6432\nu1\np w\nsales\n"),
               five + ";Port=6432;", true);
    }
    void responseLines() {
        QFETCH(QByteArray, body);
        QFETCH(QString, connStr);
        QFETCH(bool, smart);
        TConfigHome home;
        TPromptGuard prompt;
        // An existing alias for the host in the reply must stay exactly as it was.
        TServerAlias::Write(QStringLiteral("pg1"), QStringLiteral("5432"));
        TTestHttpServer server(body);
        QVERIFY(server.isListening());
        TDBConfiger c;
        c.providerIdx = piDip;
        c.dipUrl = server.Url(QStringLiteral("/qzdip/conn"));
        c.dipUser = QStringLiteral("alice");
        c.DipTimeoutMs = 5000;
        c.SmartCon = smart;
        QCOMPARE(c.GetConnectionString(), connStr);
        // Exactly one request is sent, with the user passed as a query parameter.
        QCOMPARE(server.RequestLines(), QList<QByteArray>{"GET /qzdip/conn?user=alice HTTP/1.1"});
        QCOMPARE(home.RawAlias(QStringLiteral("pg1")), QStringLiteral("DBMSSOCN,pg1,5432"));
        QVERIFY(prompt->Entries().isEmpty());
    }

    void requestFailure_data() {
        QTest::addColumn<int>("status");
        // Status 0 means no server at all. -1 makes the server never answer, and the timeout drops
        // to 300 ms so the wait stays short.
        AddRow("nothing listens", 0);
        AddRow("server error", 500);
        AddRow("not found", 404);
        AddRow("no answer in time", -1);
    }
    void requestFailure() {
        QFETCH(int, status);
        TConfigHome home;
        TPromptGuard prompt;
        std::unique_ptr<TTestHttpServer> server;
        TDBConfiger c;
        c.providerIdx = piDip;
        c.DipTimeoutMs = 5000;
        if (status == 0) {
            c.dipUrl = QStringLiteral("http://127.0.0.1:%1/dip").arg(ClosedPort());
        } else {
            server = std::make_unique<TTestHttpServer>("pg1\n6432\nu1\npw\nsales\n", status);
            c.dipUrl = server->Url();
            if (status < 0) {
                c.DipTimeoutMs = 300;
            }
        }
        QVERIFY(c.GetConnectionString().isEmpty());
        // Every kind of failure gives the same single message, and the alias file is never
        // created.
        QCOMPARE(prompt->Texts(), QStringList{QStringLiteral("\r\n") + kDipFailed + '\t'});
        QVERIFY(!QFileInfo::exists(home.AliasFile()));
    }
};

QZ_REGISTER_TEST(DipTest)
#include "DipTest.moc"
