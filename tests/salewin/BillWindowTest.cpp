/*
 * Drives the sale, order and quotation bill windows the way a user does (actions triggered, keys
 * typed into boxes, scripted answers to prompts and modal dialogs) and checks the window's edit
 * state, its enabled actions, the prompts it raised and the rows it stored. Each slot first seeds
 * bills with SavedSale (each triple is ware id, quantity and price), then opens a TPromptGuard and
 * only then builds its window. Prompt answers and TModalScript callbacks must be queued before the
 * action that asks, because that action blocks until it is answered. The shared helpers FillHead,
 * Ware and EnabledActions keep the header choices, the ware records and the action names the same
 * across slots.
 */
#include "DataRows.h"
#include "SaleWinWorld.h"
#include "ScriptedPrompt.h"
#include "TestRegistry.h"
#include "core/Errors.h"
#include "grid/ui/qzCtrls.h"
#include "master/ui/PickerFrm.h"
#include "sales/OrderProgress.h"
#include "sales/SalePriceSet.h"
#include "sales/SaledlSet.h"
#include "sales/ui/OrderBillFrm.h"
#include "sales/ui/QuotationBillFrm.h"
#include "sales/ui/SaleBillFrm.h"
#include "sales/ui/SaleFinders.h"
#include "sales/ui/SalePickerFrm.h"
#include "sales/ui/SlPricePickFrm.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// What a user of the header does: choose client, department, employee (and a sale type).
template <class F> void FillHead(F& frm, bool house = true) {
    // Every lookup takes id 1. With house false the department stays empty, which is how
    // missingDepartmentIsNamed and closingWithUnsavedChanges make a save fail.
    frm.lkpClient1->SelectClient(1);
    if (house) {
        frm.lkpHouse1->SelectHouse(1);
    }
    frm.lkpSaleman1->SelectEmployee(1);
}

// Id 1 gives A-01 at 2.5, and any other id gives B-02 at 3.0, so a picked ware's price matches the
// price used for the seeded lines of the same id.
RWare Ware(int id) {
    RWare w;
    w.Id = id;
    w.Code = id == 1 ? QStringLiteral("A-01") : QStringLiteral("B-02");
    w.Name = id == 1 ? QStringLiteral("螺丝") : QStringLiteral("螺母");
    w.Unit = QStringLiteral("个");
    w.SalePrice1 = id == 1 ? 2.5 : 3.0;
    w.CostPrice = 1.5;
    return w;
}

// The result keeps the order of this list, and QCOMPARE against the data rows is order-sensitive,
// so the rows of enabledActionsPerState_data must name actions in this same order.
QStringList EnabledActions(const TBillFrm& frm) {
    QStringList on;
    for (QAction* a :
         {frm.SaveAction1, frm.CancelAction1, frm.NewAction1, frm.PriorAction1, frm.NextAction1,
          frm.FindAction1, frm.CopyAction1, frm.PrintAction1, frm.DropAction1, frm.CheckAction1,
          frm.UnChkAction1, frm.DetailsAddAction1, frm.DetailsDeleteAction1}) {
        if (a->isEnabled()) {
            // This relies on every listed action's objectName ending in the seven characters
            // "Action1".
            on << a->objectName().chopped(7); // "SaveAction1" -> "Save"
        }
    }
    return on;
}

} // namespace

// Each slot builds its own window on the stack or in a guarded pointer, so no window state carries
// over between slots.
class BillWindowTest : public TSaleWinTest {
    Q_OBJECT

private slots:
    // The table of enabled actions, the lock of the controls and the title word in each of
    // the five states, each state reached the way a user reaches it.
    void enabledActionsPerState_data() {
        // The state is carried as int because QFETCH needs a registered type. writable stands for
        // the old-code box, the client lookup and button, and the grid all being editable
        // together.
        AddColumns<int, QString, QStringList, bool>({"state", "word", "enabled", "writable"});
        // A closed window shows no bill, so only creating, navigating and finding remain.
        AddRow("closed", int(esClosed), "关闭", QStringList({"New", "Prior", "Next", "Find"}),
               false);
        AddRow("new", int(esNew), "新建",
               QStringList({"Save", "Cancel", "DetailsAdd", "DetailsDelete"}), true);
        AddRow("modify", int(esModify), "修改",
               QStringList({"Save", "Cancel", "DetailsAdd", "DetailsDelete"}), true);
        AddRow("browse", int(esBrowse), "浏览",
               QStringList({"New", "Prior", "Next", "Find", "Copy", "Print", "Drop", "Check",
                            "DetailsAdd", "DetailsDelete"}),
               true);
        // A checked bill is locked: Check gives way to UnChk, and Drop and the detail actions are
        // off.
        AddRow("checked", int(esChecked), "审核",
               QStringList({"New", "Prior", "Next", "Find", "Copy", "Print", "UnChk"}), false);
    }
    void enabledActionsPerState() {
        QFETCH(int, state);
        QFETCH(QString, word);
        QFETCH(QStringList, enabled);
        QFETCH(bool, writable);
        // The bill is stored before the window exists, so every state except closed and new can
        // load it.
        const RSale bill = w->SavedSale({{1, 2, 2.5}});
        TPromptGuard prompt;
        TSaleBillFrm frm;
        switch (TEditState(state)) {
        case esClosed:
            break;
        case esNew:
            frm.NewAction1->trigger();
            break;
        case esModify:
            QVERIFY(frm.ShowBillById(bill.Id));
            // A single typed character is enough to move a browsed bill into modify.
            QTest::keyClicks(frm.edtOldCode1, "X");
            break;
        case esBrowse:
            QVERIFY(frm.ShowBillById(bill.Id));
            break;
        case esChecked:
            QVERIFY(frm.ShowBillById(bill.Id));
            // No answer is queued here, and the final check that no prompt was shown proves that
            // checking asks nothing.
            frm.CheckAction1->trigger();
            break;
        }
        QCOMPARE(int(frm.EditState()), state);
        QCOMPARE(frm.windowTitle(), QStringLiteral("销售发货单 - %1").arg(word));
        QCOMPARE(EnabledActions(frm), enabled);
        QCOMPARE(frm.tbCheck1->text(),
                 state == esChecked ? QStringLiteral("反审") : QStringLiteral("审核"));
        // The check button is usable only on a stored bill, and its caption flips to 反审 once the
        // bill is checked.
        QCOMPARE(frm.tbCheck1->isEnabled(), state == esBrowse || state == esChecked);
        QCOMPARE(!frm.edtOldCode1->isReadOnly(), writable);
        QCOMPARE(frm.lkpClient1->isEnabled(), writable);
        QCOMPARE(frm.btnClient1->isEnabled(), writable);
        QCOMPARE(!frm.DBGrid1->ReadOnly(), writable);
        // Locked states paint the old-code box in the cream base colour, and editable states do
        // not.
        QCOMPARE(frm.edtOldCode1->palette().color(QPalette::Base) == TBillFrm::Cream(), !writable);
        QVERIFY(prompt->Entries().isEmpty());
    }

    // Typing into a browsed bill arms Save and Cancel; Cancel after New shows the bill again.
    void editingAndCancelling() {
        const RSale bill = w->SavedSale({{1, 2, 2.5}, {2, 1, 3}});
        TPromptGuard prompt;
        TSaleBillFrm frm;
        QVERIFY(frm.ShowBillById(bill.Id));
        QTest::keyClicks(frm.edtOldCode1, "R-7");
        QCOMPARE(frm.windowTitle(), QStringLiteral("销售发货单 - 修改"));
        QVERIFY(frm.SaveAction1->isEnabled() && frm.CancelAction1->isEnabled());

        // Cancel asks for confirmation, the text checked at the end of this slot, so the yes
        // answer is queued first.
        prompt->Answer(true);
        frm.CancelAction1->trigger();
        QCOMPARE(frm.EditState(), esBrowse);
        // The typed R-7 is thrown away and the stored, empty old code comes back.
        QCOMPARE(frm.edtOldCode1->text(), QString());

        // New clears the code and the lines. Cancelling it returns to the bill shown before, with
        // its two lines reloaded.
        frm.NewAction1->trigger();
        QCOMPARE(frm.Lines()->RecordCount(), 0);
        QVERIFY(frm.txtCode1->text().isEmpty());
        prompt->Answer(true);
        frm.CancelAction1->trigger();
        QCOMPARE(frm.EditState(), esBrowse);
        QCOMPARE(frm.txtCode1->text(), bill.Code);
        QCOMPARE(frm.Lines()->RecordCount(), 2);
        QCOMPARE(prompt->LastText(), QStringLiteral("\r\n确定要取消所做的修改吗?\t\t"));
    }

    // A missing department turns its label red and is named; nothing is stored.
    void missingDepartmentIsNamed_data() {
        // The row name is what the test log shows, and the window column chooses the class built
        // below.
        QTest::addColumn<QString>("window");
        AddRow("delivery", "sale");
        AddRow("order", "order");
    }
    void missingDepartmentIsNamed() {
        QFETCH(QString, window);
        TPromptGuard prompt;
        std::unique_ptr<TSalesBillFrm> frm;
        QLabel* house = nullptr;
        QLabel* client = nullptr;
        if (window == QLatin1String("sale")) {
            // FillHead is a template over the concrete form and the labels are members of the
            // concrete classes, so each kind is built and filled in its own branch.
            auto* s = new TSaleBillFrm;
            frm.reset(s);
            s->NewAction1->trigger();
            FillHead(*s, false);
            s->AddWareLine(Ware(1));
            house = s->lblHouse1;
            client = s->lblClient1;
        } else {
            auto* o = new TOrderBillFrm;
            frm.reset(o);
            o->NewAction1->trigger();
            FillHead(*o, false);
            o->AddWareLine(Ware(1));
            house = o->lblHouse1;
            client = o->lblClient1;
        }
        // The save returns false and the prompt names only 部门. The client label stays uncoloured
        // because a client was chosen.
        QVERIFY(!frm->SaveAction1Execute());
        QCOMPARE(prompt->LastText(), QStringLiteral("\r\n必须填写以下项目: 部门"));
        QVERIFY(house->styleSheet().contains("red"));
        QVERIFY(!client->styleSheet().contains("red"));
        QCOMPARE(frm->EditState(), esNew);
        // The order window stores into orderfrm, not into a table named after its kind.
        QCOMPARE(w->Count(window == QLatin1String("sale") ? "sale" : "orderfrm"), 0);
    }

    // Closing with unsaved changes: No discards them; Yes with a failing save keeps the
    // window open; Cancel keeps it open.
    void closingWithUnsavedChanges() {
        const RSale bill = w->SavedSale({{1, 2, 2.5}});
        TPromptGuard prompt;
        // QPointer becomes null once the closed window is deleted, and QTRY_VERIFY waits for that
        // deferred deletion.
        QPointer<TSaleBillFrm> frm = new TSaleBillFrm;
        QVERIFY(frm->ShowBillById(bill.Id));
        frm->show();
        // Index -1 empties the department, and emitting changed stands for the user's edit that
        // puts the window into modify.
        frm->lkpHouse1->setCurrentIndex(-1);
        emit frm->lkpHouse1->changed();
        QCOMPARE(frm->EditState(), esModify);

        // Cancel refuses the close. Yes tries to save, the save fails on the empty department, and
        // the window stays open with two prompts. No finally discards the change.
        prompt->AnswerYesNoCancel(TPromptAnswer::Cancel);
        QVERIFY(!frm->close());
        prompt->AnswerYesNoCancel(TPromptAnswer::Yes); // the save fails: no department
        QVERIFY(!frm->close());
        QCOMPARE(prompt->Texts().mid(prompt->Texts().size() - 2),
                 QStringList({"\r\n单据已修改,是否保存?\t\t", "\r\n必须填写以下项目: 部门"}));
        prompt->AnswerYesNoCancel(TPromptAnswer::No);
        QVERIFY(frm->close());
        QTRY_VERIFY(frm.isNull());
        // The stored department is still 1, so the discarded edit never reached the table.
        QCOMPARE(
            w->Scalar("select HouseId from sale where Id=:Id", {DBParam("Id", bill.Id)}).toInt(),
            1);
    }

    // The allowance and the freight change the total at once; each line's amount follows
    // Qty × Price × Discount.
    void totalFollowsTheFooter() {
        const RSale bill = w->SavedSale({{1, 4, 2.5}, {2, 2, 3}});
        TPromptGuard prompt;
        TSaleBillFrm frm;
        QVERIFY(frm.ShowBillById(bill.Id));
        // 4 × 2.5 + 2 × 3 = 16.00.
        QCOMPARE(frm.edtTotalFund1->text(), QStringLiteral("16.00"));
        frm.edtDisFund1->setText("10");
        // The allowance of 10 is taken off at once: 16 − 10 = 6.00.
        QCOMPARE(frm.edtTotalFund1->text(), QStringLiteral("6.00"));
        frm.edtTranscosts1->setText("3.5");
        // The freight is added: 6 + 3.5 = 9.50.
        QCOMPARE(frm.edtTotalFund1->text(), QStringLiteral("9.50"));
        // A discount of 0.5 on the first line gives 4 × 2.5 × 0.5 = 5.0, so the total is 5 + 6 −
        // 10 + 3.5 = 4.50.
        QVERIFY(SetCell(frm.DBGrid1, 0, "Discount", 0.5));
        QCOMPARE(frm.Lines()->FundFld->AsFloat(), 5.0);
        QCOMPARE(frm.edtTotalFund1->text(), QStringLiteral("4.50"));
        QVERIFY(frm.SaveAction1Execute());
        QCOMPARE(w->Scalar("select TotalFund from sale where Id=:Id", {DBParam("Id", bill.Id)})
                     .toDouble(),
                 4.5);
        // saving again keeps the stored lines (their keys came back from the first save)
        const QStringList keys = w->Column("select dlId from saledl order by dlId");
        // One typed character in the note puts the bill back into modify so the second save has
        // something to store.
        QTest::keyClicks(frm.edtNote1, "n");
        QVERIFY(frm.SaveAction1Execute());
        // Identical dlId values show the lines were updated in place rather than deleted and
        // inserted anew.
        QCOMPARE(w->Column("select dlId from saledl order by dlId"), keys);
    }

    // Copy makes a new bill with everything of the shown one; only the maker may delete.
    void copyAndDrop() {
        const RSale bill = w->SavedSale({{1, 2, 2.5}, {2, 1, 3}});
        TPromptGuard prompt;
        TSaleBillFrm frm;
        QVERIFY(frm.ShowBillById(bill.Id));
        // The copy starts with an empty code but keeps both lines. Its number is given only when
        // it is saved.
        frm.CopyAction1->trigger();
        QCOMPARE(frm.EditState(), esNew);
        QVERIFY(frm.txtCode1->text().isEmpty());
        QCOMPARE(frm.Lines()->RecordCount(), 2);
        QVERIFY(frm.SaveAction1Execute());
        // After the save CurrentBill holds the new row's id, which must differ from the original.
        const int copy = frm.CurrentBill().Id;
        QVERIFY(copy != bill.Id);
        // the new bill's number shows at once
        QCOMPARE(frm.txtCode1->text(),
                 w->Scalar("select Code from sale where Id=:Id", {DBParam("Id", copy)}).toString());
        QVERIFY(!frm.txtCode1->text().isEmpty());
        QCOMPARE(w->Count("sale"), 2);
        QCOMPARE(w->Scalar("select count(*) from saledl where MastId=:Id", {DBParam("Id", copy)})
                     .toInt(),
                 2);

        // With this login Drop is refused by name and the row count stays at 2.
        w->LogInWith({16});
        frm.DropAction1->trigger();
        QCOMPARE(prompt->LastText(), QStringLiteral("对不起, 您不是该单据的编制人,不允许删除."));
        QCOMPARE(w->Count("sale"), 2);
        // Back as sa, the maker of the copy, the deletion asks for confirmation, so yes is queued
        // first.
        w->LogInAsSa();
        const QString code = frm.CurrentBill().Code;
        prompt->Answer(true);
        frm.DropAction1->trigger();
        QCOMPARE(prompt->LastText(), QStringLiteral("\r\n您确定要删除该单据%1吗?\t\t").arg(code));
        QCOMPARE(frm.EditState(), esClosed);
        QCOMPARE(w->Count("sale"), 1);
        // Two bills with two lines each made four detail rows. Two remain, so dropping the copy
        // also removed its lines.
        QCOMPARE(w->Count("saledl"), 2);
    }

    // No delivery yet: the not-found warning with 0, then the window closed.
    void openingWithoutAnyDelivery() {
        TPromptGuard prompt;
        // Asking for id 0 with no delivery stored returns false with a warning, yet the window is
        // still created and shown in the closed state.
        QVERIFY(!TSaleBillFrm::OpenBillWindow(nullptr, 0));
        QCOMPARE(prompt->LastText(), QStringLiteral("\r\n对不起,找不到单据(0),请刷新检查."));
        QCOMPARE(prompt->Entries().last().Kind, TPromptKind::Warning);
        TSaleBillFrm* frm = NewestWindow<TSaleBillFrm>({});
        QVERIFY(frm);
        QCOMPARE(frm->windowTitle(), QStringLiteral("销售发货单 - 关闭"));
        QVERIFY(frm->isVisible());
        // without the right nothing opens
        w->LogInWith({54});
        // With this login OpenBillWindow throws EAbort, and the unchanged count of top-level
        // widgets shows that no window was left behind.
        const int windows = int(QApplication::topLevelWidgets().size());
        QVERIFY_THROWS_EXCEPTION(EAbort, TSaleBillFrm::OpenBillWindow(nullptr, 0));
        QCOMPARE(int(QApplication::topLevelWidgets().size()), windows);
    }

    // An order with an empty deadline stores Null and reloads empty; a typed quantity is
    // rounded to the decimals of the settings store (setting 6) before the amount is computed.
    void orderDeadlineAndRounding_data() {
        // The cell always receives the text 1.234. qty is that text after rounding to the
        // configured decimals, and fund is qty × 2.5 rounded to two places, as traced in the row
        // comments.
        AddColumns<int, double, double>({"decimals", "qty", "fund"});
        AddRow("2 decimals", 2, 1.23, 3.08);  // 1.23 × 2.5 = 3.075
        AddRow("3 decimals", 3, 1.234, 3.09); // 1.234 × 2.5 = 3.085
    }
    void orderDeadlineAndRounding() {
        QFETCH(int, decimals);
        QFETCH(double, qty);
        QFETCH(double, fund);
        // The setting is written and loaded before the window is built, so the window reads the
        // new number of decimals.
        KeyValue2->SetInt(skQtyDecimals, decimals);
        LoadSettings(*KeyValue2);
        TPromptGuard prompt;
        TOrderBillFrm frm;
        frm.NewAction1->trigger();
        // A new order starts with an empty deadline, and the save below keeps it as Null.
        QVERIFY(frm.edtTimeLimit1->AsDate().isNull());
        FillHead(frm);
        QVERIFY(frm.AddWareLine(Ware(1)));
        QCOMPARE(frm.Lines()->PriceFld->AsFloat(), 2.5); // the suggested price (option 0)
        QVERIFY(SetCell(frm.DBGrid1, 0, "Qty", "1.234"));
        QCOMPARE(frm.Lines()->QtyFld->AsFloat(), qty);
        QCOMPARE(frm.Lines()->FundFld->AsFloat(), fund);
        QVERIFY(frm.SaveAction1Execute());
        const int id = frm.CurrentBill().Id;
        QVERIFY(
            w->Scalar("select TimeLimit from orderfrm where Id=:Id", {DBParam("Id", id)}).isNull());
        QCOMPARE(w->Scalar("select Qty from orderfrmdl where MastId=:Id", {DBParam("Id", id)})
                     .toDouble(),
                 qty);
        // A second window reads the order back from storage, so the empty deadline is checked
        // after a round trip.
        TOrderBillFrm again;
        QVERIFY(again.ShowBillById(id));
        QVERIFY(again.edtTimeLimit1->AsDate().isNull());
        QVERIFY(!again.btnArrive1->isEnabled()); // browsed, not checked
        again.CheckAction1->trigger();
        QCOMPARE(again.EditState(), esChecked);
        QVERIFY(again.btnArrive1->isEnabled());
    }

    // The price option "自动引用上次报价" (setting 20 = 1): a client never quoted gets no price
    // and the amount 0.00; after a quotation its price is proposed.
    void deliveryPriceFromTheLastQuotation() {
        // As in the rounding slot, the price source is set and loaded before the window exists.
        KeyValue2->SetInt(skSalePriceSource, 1);
        LoadSettings(*KeyValue2);
        TPromptGuard prompt;
        TSaleBillFrm frm;
        frm.NewAction1->trigger();
        FillHead(frm);
        QVERIFY(frm.AddWareLine(Ware(1)));
        // With no quotation for this client the price stays null and the amount falls to 0.
        QVERIFY(frm.Lines()->PriceFld->IsNull());
        QCOMPARE(frm.Lines()->FundFld->AsFloat(), 0.0);
        // Once a quotation at 2.2 is stored, adding the same ware again proposes 2.2.
        QVERIFY(w->SavedQuotation(1, 1, 2.2).Id > 0);
        QVERIFY(frm.AddWareLine(Ware(1)));
        QCOMPARE(frm.Lines()->PriceFld->AsFloat(), 2.2);
    }

    // The finder: "打开" on an empty result does nothing and keeps the finder open; a found
    // bill is opened; Prior and Next then walk the result.
    void finderOpensAndWalks() {
        const RSale a = w->SavedSale({{1, 1, 1}});
        const RSale b = w->SavedSale({{2, 1, 1}});
        const RSale c = w->SavedSale({{1, 2, 1}});
        TPromptGuard prompt;
        TSaleBillFrm frm;
        QVERIFY(frm.ShowBillById(a.Id));
        // The callback runs on the next modal dialog. It is registered before FindAction1
        // triggers, because the finder blocks in its own event loop.
        TModalScript modal;
        bool keptOpen = false;
        modal.Then([&](QDialog& dlg) {
            auto& f = static_cast<TSaleFinderFrm&>(dlg);
            f.edtWareCode1->setText("nothing-like-this");
            f.btnQuery1->click();
            f.btnOpen1->click();
            // Open on an empty result neither accepts the dialog nor has a row to open, so the
            // finder stays up.
            keptOpen = f.result() != QDialog::Accepted && f.Result()->IsEmpty();
            f.btnReset1->click();
            f.btnQuery1->click(); // both dates unchecked, nothing else: all deliveries
            QCOMPARE(f.Result()->RecordCount(), 3);
            // Locate makes bill b the current row, so Open accepts with b.
            f.Result()->Locate("Id", b.Id);
            f.btnOpen1->click();
        });
        frm.FindAction1->trigger();
        QVERIFY(keptOpen);
        QCOMPARE(frm.CurrentBill().Id, b.Id);
        QCOMPARE(frm.Finder()->result(), int(QDialog::Accepted));
        // Prior and Next walk the finder's result, staying on its last row
        TDataSet* result = frm.Finder()->Result();
        QList<int> ids;
        for (int r = 0; r < result->RecordCount(); ++r) {
            ids << result->ValueAt(r, result->FieldByName("Id")->Index()).toInt();
        }
        // The order of the finder's result is not assumed. The walk starts from wherever b sits in
        // it.
        const int at = int(ids.indexOf(b.Id));
        QList<int> expected;
        QList<int> walked;
        int pos = at;
        for (QAction* step :
             {frm.NextAction1, frm.NextAction1, frm.NextAction1, frm.PriorAction1}) {
            // The expected position is clamped to the result's ends. With three rows and b at
            // index 1, Next gives 2, 2 and 2, and then Prior gives 1.
            pos = step == frm.NextAction1 ? qMin(pos + 1, int(ids.size()) - 1) : qMax(pos - 1, 0);
            expected << ids[pos];
            step->trigger();
            walked << frm.CurrentBill().Id;
        }
        QCOMPARE(walked, expected);
        QVERIFY(ids.contains(a.Id) && ids.contains(c.Id));
    }

    // The unit picker on UnitName puts the unit's name and rate into the line; in a checked
    // bill it does not open.
    void unitPicker() {
        // Two units are seeded so the picker has rows to choose from. 箱 has a rate of 12.
        w->Db().Execute(
            QStringLiteral("insert into [unit](Id,Name,Rate) values (1,'盒',10),(2,'箱',12)"));
        const RSale bill = w->SavedSale({{1, 2, 2.5}});
        TPromptGuard prompt;
        TSaleBillFrm frm;
        QVERIFY(frm.ShowBillById(bill.Id));
        TModalScript modal;
        modal.Then([](QDialog& dlg) {
            auto& picker = static_cast<TPickerFrm&>(dlg);
            picker.grdMain1->DataSet()->Locate("Name", QStringLiteral("箱"));
            picker.btnOk1->click();
        });
        frm.PickUnit();
        QCOMPARE(modal.Shown, QStringList{"PickerFrm"});
        QCOMPARE(frm.Lines()->UnitNameFld->AsString(), QStringLiteral("箱"));
        QCOMPARE(frm.Lines()->UnitRateFld->AsFloat(), 12.0);
        // The amount stays 2 × 2.5 = 5.0, so the picked unit's rate does not change the amount.
        QCOMPARE(frm.Lines()->FundFld->AsFloat(), 5.0);
        QCOMPARE(frm.EditState(), esModify);
        QVERIFY(frm.SaveAction1Execute());
        frm.CheckAction1->trigger();
        frm.PickUnit();
        // After checking, PickUnit shows no dialog, so Shown still lists only the first picker.
        QCOMPARE(modal.Shown, QStringList{"PickerFrm"});
    }

    // A picked price lands in the line; in a checked bill it is refused and the history
    // window stays open.
    void priceHistory() {
        const RSale bill = w->SavedSale({{1, 2, 2.5}});
        TPromptGuard prompt;
        TSaleBillFrm frm;
        QVERIFY(frm.ShowBillById(bill.Id));
        // The bill is checked first so the price pick below is refused.
        frm.CheckAction1->trigger();
        TModalScript modal;
        int result = -1;
        int rows = 0;
        modal.Then([&](QDialog& dlg) {
            auto& f = static_cast<TSlPricePickFrm&>(dlg);
            // The history lists one price, the one from the seeded bill.
            rows = f.Prices()->RecordCount();
            f.btnOk1->click();
            result = f.result();
        });
        frm.PickPrice();
        QCOMPARE(rows, 1);
        // OK in a checked bill leaves the dialog not accepted, raises the prompt and keeps the
        // price at 2.5.
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(prompt->LastText(), QStringLiteral("\r\n不能选择价格来更改,请返回.\t"));
        QCOMPARE(frm.Lines()->PriceFld->AsFloat(), 2.5);

        // Unchecking asks for confirmation, so yes is queued first.
        prompt->Answer(true);
        frm.UnChkAction1->trigger();
        QCOMPARE(frm.EditState(), esBrowse);
        // A second stored delivery at 2.2 gives the history a second price to pick.
        w->SavedSale({{1, 1, 2.2}}, 2);
        modal.Then([&](QDialog& dlg) {
            auto& f = static_cast<TSlPricePickFrm&>(dlg);
            f.Prices()->Locate("Price", 2.2);
            f.btnOk1->click();
            result = f.result();
        });
        frm.PickPrice();
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(frm.Lines()->PriceFld->AsFloat(), 2.2);
        // The picked price recomputes the amount, 2 × 2.2 = 4.4, and puts the bill into modify.
        QCOMPARE(frm.Lines()->FundFld->AsFloat(), 4.4);
        QCOMPARE(frm.EditState(), esModify);
    }
};

// Registers the class with the project's test runner. The moc include supplies the Q_OBJECT code
// of the class, which is defined in this .cpp file.
QZ_REGISTER_TEST(BillWindowTest)
#include "BillWindowTest.moc"
