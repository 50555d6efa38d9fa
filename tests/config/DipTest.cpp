#include "ConfigFixture.h"
#include "ScriptedPrompt.h"
#include "TestRegistry.h"
#include "data/DBConfig.h"
#include "data/ServerAlias.h"

#include <QFileInfo>
#include <QTest>

namespace {
const QString kDipFailed = QStringLiteral("无法获得DIP连接信息,请检查网络是否畅通.");
}

class DipTest : public QObject {
    Q_OBJECT
private slots:
    void responseLines_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("connStr");
        QTest::addColumn<QString>("alias");
        const QString five = QStringLiteral("Provider=PostgreSQL;Data Source=pg1;User ID=u1;"
                                            "Password=p w;Initial Catalog=sales;"
                                            "Persist Security Info=True");
        QTest::newRow("five lines")
            << QByteArray("pg1\n6432\nu1\np w\nsales\n") << five << "DBMSSOCN,pg1,6432";
        QTest::newRow("five CRLF lines, no closing break")
            << QByteArray("pg1\r\n6432\r\nu1\r\np w\r\nsales") << five << "DBMSSOCN,pg1,6432";
        QTest::newRow("five lines, empty port")
            << QByteArray("pg1\n\nu1\np w\nsales\n") << five << "DBMSSOCN,pg1";
        QTest::newRow("four lines") << QByteArray("pg1\n6432\nu1\np w\n") << ""
                                    << "";
        QTest::newRow("six lines") << QByteArray("pg1\n6432\nu1\np w\nsales\nextra\n") << ""
                                   << "";
        QTest::newRow("five lines and a blank one")
            << QByteArray("pg1\n6432\nu1\np w\nsales\n\n") << ""
            << "";
    }
    void responseLines() {
        QFETCH(QByteArray, body);
        QFETCH(QString, connStr);
        QFETCH(QString, alias);
        TConfigHome home;
        TPromptGuard prompt;
        TTestHttpServer server(body);
        QVERIFY(server.isListening());
        TDBConfiger c;
        c.providerIdx = piDip;
        c.dipUrl = server.Url(QStringLiteral("/qzdip/conn"));
        c.dipUser = QStringLiteral("alice");
        c.DipTimeoutMs = 5000;
        QCOMPARE(c.GetConnectionString(), connStr);
        QCOMPARE(server.RequestLines(), QList<QByteArray>{"GET /qzdip/conn?user=alice HTTP/1.1"});
        QCOMPARE(TServerAlias::Value(QStringLiteral("pg1")), alias);
        QVERIFY(prompt->Entries().isEmpty());
    }

    // The alias is written for DIP whatever the smart-connection box says.
    void aliasIgnoresSmartConnection() {
        TConfigHome home;
        TTestHttpServer server("pg1\n6432\nu1\npw\nsales\n");
        TDBConfiger c;
        c.providerIdx = piDip;
        c.dipUrl = server.Url();
        c.SmartCon = true;
        QVERIFY(!c.GetConnectionString().isEmpty());
        QCOMPARE(TServerAlias::Value(QStringLiteral("pg1")), QStringLiteral("DBMSSOCN,pg1,6432"));
    }

    void requestFailure_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("nothing listens") << 0;
        QTest::newRow("server error") << 500;
        QTest::newRow("not found") << 404;
        QTest::newRow("no answer in time") << -1;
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
        QCOMPARE(prompt->Texts(), QStringList{QStringLiteral("\r\n") + kDipFailed + '\t'});
        QVERIFY(!QFileInfo::exists(home.AliasFile()));
    }
};

QZ_REGISTER_TEST(DipTest)
#include "DipTest.moc"
