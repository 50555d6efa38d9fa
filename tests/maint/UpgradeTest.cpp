/*
 * Tests the upgrade-script runner, its editor window and its upgrade window against the
 * maintenance fixture's database. A script is text whose first line names the old database and
 * whose later lines are statements or msg: and cnf: directives. Before each run the tests queue
 * answers in a scripted prompt, then compare the texts shown, the rows of the unit table and
 * whether a transaction is left open. StoreScript seeds the upgrade table that both windows read,
 * and Units fingerprints the unit table so a failed run can be shown to have changed nothing. The
 * window test swaps the program starter for a recorder and puts the previous one back before any
 * check.
 */
#include "DataRows.h"
#include "MaintFixture.h"
#include "ModalScript.h"
#include "TestRegistry.h"
#include "admin/ui/DBUpgradeFrm.h"
#include "data/DBUpgrade.h"
#include "widgets/ShellHooks.h"

#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

class UpgradeTest : public TMaintTest {
    Q_OBJECT

    QString Units() { return TMaintWorld::Fingerprint(w->Db(), {"unit"}); }
    // Inserts a stored script row with bound parameters, so texts holding quotes or newlines go in
    // unchanged; the editor and upgrade windows then list it by its version.
    void StoreScript(int id, const QString& version, const QString& text) {
        w->Db().Execute("insert into upgrade(Id,Version,SqlText) values(:Id,:V,:T)",
                        {DBParam("Id", id), DBParam("V", version), DBParam("T", text)});
    }

private slots:

    // The directives of a script; every failure leaves the database as it was.
    void runScript_data() {
        // Per row: the script text, the answers queued for the prompt, and the value RunScript is
        // expected to return.
        AddColumns<QString, QVariantList, bool>({"script", "answers", "ok"});
        QTest::addColumn<QStringList>("messages"); // prefixes of the texts shown, in order
        QTest::addColumn<QStringList>("newUnits"); // names of the units the script added
        const QString ins = "insert into unit(Id,Name,Rate) values(%1,'%2',1)";
        // A script that is only whitespace is refused with one message before anything runs.
        AddRow("empty", "  \n", QVariantList(), false, QStringList{"升级文件为空白"},
               QStringList());
        // A first line alone succeeds: the old file exists, there are no statements to run, and
        // nothing is shown.
        AddRow("only the first line", "old", QVariantList(), true, QStringList(), QStringList());
        // Lines starting with // are skipped, as are empty and blank lines, and CR LF ends are
        // accepted, so only 六 (Id 6) is added and the commented 注释 (Id 5) is not.
        AddRow("comment skipped, blanks and CR LF",
               "old\r\n//" + ins.arg(5).arg("注释") + "\r\n\r\n   \r\n" + ins.arg(6).arg("六") +
                   "\r\n",
               QVariantList(), true, QStringList(), QStringList{"六"});
        // Only // in the first column marks a comment: the indented line goes to the database as a
        // statement and fails, and the Id 6 insert before it is undone.
        AddRow("comment after blanks is a statement",
               "old\n" + ins.arg(6).arg("六") + "\n  //" + ins.arg(5).arg("注释"), QVariantList(),
               false, QStringList{"\r\n对不起! 数据库升级失败.详细如下:\r\n"}, QStringList());
        // msg: shows its text after a CR LF and the script goes on.
        AddRow("msg shown", "old\nmsg:正在升级\n" + ins.arg(6).arg("六"), QVariantList(), true,
               QStringList{"\r\n正在升级"}, QStringList{"六"});
        // The queued true answers cnf:, so the script continues to the Id 7 insert.
        AddRow("cnf confirmed",
               "old\n" + ins.arg(6).arg("六") + "\ncnf:继续吗?\n" + ins.arg(7).arg("七"),
               QVariantList{true}, true, QStringList{"\r\n继续吗?"}, QStringList{"六", "七"});
        // A false answer to cnf: stops the run and undoes the Id 6 insert made before the
        // question.
        AddRow("cnf cancelled rolls back",
               "old\n" + ins.arg(6).arg("六") + "\ncnf:继续吗?\n" + ins.arg(7).arg("七"),
               QVariantList{false}, false, QStringList{"\r\n继续吗?"}, QStringList());
        // The statement on a missing table fails after Id 6 was inserted; the run rolls back, and
        // the message's tail with the statement is checked below.
        AddRow("failing statement rolls back and shows it",
               "old\n" + ins.arg(6).arg("六") + "\ninsert into nosuchtable values(1)\n" +
                   ins.arg(7).arg("七"),
               QVariantList(), false, QStringList{"\r\n对不起! 数据库升级失败.详细如下:\r\n"},
               QStringList());
    }
    void runScript() {
        QFETCH(QString, script);
        QFETCH(QVariantList, answers);
        QFETCH(bool, ok);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, newUnits);
        // the old database named by line 1 exists (file engine: a file in the program folder)
        QFile old(QDir(w->Home()).filePath("old"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();
        // The guard gives this scope a scripted prompt; the answers queued here are what the cnf:
        // questions receive.
        TPromptGuard prompt;
        for (const QVariant& a : answers) {
            prompt->Answer(a);
        }
        QList<int> positions;
        // No widget is passed; the callback records each progress position reported and ignores
        // its second value.
        QCOMPARE(RunScript(script, w->Home(), nullptr,
                           [&](int position, int) { positions << position; }),
                 ok);
        // The counts must match, so no extra message appears, and each text must start with its
        // expected prefix, in order.
        const QStringList texts = prompt->Texts();
        QCOMPARE(texts.size(), messages.size());
        for (int i = 0; i < texts.size(); ++i) {
            QVERIFY2(texts[i].startsWith(messages[i]), qPrintable(texts[i]));
        }
        // Only this row checks that the failure message ends with the statement that failed.
        if (QTest::currentDataTag() == QLatin1String("failing statement rolls back and shows it")) {
            QVERIFY(texts.first().endsWith("\r\n附当时语句是:insert into nosuchtable values(1)"));
        }
        // Ids above 1 are the units the scripts insert, so this list shows exactly what a run left
        // behind, and it is empty after any rollback.
        QSqlQuery q = w->Db().Query("select Name from unit where Id>1 order by Id");
        QStringList units;
        while (q.next()) {
            units << q.value(0).toString();
        }
        QCOMPARE(units, newUnits);
        // Whenever progress was reported more than once, the first report is at position 0.
        if (positions.size() > 1) {
            QCOMPARE(positions.first(), 0);
        }
        // the session is usable afterwards (no transaction left open)
        QVERIFY(!w->Db().InTransaction());
        // Id 99 is clear of every Id the rows insert, so this insert fails only if the session
        // itself is left broken.
        w->Db().Execute("insert into unit(Id,Name,Rate) values(99,'后',1)");
    }

    // The placeholders: %dir is the program's folder, %mdb (in any case) the old database:
    // its full path on the file engine, its name on the server engine.
    void placeholders() {
        QFile old(QDir(w->Home()).filePath("old.mdb"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();
        TPromptGuard prompt;
        // %MDB and %mdb are both replaced, and so is %Dir; the first statement stores two
        // placeholders, one in Name and one in NoteX.
        QVERIFY(RunScript("old.mdb\n"
                          "insert into unit(Id,Name,NoteX,Rate) values(5,'%MDB','%Dir',1)\n"
                          "insert into unit(Id,Name,NoteX,Rate) values(6,'%mdb','x',1)\n",
                          w->Home()));
        const QString expected =
            w->Db().IsSqlServer() ? QStringLiteral("old.mdb") : QDir(w->Home()).filePath("old.mdb");
        QCOMPARE(w->Scalar("select Name from unit where Id=5").toString(), expected);
        QCOMPARE(w->Scalar("select Name from unit where Id=6").toString(), expected);
        // The folder is compared after QDir::cleanPath, so the substituted value carries no
        // trailing separator.
        QCOMPARE(w->Scalar("select NoteX from unit where Id=5").toString(),
                 QDir::cleanPath(w->Home()));
    }

    // File engine: a missing old file stops before anything runs; an existing one can be
    // attached through %mdb, and is detached again after the script.
    void oldDatabaseFile() {
        if (w->Db().IsSqlServer()) {
            QSKIP("the old database file exists on the file engine only");
        }
        TPromptGuard prompt;
        const QString before = Units();
        // old.db does not exist yet, so the run stops with one message giving its full path and
        // the unit table keeps its fingerprint.
        QVERIFY(!RunScript("old.db\ninsert into unit(Id,Name,Rate) values(5,'x',1)", w->Home()));
        QCOMPARE(prompt->Texts(),
                 QStringList{"旧版数据库文件不存在:" + QDir(w->Home()).filePath("old.db")});
        QCOMPARE(Units(), before);
        {
            // The second connection that creates old.db and its two rows lives only inside this
            // block.
            TDatabase old;
            QVERIFY(old.TryConnect("Provider=SQLite;Data Source=" +
                                   QDir(w->Home()).filePath("old.db") + ";Mode=ReadWriteCreate;"));
            old.Execute("create table unit(Id integer, Name text)");
            old.Execute("insert into unit values(1,'旧箱'),(2,'旧盒')");
        }
        prompt->Clear();
        // %MDB becomes old.db's full path, so the file is attached and its two rows are copied
        // with Ids shifted by 10, to 11 and 12.
        QVERIFY(RunScript("old.db\nattach database '%MDB' as olddb\n"
                          "insert into unit(Id,Name,Rate) select Id+10, Name, 1 from olddb.unit",
                          w->Home()));
        QCOMPARE(prompt->Texts(), QStringList());
        QCOMPARE(w->Scalar("select count(*) from unit where Id>10").toInt(), 2);
        QCOMPARE(w->Scalar("select count(*) from pragma_database_list where name='olddb'").toInt(),
                 0);
    }

    // The editor: add, rename, delete and save; a rename then cancel leaves the table as it is.
    void scriptEditor() {
        // Two stored scripts, Ids 1 and 2; the editor's first row is 1.0.
        StoreScript(1, "1.0", "old\nmsg:一");
        StoreScript(2, "2.0", "old\nmsg:二");
        const QString stored = TMaintWorld::Fingerprint(w->Db(), {"upgrade"});
        TPromptGuard prompt;
        {
            // Opened on version 2.0, the window selects that row and shows its text; the rename
            // takes the queued answer 2.1 as the new name, and reject discards it, so the table's
            // fingerprint is unchanged.
            TDBUpgradeFrm frm(TDBUpgradeFrm::umEdit, nullptr, "2.0");
            QCOMPARE(frm.lstVersions1->currentItem()->text(), "2.0");
            QCOMPARE(frm.memSql1->toPlainText(), "old\nmsg:二");
            prompt->Answer("2.1");
            frm.btnRename1->click();
            QCOMPARE(frm.lstVersions1->currentItem()->text(), "2.1");
            frm.reject();
        }
        QCOMPARE(TMaintWorld::Fingerprint(w->Db(), {"upgrade"}), stored);

        // Opened without a version, the first row (1.0) is current, and deleting it leaves only
        // 2.0.
        TDBUpgradeFrm frm(TDBUpgradeFrm::umEdit);
        QCOMPARE(frm.lstVersions1->currentRow(), 0);
        frm.btnDelete1->click();
        QCOMPARE(frm.lstVersions1->count(), 1);
        // Add takes its version name from the queued answer; with the text still empty the test
        // button stays disabled, and typing a text enables it.
        prompt->Answer("3.0");
        frm.btnAdd1->click();
        QCOMPARE(frm.lstVersions1->currentItem()->text(), "3.0");
        QVERIFY(!frm.btnTest1->isEnabled());
        frm.memSql1->setPlainText("old\ninsert into unit(Id,Name,Rate) values(30,'三',1)");
        QVERIFY(frm.btnTest1->isEnabled());
        frm.lstVersions1->setCurrentRow(0); // leaving the text keeps it
        frm.lstVersions1->setCurrentRow(1);
        QCOMPARE(frm.memSql1->toPlainText(),
                 "old\ninsert into unit(Id,Name,Rate) values(30,'三',1)");
        prompt->Clear();
        // Only OK writes the table: 2.0 stays as it was, 3.0 is stored with Id 3 and the typed
        // text, and the deleted 1.0 is gone.
        TModalScript::Press(frm, "btnOk1");
        QCOMPARE(prompt->Texts(), QStringList{"\r\n保存成功\t"});
        QSqlQuery q = w->Db().Query("select Id, Version, SqlText from upgrade order by Id");
        QStringList rows;
        while (q.next()) {
            rows << q.value(0).toString() + "|" + q.value(1).toString() + "|" +
                        q.value(2).toString();
        }
        QCOMPARE(rows,
                 QStringList({"2|2.0|old\nmsg:二",
                              "3|3.0|old\ninsert into unit(Id,Name,Rate) values(30,'三',1)"}));
    }

    // Upgrade mode: a version must be chosen; three double clicks show "设置"; a successful
    // upgrade says so and starts the program again.
    void upgradeWindow() {
        // The stored script inserts unit 40, so that row proves the upgrade ran.
        StoreScript(1, "1.0", "old\ninsert into unit(Id,Name,Rate) values(40,'升',1)");
        QFile old(QDir(w->Home()).filePath("old"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();
        QStringList started;
        // The recorder stands in for starting programs, so the restart after a successful upgrade
        // only records which program would start.
        const TProgramStarter previous =
            SetProgramStarter([&](const QString& program, const QStringList&) {
                started << program;
                return true;
            });
        TPromptGuard prompt;
        TModalScript script;
        // Runs once the upgrade window is shown modally: OK stays off until a version is chosen,
        // and the setup button appears only on the third double click on the picture.
        script.ThenOn<TDBUpgradeFrm>([&](TDBUpgradeFrm& frm) {
            QCOMPARE(frm.windowTitle(), "数据升级");
            QVERIFY(!frm.btnOk1->isEnabled());
            QVERIFY(!frm.btnSetup1->isVisibleTo(&frm));
            frm.PictureDoubleClicked();
            frm.PictureDoubleClicked();
            QVERIFY(!frm.btnSetup1->isVisibleTo(&frm));
            frm.PictureDoubleClicked();
            QVERIFY(frm.btnSetup1->isVisibleTo(&frm));
            frm.cbVersion1->setCurrentIndex(0);
            TModalScript::Press(frm, "btnOk1");
        });
        ShowDBUpgrade();
        // The previous starter is put back before the checks, because a failing QCOMPARE returns
        // from the test and would skip this line.
        SetProgramStarter(previous);
        QCOMPARE(prompt->Texts(), QStringList{"\r\n恭喜! 数据库升级成功,软件将重新启动!"});
        QCOMPARE(w->Scalar("select Name from unit where Id=40").toString(), "升");
        // The program started again is this program's own file.
        QCOMPARE(started, QStringList{QCoreApplication::applicationFilePath()});
    }
};

QZ_REGISTER_TEST(UpgradeTest)
#include "UpgradeTest.moc"
