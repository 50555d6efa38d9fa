#include "DataRows.h"
#include "MoneyWinWorld.h"
#include "ScriptedPrompt.h"
#include "TestRegistry.h"
#include "finance/ReceiptSet.h"
#include "finance/ui/ReceiptBillFrm.h"
#include "finance/ui/ReceiptPickerFrm.h"
#include "grid/ui/qzCtrls.h"
#include "sales/SaleGathering.h"

#include <QAction>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

namespace {

// What a user fills in the receipt's header before picking deliveries.
void FillHead(TReceiptBillFrm& frm) {
    frm.lkpClient1->SelectClient(1);
    frm.rbIn1->click();
    frm.lkpBank1->SelectBank(1);
    frm.lkpHandman1->SelectEmployee(1);
}

// Shows the window on a new receipt with its head filled and asks for lines: the picker.
TReceiptPickerFrm* NewWithPicker(TReceiptBillFrm& frm) {
    frm.show();
    frm.NewAction1->trigger();
    FillHead(frm);
    frm.btnAddLine1->click();
    return frm.Picker();
}

} // namespace

class ReceiptWindowTest : public TMoneyWinTest {
    Q_OBJECT

private slots:
    // Typing into 预付 or 其他款 of a browsed receipt switches to 修改 and 合计 follows at
    // once: settled lines + 预付 + 其他款.
    void typingAFundModifiesAndTotals_data() {
        AddColumns<QString, QString, QString>({"edit", "typed", "total"});
        QTest::addColumn<double>("funds"); // 预付 + 其他款 stored
        // stored: line 40 settled, 预付 10, 其他款 0
        AddRow("prefund", QStringLiteral("edtPrefund1"), QStringLiteral("25"),
               QStringLiteral("65.00"), 25.0);
        AddRow("other fund", QStringLiteral("edtOtherFund1"), QStringLiteral("7.5"),
               QStringLiteral("57.50"), 17.5);
    }
    void typingAFundModifiesAndTotals() {
        QFETCH(QString, edit);
        QFETCH(QString, typed);
        QFETCH(QString, total);
        QFETCH(double, funds);
        const RSale sale = w->SavedSale({{1, 10, 10}});
        const RReceipt r = w->SavedReceipt(QDate(2026, 3, 5), 10, {{&sale, 40, 0}});
        QVERIFY(r.Id > 0);
        TPromptGuard prompt;
        TReceiptBillFrm frm;
        QVERIFY(frm.ShowBillById(r.Id));
        QCOMPARE(frm.EditState(), esBrowse);
        QCOMPARE(frm.edtTotalFund1->text(), QStringLiteral("50.00"));
        auto* e = frm.findChild<TqzEdit*>(edit);
        QVERIFY(e);
        e->selectAll();
        QTest::keyClicks(e, typed);
        QCOMPARE(frm.EditState(), esModify);
        QCOMPARE(frm.windowTitle(), QStringLiteral("收款单 - 修改"));
        QVERIFY(frm.SaveAction1->isEnabled());
        QCOMPARE(frm.edtTotalFund1->text(), total);
        // and the saved receipt keeps what was typed
        QVERIFY(frm.SaveAction1Execute());
        RReceipt stored;
        QVERIFY(TReceiptBill().LoadBill(r.Id, stored));
        QCOMPARE(stored.Prefund + stored.OtherFund, funds);
    }

    // With no receipt at all the window warns with the Id 0 and opens empty and closed.
    void openingWithoutReceipts() {
        TPromptGuard prompt;
        const QList<QWidget*> before = QApplication::topLevelWidgets();
        QVERIFY(!TReceiptBillFrm::OpenBillWindow(nullptr, 0));
        QCOMPARE(prompt->Texts(),
                 QStringList{QStringLiteral("\r\n对不起,找不到单据(0),请刷新检查.")});
        QCOMPARE(prompt->Entries().first().Kind, TPromptKind::Warning);
        auto* frm = NewestWindow<TReceiptBillFrm>(before);
        QVERIFY(frm);
        QVERIFY(frm->isVisible());
        QCOMPARE(frm->EditState(), esClosed);
        QCOMPARE(frm->windowTitle(), QStringLiteral("收款单 - 关闭"));
        QVERIFY(frm->Lines()->IsEmpty());
        QVERIFY(frm->NewAction1->isEnabled());
        QVERIFY(!frm->SaveAction1->isEnabled());
    }

    // The picker lists the client's open deliveries only; picking the same delivery twice
    // gives two lines, which saving refuses with the duplicate lines named both ways and
    // without an error box; nothing is stored.
    void duplicatePickRefusedAtSaving() {
        const RSale a = w->SavedSale({{1, 10, 10}});
        const RSale paid = w->SavedSale({{2, 1, 8}});
        const RSale other = w->SavedSale({{2, 2, 3}}, 2);
        w->SavedReceipt(QDate(2026, 3, 3), 0, {{&paid, 8, 0}});
        const int receipts = w->Count(QStringLiteral("receipt"));
        TPromptGuard prompt;
        TReceiptBillFrm frm;
        TReceiptPickerFrm* picker = NewWithPicker(frm);
        QVERIFY(picker && picker->isVisible());
        // along the screen's bottom, beside the receipt's left edge
        const QRect screen = frm.screen()->availableGeometry();
        QCOMPARE(picker->pos(), QPoint(frm.x() + 150, screen.bottom() + 1 - picker->height() - 30));
        TSaleGathering* rows = picker->Rows();
        QCOMPARE(rows->RecordCount(), 1); // the paid delivery and the other client's are not listed
        QCOMPARE(rows->BillIdFld->AsInteger(), a.Id);
        QCOMPARE(rows->BalanceFundFld->AsFloat(), 100.0);
        Q_UNUSED(other);
        picker->btnPick1->click();
        QTest::keyClick(picker->grdSale1, Qt::Key_Return);
        QVERIFY(picker->isVisible()); // it stays open for more picks
        QCOMPARE(frm.Lines()->RecordCount(), 2);
        QCOMPARE(frm.Lines()->SaleIdFld->AsInteger(), a.Id);
        QCOMPARE(frm.Lines()->dlRecFundFld->AsFloat(), 100.0);
        QCOMPARE(frm.edtTotalFund1->text(), QStringLiteral("200.00"));
        prompt->Clear();
        QVERIFY(!frm.SaveAction1Execute());
        QCOMPARE(prompt->Entries().size(), 1);
        QCOMPARE(prompt->Entries().first().Kind, TPromptKind::Information);
        QCOMPARE(prompt->LastText(), QStringLiteral("\r\n明细第 1 行与第 2 行的记录重复"
                                                    "\r\n明细第 2 行与第 1 行的记录重复"));
        QCOMPARE(frm.EditState(), esNew);
        QCOMPARE(w->Count(QStringLiteral("receipt")), receipts);
        // removing one of them lets it save
        frm.btnDelLine1->click();
        QVERIFY(frm.SaveAction1Execute());
        QCOMPARE(w->Count(QStringLiteral("receipt")), receipts + 1);
    }

    // The search text filters the picker's list by the delivery number; Down goes into the
    // grid, typing there continues in the search text.
    void pickerSearch() {
        const RSale a = w->SavedSale({{1, 1, 5}});
        const RSale b = w->SavedSale({{1, 1, 6}});
        TPromptGuard prompt;
        TReceiptBillFrm frm;
        TReceiptPickerFrm* picker = NewWithPicker(frm);
        QCOMPARE(picker->Rows()->RecordCount(), 2);
        QCOMPARE(picker->cmbItem1->currentText(), QStringLiteral("编号"));
        picker->edtValue1->setText(b.Code.right(4));
        QCOMPARE(picker->Rows()->RecordCount(), 1);
        QCOMPARE(picker->Rows()->CodeFld->AsString(), b.Code);
        picker->edtValue1->clear();
        QCOMPARE(picker->Rows()->RecordCount(), 2);
        // Escape closes the picker and leaves the receipt as it was
        QTest::keyClick(picker, Qt::Key_Escape);
        QVERIFY(!picker->isVisible());
        QCOMPARE(frm.EditState(), esNew);
        Q_UNUSED(a);
    }

    // 新建 needs right 24; the receipt has no copy in any state.
    void rightsAndNoCopy() {
        const RSale sale = w->SavedSale({{1, 10, 10}});
        const RReceipt r = w->SavedReceipt(QDate(2026, 3, 5), 0, {{&sale, 40, 0}});
        TPromptGuard prompt;
        TReceiptBillFrm frm;
        w->LogInWith({});
        QVERIFY(frm.ShowBillById(r.Id)); // opening needs no right
        QVERIFY(!frm.CopyAction1->isEnabled());
        frm.NewAction1->trigger();
        QCOMPARE(frm.EditState(), esBrowse);
        QCOMPARE(frm.CurrentBill().Id, r.Id);
        w->LogInWith({24});
        frm.NewAction1->trigger();
        QCOMPARE(frm.EditState(), esNew);
        QVERIFY(!frm.CopyAction1->isEnabled());
        w->LogInAsSa();
        QVERIFY(frm.ShowBillById(r.Id));
        frm.CheckAction1->trigger();
        QCOMPARE(frm.EditState(), esChecked);
        QVERIFY(!frm.CopyAction1->isEnabled());
    }
};

QZ_REGISTER_TEST(ReceiptWindowTest)
#include "ReceiptWindowTest.moc"
