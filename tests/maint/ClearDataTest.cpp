/*
 * Tests the data-clearing window and the TDataClearer behind it against a fresh database per test
 * function. Prepare seeds each world through MakeDocuments with invoiced deliveries, an order line
 * marked as terminated, an edit lock and a receivable. RunWindow queues a script step for the
 * modal TClearDataFrm and then calls ClearData, which shows the window and runs that step. The
 * tests check which tables end up empty, which master tables survive, that bill numbering
 * restarts, and that a failed delete rolls the whole clear back.
 */
#include "admin/ClearData.h"
#include "DataRows.h"
#include "MaintFixture.h"
#include "ModalScript.h"
#include "TestRegistry.h"
#include "admin/ui/ClearDataFrm.h"

#include <QRadioButton>

class ClearDataTest : public TMaintTest {
    Q_OBJECT

    // Two deliveries whose lines are invoiced, and a terminated order line.
    void MakeDocuments() {
        TDatabase& db = w->Db();
        // Each delivery has two lines at price 2, so quantity 2 gives a total of 4×2 = 8, which is
        // the invoice TotalFund below.
        w->SaveDelivery(1, 2);
        w->SaveDelivery(2, 3);
        db.Execute("insert into slinvfrm(Id,Code,InvDate,ClientId,TotalFund) "
                   "values(1,'FP12030001','2012-03-05 00:00:00',1,8)");
        db.Execute("insert into slinvfrmdl(dlId,MastId,SaledlId) values(1,1,1),(2,1,2)");
        db.Execute("insert into orderfrm(Id,Code,BizDate,ClientId) "
                   "values(1,'DD12030001','2012-03-05 00:00:00',1)");
        db.Execute("insert into orderfrmdl(dlId,MastId,WareId,Qty,Price) values(1,1,1,5,2)");
        db.Execute("insert into ordercom(OrdlId) values(1)");
        // someone editing delivery 1: after clearing, a new delivery 1 is another bill
        db.Execute("insert into billedit(Kind,BillId,LoginId,Workstation,Since,Renewed) "
                   "values('sale',1,'zhao','PC-2','2012-03-05 09:00:00','2012-03-05 09:00:00')");
        // The receivable uses item 1, which is seeded master data that the full clear keeps.
        db.Execute("insert into shouldin(Id,Code,BizDate,ClientId,ItemId,Fund,Sign) "
                   "values(1,'YS12030001','2012-03-05 00:00:00',1,1,10,1)");
    }

    // Runs the window: choose (nothing, business or all), OK, answer the confirmation.
    // Returns whether the window closed with OK.
    bool RunWindow(const QString& choice, bool confirm, TScriptedPrompt& prompt) {
        // Stays false if no TClearDataFrm is ever shown.
        bool accepted = false;
        TModalScript script;
        // Must be queued before ClearData, because ClearData blocks in the window's modal loop
        // until a step closes it.
        script.ThenOn<TClearDataFrm>([&](TClearDataFrm& frm) {
            // Both radios start unchecked, so choice "" presses OK with no range chosen.
            QVERIFY(!frm.rbBusiness1->isChecked() && !frm.rbAll1->isChecked());
            if (choice == "business") {
                frm.rbBusiness1->setChecked(true);
            } else if (choice == "all") {
                frm.rbAll1->setChecked(true);
            }
            // Set before OK because the confirmation is raised inside the OK handler.
            prompt.Answer(confirm);
            TModalScript::Press(frm, "btnOk1");
            accepted = frm.result() == QDialog::Accepted;
            // After a missing choice or a refused confirmation the window stays open, so Cancel
            // closes it and lets ClearData return.
            if (!accepted) {
                TModalScript::Press(frm, "btnCancel1");
            }
        });
        ClearData();
        return accepted;
    }

    // Runs once per test function after init builds a new world, so every test starts from the
    // same documents.
    void Prepare() override { MakeDocuments(); }

private slots:

    // After clearing the documents the next delivery is serial 0001, and no old invoice line
    // or termination mark attaches to its lines; master data stays.
    void clearBusinessThenNewDelivery() {
        TPromptGuard prompt;
        QVERIFY(RunWindow("business", true, *prompt));
        QCOMPARE(prompt->Texts(), QStringList{"\r您确定要删除 所选中的数据 吗?\t\t"});
        for (const QString& t : TDataClearer::BusinessTables()) {
            QCOMPARE(Count(w->Db(), t), 0);
        }
        QCOMPARE(Count(w->Db(), "client"), 2);
        QCOMPARE(Count(w->Db(), "ware"), 2);

        // Quantity 1. The code ends in 0001 and the Id is 1 only because clearing reset numbering
        // and emptied the sale tables.
        const RSale s = w->SaveDelivery(1, 1);
        QVERIFY2(s.Code.endsWith("0001"), qPrintable(s.Code));
        QCOMPARE(s.Id, 1);
        // Counts old invoice lines that join onto the new sale lines. It is 0 because slinvfrmdl
        // was emptied.
        QCOMPARE(w->Scalar("select count(*) from slinvfrmdl d join saledl s on s.dlId=d.SaledlId")
                     .toInt(),
                 0);
        QCOMPARE(Count(w->Db(), "ordercom"), 0);
        // The edit lock on the old bill 1 is gone, so the new bill 1 is not reported as being
        // edited.
        QCOMPARE(Count(w->Db(), "billedit"), 0);
    }

    // Clearing everything keeps units, districts, other-receivable items and the types.
    void clearAllKeepsUnitsDistrictsAndItems() {
        // Taken before the clear so the same tables can be compared afterwards.
        const QString kept =
            TMaintWorld::Fingerprint(w->Db(), {"unit", "districts", "shouldin_item", "saletype",
                                               "orderfrmtype", "operator", "company"});
        TPromptGuard prompt;
        QVERIFY(RunWindow("all", true, *prompt));
        for (const QString& t : TDataClearer::BusinessTables() + TDataClearer::MasterTables()) {
            QCOMPARE(Count(w->Db(), t), 0);
        }
        QCOMPARE(
            TMaintWorld::Fingerprint(w->Db(), {"unit", "districts", "shouldin_item", "saletype",
                                               "orderfrmtype", "operator", "company"}),
            kept);
        // The one seeded unit still exists.
        QCOMPARE(Count(w->Db(), "unit"), 1);
    }

    // OK without a choice and a cancelled confirmation keep the window and change nothing.
    void nothingChosenOrCancelled_data() {
        AddColumns<QString, bool, QString>({"choice", "confirm", "message"});
        // The confirm value is not used here, because the missing-range message comes before any
        // confirmation.
        AddRow("no choice", "", true, "\r\n必须选择要清除的数据范围!\t");
        AddRow("cancelled", "all", false, "\r您确定要删除 所选中的数据 吗?\t\t");
    }
    void nothingChosenOrCancelled() {
        QFETCH(QString, choice);
        QFETCH(bool, confirm);
        QFETCH(QString, message);
        // Covers only the DataTables list, so slinvfrmdl is checked separately below.
        const QString before = TMaintWorld::Fingerprint(w->Db());
        TPromptGuard prompt;
        QVERIFY(!RunWindow(choice, confirm, *prompt));
        QCOMPARE(prompt->Texts().first(), message);
        QCOMPARE(TMaintWorld::Fingerprint(w->Db()), before);
        QCOMPARE(Count(w->Db(), "slinvfrmdl"), 2);
    }

    // A failing delete rolls every table back.
    void failureRollsEverythingBack() {
        const QString before = TMaintWorld::Fingerprint(w->Db());
        // Dropping a table makes one of the deletes fail partway through. The matching fingerprint
        // then shows the earlier deletes were undone.
        w->Db().Execute("drop table planfrm");
        bool failed = false;
        try {
            TDataClearer().ClearData(true);
        } catch (const EQzError&) {
            failed = true;
        }
        QVERIFY(failed);
        QCOMPARE(TMaintWorld::Fingerprint(w->Db()), before);
    }
};

QZ_REGISTER_TEST(ClearDataTest)
#include "ClearDataTest.moc"
