/*
 * Tests the numbered key/value settings store, the set of pick lists, the number formats and
 * captions that LoadSettings derives from stored settings, and the options window that edits all
 * of them. Each test builds a TAdminWorld and calls QZ_REQUIRE_DB before touching data. The tests
 * drive the shared KeyValue2, PickLists and Operator objects, then query the keyvalue and options
 * tables with raw SQL. Those queries check what is stored, not only what the objects hold in
 * memory.
 */
#include "admin/Settings.h"
#include "AdminWorld.h"
#include "DataRows.h"
#include "ModalScript.h"
#include "ScriptedPrompt.h"
#include "TestRegistry.h"
#include "admin/KeyValue2.h"
#include "admin/PickListSet.h"
#include "admin/ui/OptionSettingFrm.h"
#include "grid/ui/qzCtrls.h"
#include "sales/BillGuard.h"

#include <QButtonGroup>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace {

// Exists tells a missing row apart from a row whose columns are all null, which the four QVariants
// alone cannot show.
struct TRow {
    bool Exists = false;
    QVariant Vint, Vstr, Vfloat, Vbool;
};

// Reads the keyvalue table directly, bypassing KeyValue2 and its memory, so tests see what is
// actually stored. Only the first matching row is read; with no match the result has Exists false
// and null variants.
TRow ReadRow(TDatabase& db, int key) {
    QSqlQuery q = db.Query("select Vint, Vstr, Vfloat, Vbool from keyvalue where KeyId=:KeyId",
                           {DBParam("KeyId", key)});
    TRow row;
    if (q.next()) {
        row.Exists = true;
        row.Vint = q.value(0);
        row.Vstr = q.value(1);
        row.Vfloat = q.value(2);
        row.Vbool = q.value(3);
    }
    return row;
}

} // namespace

// The numbered settings, the pick lists, the formats and captions, the options window.
class SettingsTest : public QObject {
    Q_OBJECT

private slots:
    // Reading a setting that is not there creates its row with nothing in it.
    void readingCreatesTheRow() {
        TAdminWorld world;
        QZ_REQUIRE_DB(world);
        QVERIFY(!ReadRow(world.Db(), 1).Exists);
        // Key 1 has no row here, so the read gives false; the next lines check that it also
        // inserted row 1 with every value column null.
        QCOMPARE(KeyValue2->DailyTipPrompt(), false);
        const TRow row = ReadRow(world.Db(), 1);
        QVERIFY(row.Exists);
        QVERIFY(row.Vint.isNull());
        QVERIFY(row.Vstr.isNull());
        QVERIFY(row.Vbool.isNull());
        // Key 24 was never written, and reading it gives 0 as an int and a null QString as a
        // string.
        QCOMPARE(KeyValue2->GetInt(24), 0);
        QCOMPARE(KeyValue2->GetStr(24), QString());
    }

    void writesAllFourColumns_data() {
        // The call column holds a tag the test branches on, not the call text itself. The other
        // columns give the expected stored values; Vfloat is expected to be 0 in every case.
        AddColumns<QString, int, QString, bool>({"call", "vint", "vstr", "vbool"});
        AddRow("SetInt(19, 1)", "int", 1, "", true);
        AddRow("SetStr(19, 单位)", "str", 0, "单位", true);
        AddRow("SetBool(19, true)", "bool", 0, "", true);
        AddRow("SetBool(19, false)", "boolf", 0, "", false);
    }
    // Whatever was there before, one write leaves a defined row.
    void writesAllFourColumns() {
        QFETCH(QString, call);
        QFETCH(int, vint);
        QFETCH(QString, vstr);
        QFETCH(bool, vbool);
        TAdminWorld world;
        QZ_REQUIRE_DB(world);
        // Row 19 starts with a non-default value in every column (7, 'old', 2.5, false), so the
        // checks prove that one write resets the columns it does not set.
        world.Db().Execute("insert into keyvalue(KeyId,Vint,Vstr,Vfloat,Vbool) "
                           "values(19,7,'old',2.5,:b)",
                           {DBParam("b", false)});
        if (call == "int") {
            KeyValue2->SetInt(19, 1);
        } else if (call == "str") {
            KeyValue2->SetStr(19, vstr);
        } else {
            // Both "bool" and "boolf" reach this branch, and only "bool" writes true. For example,
            // the tag "boolf" calls SetBool(19, false) and expects Vint 0, Vstr "" and Vbool
            // false.
            KeyValue2->SetBool(19, call == "bool");
        }
        const TRow row = ReadRow(world.Db(), 19);
        QCOMPARE(row.Vint.toInt(), vint);
        QCOMPARE(row.Vstr.toString(), vstr);
        // After a write, the string column must be an empty string rather than NULL.
        QVERIFY(!row.Vstr.isNull());
        QCOMPARE(row.Vfloat.toDouble(), 0.0);
        QCOMPARE(row.Vbool.toBool(), vbool);
        // another reader sees the same
        TKeyValue2 other;
        QCOMPARE(other.GetInt(19), vint);
        QCOMPARE(other.GetStr(19), vstr);
        QCOMPARE(other.GetBool(19), vbool);
    }

    // A row that another workstation deleted meanwhile is written again (update, then insert);
    // reads after a write come from memory.
    void writeAfterTheRowWasDeletedElsewhere() {
        TAdminWorld world;
        QZ_REQUIRE_DB(world);
        // This first read creates row 5, so the delete below removes a row the store already knows
        // about.
        QCOMPARE(KeyValue2->GetInt(5), 0);
        world.Db().Execute("delete from keyvalue where KeyId=5");
        KeyValue2->SetInt(5, 7);
        QCOMPARE(world.Scalar("select Vint from keyvalue where KeyId=5").toInt(), 7);
        // A count of one shows that the write after the external delete inserted the row once and
        // did not duplicate it.
        QCOMPARE(world.Scalar("select count(*) from keyvalue where KeyId=5").toInt(), 1);
        world.Db().Execute("update keyvalue set Vint=9 where KeyId=5");
        // The external update to 9 is not seen; the value comes back as 7 from memory.
        QCOMPARE(KeyValue2->GetInt(5), 7);
    }

    void decimalFormats_data() {
        AddColumns<int, QString, QString>({"decimals", "format", "shown"});
        AddRow("2", 2, "0.00", "1234.56");
        // Zero decimals gives the format "0." with a trailing dot, and 1234.56 is shown rounded to
        // 1235. With four decimals the number is padded to 1234.5600.
        AddRow("0", 0, "0.", "1235");
        AddRow("4", 4, "0.0000", "1234.5600");
    }
    void decimalFormats() {
        QFETCH(int, decimals);
        QFETCH(QString, format);
        QFETCH(QString, shown);
        TAdminWorld world;
        QZ_REQUIRE_DB(world);
        KeyValue2->SetInt(skQtyDecimals, decimals);
        // Price decimals are held at 3 while quantity decimals vary, which shows the two formats
        // are independent; MoneyFormat stays "0.00" throughout.
        KeyValue2->SetInt(skPriceDecimals, 3);
        LoadSettings(*KeyValue2);
        QCOMPARE(QtyFormat, format);
        QCOMPARE(PriceFormat, "0.000");
        QCOMPARE(MoneyFormat, "0.00");
        QCOMPARE(TField::FormatNumber(1234.56, QtyFormat), shown);
    }

    // A caption that was stored empty stays empty; one never stored starts from its default
    // (and a new database shows two decimals).
    void captionsFromSettings() {
        TAdminWorld world;
        QZ_REQUIRE_DB(world);
        // Key 10 is stored as an empty string and key 12 with a value; key 11 is never stored, so
        // it takes its default.
        KeyValue2->SetStr(10, "");
        KeyValue2->SetStr(12, "厂牌");
        LoadSettings(*KeyValue2);
        QCOMPARE(WareNameCaption, QString());
        QCOMPARE(WareBrandCaption, "厂牌");
        QCOMPARE(WarePartNoCaption, "规格");
        QCOMPARE(WareUnitCaption, "基本单位");
        QCOMPARE(WareCodeCaption, "货号");
        QCOMPARE(QtyFormat, "0.00");
        // LoadSettings writes defaults back: key 11 now holds the default caption and key 7 holds
        // 2.
        QCOMPARE(world.Scalar("select Vstr from keyvalue where KeyId=11").toString(), "规格");
        QCOMPARE(world.Scalar("select Vint from keyvalue where KeyId=7").toInt(), 2);
    }

    void pickLists() {
        TAdminWorld world;
        QZ_REQUIRE_DB(world);
        world.Db().Execute("delete from options");
        // A single list is stored at Key 4. Indexes 0, 1 and 2 map to Keys 4, 5 and 6, as the max
        // Key of 6 and the index 1 to Key 5 check below show.
        world.Db().Execute("insert into options([Key],List) values(4,'个\r\n箱')");
        QCOMPARE(PickLists->Count(), 1);
        // Growing the count to 3 inserts two empty rows, Keys 5 and 6.
        PickLists->SetCount(3);
        QCOMPARE(PickLists->Count(), 3);
        QCOMPARE(world.Scalar("select count(*) from options").toInt(), 3);
        QCOMPARE(world.Scalar("select max([Key]) from options").toInt(), 6);
        QCOMPARE(PickLists->GetList(0), "个\r\n箱");
        QCOMPARE(PickLists->GetList(2), "");
        QCOMPARE(PickLists->GetList(3), ""); // no such list
        // With false, the text stays in memory and row 5 stays empty until SaveLists. With true,
        // as below, it is written at once.
        PickLists->SetList(1, "★", false);
        QCOMPARE(world.Scalar("select List from options where [Key]=5").toString(), "");
        PickLists->SetList(2, "顺丰", true);
        QCOMPARE(world.Scalar("select List from options where [Key]=6").toString(), "顺丰");
        PickLists->SaveLists();
        QCOMPARE(world.Scalar("select List from options where [Key]=5").toString(), "★");
        // A smaller count is ignored, so the three lists and their rows remain.
        PickLists->SetCount(2); // never fewer
        QCOMPARE(PickLists->Count(), 3);
    }

    // A new database without any pick list gets three when the window opens; what was typed
    // is dropped by Cancel and stored by OK.
    void optionsWindowPickLists() {
        TAdminWorld world;
        QZ_REQUIRE_DB(world);
        // With the table empty, opening the window must create three lists.
        world.Db().Execute("delete from options");
        {
            TOptionSettingFrm frm;
            QCOMPARE(frm.PageControl1->currentIndex(), 0);
            QCOMPARE(frm.PageControl1->tabText(0), "下拉选项");
            QCOMPARE(world.Scalar("select count(*) from options").toInt(), 3);
            QCOMPARE(frm.lstLists1->currentRow(), 0);
            frm.memList1->setPlainText("件\n台");
            // Text typed into list 0 is kept while another row is selected and comes back on
            // return; so far it is held only in the window.
            frm.lstLists1->setCurrentRow(2);
            QVERIFY(frm.memList1->toPlainText().isEmpty());
            frm.lstLists1->setCurrentRow(0);
            QCOMPARE(frm.memList1->toPlainText(), "件\n台");
            frm.btnCancel1->click();
        }
        // Cancel dropped the typed text from both memory and the table.
        QCOMPARE(PickLists->GetList(0), "");
        QCOMPARE(world.Scalar("select count(*) from options where List<>''").toInt(), 0);
        {
            TOptionSettingFrm frm;
            frm.memList1->setPlainText("件\n台");
            frm.btnOk1->click();
            QCOMPARE(frm.result(), int(QDialog::Accepted));
        }
        QCOMPARE(PickLists->GetList(0), "件\n台");
        // The first row in Key order is list 0.
        QCOMPARE(world.Scalar("select List from options order by [Key]").toString(), "件\n台");
    }

    void optionsWindowStoresEverything() {
        TAdminWorld world;
        QZ_REQUIRE_DB(world);
        LoadSettings(*KeyValue2);
        TOptionSettingFrm frm;
        // edtCaption[0] edits the name caption, [8] the unit caption and [4] the colour caption,
        // as the later checks show.
        QCOMPARE(frm.edtCaption[0]->text(), "品名");
        QCOMPARE(frm.edtCaption[8]->text(), "基本单位");
        QCOMPARE(frm.spnQty1->value(), 2);
        QCOMPARE(frm.rgOrderPrice1->checkedId(), 0);
        frm.edtCaption[0]->clear(); // 品名 emptied
        frm.edtCaption[4]->setText("色号");
        // Spinner values map to decimals: quantity 0 gives "0.", and price 4 gives "0.0000".
        frm.spnQty1->setValue(0);
        frm.spnPrice1->setValue(4);
        // Radio button 1 sets the order price source to 1, while the sale price source stays 0.
        frm.rgOrderPrice1->button(1)->setChecked(true);
        frm.btnOk1->click();
        QCOMPARE(frm.result(), int(QDialog::Accepted));
        QCOMPARE(WareNameCaption, QString());
        QCOMPARE(WareColorCaption, "色号");
        QCOMPARE(QtyFormat, "0.");
        QCOMPARE(PriceFormat, "0.0000");
        QCOMPARE(OrderPriceSource, 1);
        QCOMPARE(SalePriceSource, 0);
        // and at the next start
        ResetSettings();
        TKeyValue2 fresh;
        LoadSettings(fresh);
        QCOMPARE(WareNameCaption, QString());
        QCOMPARE(WareColorCaption, "色号");
        QCOMPARE(QtyFormat, "0.");
        QCOMPARE(OrderPriceSource, 1);
        // After OK, key 19 holds Vint 1, Vbool true and an empty Vstr.
        const TRow row = ReadRow(world.Db(), 19);
        QCOMPARE(row.Vint.toInt(), 1);
        QCOMPARE(row.Vbool.toBool(), true);
        QCOMPARE(row.Vstr.toString(), QString());
    }

    // The closing date is shown and set in the options window by an operator with the right
    // 结账; anyone else sees it without changing it.
    void optionsWindowClosingDate() {
        TAdminWorld world;
        QZ_REQUIRE_DB(world);
        LoadSettings(*KeyValue2);
        Operator->LoginId = "li";
        // The rights include TPeriodClose::Right, so the date control is enabled; the later set of
        // rights omits it.
        Operator->Rights = TOperator::BuildRights({8, TPeriodClose::Right});
        {
            TOptionSettingFrm frm;
            QVERIFY(frm.dtpClosed1->isEnabled());
            QVERIFY(frm.dtpClosed1->AsDate().isNull());
            frm.dtpClosed1->SetAsDate(QDate(2012, 3, 31).startOfDay());
            frm.btnOk1->click();
            QCOMPARE(TPeriodClose::ClosedTo(world.Db()), QDate(2012, 3, 31));
        }
        {
            TOptionSettingFrm frm;
            QCOMPARE(frm.dtpClosed1->AsDate().toDate(), QDate(2012, 3, 31));
            // Unchecking the date and pressing OK clears the closing date.
            frm.dtpClosed1->SetChecked(false);
            frm.btnOk1->click();
            QVERIFY(!TPeriodClose::ClosedTo(world.Db()).isValid());
        }
        // The date is set directly for this operator before the right is taken away.
        TPeriodClose::SetClosedTo(world.Db(), QDate(2012, 1, 31), *Operator);
        Operator->Rights = TOperator::BuildRights({8});
        TOptionSettingFrm frm;
        QVERIFY(!frm.dtpClosed1->isEnabled());
        QCOMPARE(frm.dtpClosed1->AsDate().toDate(), QDate(2012, 1, 31));
        // OK from an operator without the right leaves the stored date as it was.
        frm.btnOk1->click();
        QCOMPARE(TPeriodClose::ClosedTo(world.Db()), QDate(2012, 1, 31));
    }
};

// Registers the test class so the test runner can find it.
QZ_REGISTER_TEST(SettingsTest)
#include "SettingsTest.moc"
