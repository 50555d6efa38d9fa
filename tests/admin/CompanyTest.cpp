/*
 * Tests TCompany and its window: the rule that decides whether a company name counts as set,
 * saving into the single company row, and the company window. Windows are driven through
 * TModalScript, whose ThenOn steps fill in and close each window in order as it is shown.
 * TPromptGuard records the prompts so their texts can be checked. Each database test builds a
 * fresh TAdminWorld and starts with QZ_REQUIRE_DB.
 */
#include "admin/Company.h"
#include "AdminWorld.h"
#include "DataRows.h"
#include "ModalScript.h"
#include "ScriptedPrompt.h"
#include "TestRegistry.h"
#include "admin/ui/CompanyInfoFrm.h"
#include "grid/ui/qzCtrls.h"

#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

namespace {

// Makes the database refuse every write to the company table.
void RefuseCompanyWrites(TDatabase& db) {
    QSqlQuery q(db.Handle());
    // The first branch refuses inserts and updates with a PL/pgSQL trigger; the other refuses
    // inserts only, which is enough because the refusing test first empties the table, so its save
    // must insert.
    if (db.IsSqlServer()) {
        QVERIFY(q.exec("CREATE FUNCTION qz_refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                       "'company refused'; END $$ LANGUAGE plpgsql"));
        QVERIFY(q.exec("CREATE TRIGGER qz_refuse BEFORE INSERT OR UPDATE ON company FOR EACH "
                       "ROW EXECUTE FUNCTION qz_refuse()"));
    } else {
        QVERIFY(q.exec("CREATE TRIGGER qz_refuse BEFORE INSERT ON company BEGIN SELECT "
                       "RAISE(ABORT, 'company refused'); END"));
    }
}

} // namespace

// The company record: its test for being set, saving, and the company window.
class CompanyTest : public QObject {
    Q_OBJECT

private slots:
    // The rows fix the boundary: four Chinese characters or eight letters count as set, three or
    // seven do not, and "LT澜拓商" passes. This fits counting a Chinese character as two letters
    // against a minimum of eight: 2 + 3×2 = 8.
    void isCompanySet_data() {
        AddColumns<QString, bool>({"name", "set"});
        AddRow("three Chinese characters", "澜拓商", false);
        AddRow("four Chinese characters", "澜拓商贸", true);
        AddRow("seven letters", "Lantuos", false);
        AddRow("eight letters", "Lantuoso", true);
        AddRow("two letters and three characters", "LT澜拓商", true);
        AddRow("empty", "", false);
    }
    void isCompanySet() {
        QFETCH(QString, name);
        QFETCH(bool, set);
        TCompany c;
        c.CompanyName = name;
        QCOMPARE(c.IsCompanySet(), set);
    }

    // Without a row the first save inserts it with Id 0, later saves update that row.
    void saveInsertsThenUpdates() {
        TAdminWorld world;
        QZ_REQUIRE_DB(world);
        // With the table empty, LoadCompany finds no row and the first save has to insert.
        world.Db().Execute("delete from company");
        Company->LoadCompany();
        QCOMPARE(Company->Id, 0);
        QVERIFY(Company->CompanyName.isEmpty());
        Company->CompanyName = "澜拓商贸有限公司";
        // The CR LF inside the profile must survive the round trip unchanged, as the last check
        // shows.
        Company->Profile = "第一行\r\n第二行";
        Company->SaveCompany();
        QCOMPARE(world.Scalar("select count(*) from company").toInt(), 1);
        QCOMPARE(world.Scalar("select Id from company").toInt(), 0);
        Company->Tel = "0755-1234567";
        Company->SaveCompany();
        // Still one row: the second save updated the row with Id 0 instead of adding another.
        QCOMPARE(world.Scalar("select count(*) from company").toInt(), 1);
        // A fresh object reads from the table, so the checks see what was stored, not the fields
        // of the global Company.
        TCompany again;
        again.LoadCompany();
        QCOMPARE(again.CompanyName, "澜拓商贸有限公司");
        QCOMPARE(again.Tel, "0755-1234567");
        QCOMPARE(again.Profile, "第一行\r\n第二行");
    }

    void windowSaves() {
        TAdminWorld world;
        QZ_REQUIRE_DB(world);
        TModalScript modal;
        // Runs when EditCompany shows the window; OK saves and closes it, so EditCompany returns
        // true.
        modal.ThenOn<TCompanyInfoFrm>([](TCompanyInfoFrm& f) {
            QCOMPARE(f.windowTitle(), "公司信息");
            QVERIFY(f.btnOk1->isEnabled());
            f.edtCompanyName1->setText("深圳澜拓商贸");
            f.edtManager1->setText("王经理");
            f.edtZip1->setText("518000");
            f.memProfile1->setPlainText("电子元器件分销");
            f.btnOk1->click();
        });
        // Opened editable; readOnlyWindow passes true.
        QVERIFY(EditCompany(false));
        QCOMPARE(Company->CompanyName, "深圳澜拓商贸");
        QVERIFY(Company->IsCompanySet());
        // Read back from the table, proving that fields set only in the window were stored.
        TCompany stored;
        stored.LoadCompany();
        QCOMPARE(stored.Manager, "王经理");
        QCOMPARE(stored.Zip, "518000");
        QCOMPARE(stored.Profile, "电子元器件分销");
    }

    // Opened read-only (from the about box) the window shows the values and cannot save.
    void readOnlyWindow() {
        TAdminWorld world;
        QZ_REQUIRE_DB(world);
        Company->CompanyName = "深圳澜拓商贸";
        Company->SaveCompany();
        TModalScript modal;
        modal.ThenOn<TCompanyInfoFrm>([](TCompanyInfoFrm& f) {
            QCOMPARE(f.edtCompanyName1->text(), "深圳澜拓商贸");
            QVERIFY(!f.btnOk1->isEnabled());
            QVERIFY(f.edtCompanyName1->isReadOnly());
            // The typed name would change the stored one if a save ran; the last check shows the
            // stored name kept.
            f.edtCompanyName1->setText("别的名字");
            f.btnOk1->click(); // disabled: nothing happens
            // Cancel closes the window, so EditCompany returns false.
            TModalScript::Press(f, "btnCancel1");
        });
        QVERIFY(!EditCompany(true));
        QCOMPARE(world.Scalar("select CompanyName from company").toString(), "深圳澜拓商贸");
    }

    // A refused save shows the reason, reads the stored values back and opens the window
    // again with what the user typed.
    void refusedSaveOpensTheWindowAgain() {
        TAdminWorld world;
        QZ_REQUIRE_DB(world);
        world.Db().Execute("delete from company");
        RefuseCompanyWrites(world.Db());
        TPromptGuard prompt;
        TModalScript modal;
        // Two steps are queued: this one types a name and presses OK, and the refused save reopens
        // the window; the next one finds the typed name still there and cancels.
        modal.ThenOn<TCompanyInfoFrm>([](TCompanyInfoFrm& f) {
            f.edtCompanyName1->setText("深圳澜拓商贸");
            f.btnOk1->click();
        });
        modal.ThenOn<TCompanyInfoFrm>([](TCompanyInfoFrm& f) {
            QCOMPARE(f.edtCompanyName1->text(), "深圳澜拓商贸");
            TModalScript::Press(f, "btnCancel1");
        });
        QVERIFY(!EditCompany(false));
        // Shown lists each window as it was shown, in order: the same window twice.
        QCOMPARE(modal.Shown, QStringList({"CompanyInfoFrm", "CompanyInfoFrm"}));
        // Exactly one prompt, the refusal, carrying the database's own message.
        QCOMPARE(prompt->Entries().size(), 1);
        QVERIFY(prompt->LastText().contains("company refused"));
        // the stored values again
        QVERIFY(Company->CompanyName.isEmpty());
    }
};

QZ_REGISTER_TEST(CompanyTest)
#include "CompanyTest.moc"
