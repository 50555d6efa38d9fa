/*
 * Checks the server alias store. Write records a server under the ConnectTo group of the alias
 * file as DBMSSOCN,server[,port], and Value and the fixture's RawAlias read that text back.
 * Resolve turns the entry into a host and a port, falling back to the queried name and the given
 * default port. Each test works in a fresh TConfigHome, so alias files never carry over between
 * tests. Keys match whatever their case, Remove touches only its own entry, and an alias file that
 * cannot be written is passed over with no prompt.
 */
#include "data/ServerAlias.h"
#include "ConfigFixture.h"
#include "DataRows.h"
#include "ScriptedPrompt.h"
#include "TestRegistry.h"

#include <QFileInfo>
#include <QTest>

class ServerAliasTest : public QObject {
    Q_OBJECT
private slots:
    // The server-alone row has an empty port, so the stored text has only two parts and Resolve
    // reports the default 5432.
    void writeAndResolve_data() {
        AddColumns<QString, QString, QString, QString, int>(
            {"server", "port", "stored", "host", "resolvedPort"});
        AddRow("with port", "dbhost", "6543", "DBMSSOCN,dbhost,6543", "dbhost", 6543);
        AddRow("server alone", "db.example.net", "", "DBMSSOCN,db.example.net", "db.example.net",
               5432);
        AddRow("address", "10.0.0.7", "5433", "DBMSSOCN,10.0.0.7,5433", "10.0.0.7", 5433);
    }
    void writeAndResolve() {
        QFETCH(QString, server);
        QFETCH(QString, port);
        QFETCH(QString, stored);
        QFETCH(QString, host);
        QFETCH(int, resolvedPort);
        TConfigHome home;
        TServerAlias::Write(server, port);
        QCOMPARE(home.RawAlias(server), stored);
        // RawAlias reads the file itself while Value goes through TServerAlias, and both must
        // agree with the expected text.
        QCOMPARE(TServerAlias::Value(server), stored);
        QString h;
        int p = 0;
        TServerAlias::Resolve(server, 5432, &h, &p);
        QCOMPARE(h, host);
        QCOMPARE(p, resolvedPort);
    }

    void rewriteReplacesWhateverTheCase() {
        TConfigHome home;
        TServerAlias::Write(QStringLiteral("DbHost"), QStringLiteral("1111"));
        TServerAlias::Write(QStringLiteral("dbhost"), QStringLiteral("2222"));
        QSettings ini(home.AliasFile(), QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("ConnectTo"));
        // After writing DbHost and then dbhost, the group holds the single key dbhost, so a
        // rewrite replaces the entry instead of adding a second one.
        QCOMPARE(ini.childKeys(), QStringList{QStringLiteral("dbhost")});
        QString h;
        int p = 0;
        TServerAlias::Resolve(QStringLiteral("DBHOST"), 5432, &h, &p);
        QCOMPARE(h, QStringLiteral("dbhost"));
        QCOMPARE(p, 2222);
    }

    void removeLeavesOthers() {
        TConfigHome home;
        TServerAlias::Write(QStringLiteral("a"), QStringLiteral("1001"));
        TServerAlias::Write(QStringLiteral("b"), QStringLiteral("1002"));
        TServerAlias::Remove(QStringLiteral("a"));
        QVERIFY(TServerAlias::Value(QStringLiteral("a")).isEmpty());
        QCOMPARE(home.RawAlias(QStringLiteral("b")), QStringLiteral("DBMSSOCN,b,1002"));
        QString h;
        int p = 0;
        // With no entry left, Resolve hands back the name itself as host and the default port.
        TServerAlias::Resolve(QStringLiteral("a"), 5432, &h, &p);
        QCOMPARE(h, QStringLiteral("a"));
        QCOMPARE(p, 5432);
    }

    void handWrittenEntries_data() {
        AddColumns<QByteArray, QString, int>({"line", "host", "port"});
        AddRow("unquoted", QByteArray("srv=DBMSSOCN,10.1.1.1,7000"), "10.1.1.1", 7000);
        // An unparsable port, or an entry with no host part, falls back to 5432 and to the queried
        // name, just as when there is no entry.
        AddRow("bad port", QByteArray("srv=DBMSSOCN,10.1.1.1,x"), "10.1.1.1", 5432);
        AddRow("no host", QByteArray("srv=DBMSSOCN"), "srv", 5432);
    }
    void handWrittenEntries() {
        QFETCH(QByteArray, line);
        QFETCH(QString, host);
        QFETCH(int, port);
        TConfigHome home;
        // The file is written byte for byte, so its directory must exist first for the open to
        // succeed.
        QDir().mkpath(QFileInfo(home.AliasFile()).absolutePath());
        QFile f(home.AliasFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[ConnectTo]\n" + line + "\n");
        f.close();
        QString h;
        int p = 0;
        TServerAlias::Resolve(QStringLiteral("srv"), 5432, &h, &p);
        QCOMPARE(h, host);
        QCOMPARE(p, port);
    }

    void unwritableFileIsLeftAloneSilently() {
        TConfigHome home;
        TPromptGuard prompt;
        const QString path = home.Unwritable(QStringLiteral("connectto.ini"));
        home.SetAliasFile(path);
        TServerAlias::Write(QStringLiteral("dbhost"), QStringLiteral("6543"));
        TServerAlias::Remove(QStringLiteral("dbhost"));
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(TServerAlias::Value(QStringLiteral("dbhost")).isEmpty());
        QVERIFY(prompt->Entries().isEmpty());
    }
};

QZ_REGISTER_TEST(ServerAliasTest)
#include "ServerAliasTest.moc"
