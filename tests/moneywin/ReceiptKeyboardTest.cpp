#include "../salewin/BillKeys.h"
#include "MoneyWinWorld.h"
#include "ScriptedPrompt.h"
#include "TestRegistry.h"
#include "finance/ui/ReceiptBillFrm.h"
#include "finance/ui/ReceiptPickerFrm.h"
#include "grid/ui/qzCtrls.h"

#include <QAction>
#include <QRadioButton>
#include <QTest>

using namespace BillKeys;

// A receipt made with the keyboard only, its direction on 新建, and settling more than a
// delivery has open.
class ReceiptKeyboardTest : public TMoneyWinTest {
    Q_OBJECT

private slots:
    // Ctrl+N (收入 chosen), the header by Enter (the empty lines passed over to the footer),
    // F2, the delivery's number in the picker and Enter, Esc, the settlement typed, Ctrl+S.
    void wholeReceiptByKeys() {
        const RSale sale = w->SavedSale({{1, 4, 2.5}});
        TPromptGuard prompt;
        TReceiptBillFrm frm;
        frm.show();
        frm.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &frm);
        QTest::keyClick(&frm, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(frm.EditState(), esNew);
        QVERIFY(frm.rbIn1->isChecked());
        QVERIFY(!frm.rbBack1->isChecked());
        QVERIFY(HasFocus(frm.edtBizDate1));
        Enter("20260305");
        QVERIFY(HasFocus(frm.lkpClient1));
        Enter("宁");
        QVERIFY(HasFocus(frm.lkpDept1));
        Press(Qt::Key_Down); // on, the department stays empty
        QVERIFY(HasFocus(frm.rbIn1));
        QCOMPARE(frm.lkpDept1->currentIndex(), -1);
        Press(Qt::Key_Return);
        QVERIFY(HasFocus(frm.edtPrefund1));
        Enter("100");
        QVERIFY(HasFocus(frm.edtOtherFund1));
        Press(Qt::Key_Return);
        QVERIFY(HasFocus(frm.lkpBank1));
        Enter("现");
        Enter("张");
        QVERIFY(HasFocus(frm.edtNote1));
        Type("三月货款");

        Press(Qt::Key_F2);
        TReceiptPickerFrm* picker = frm.Picker();
        QVERIFY(picker && picker->isVisible());
        picker->activateWindow(); // the window manager's part
        QTRY_COMPARE(QApplication::activeWindow(), picker);
        QVERIFY(HasFocus(picker->edtValue1));
        Enter(sale.Code.right(4)); // the only match is picked
        QCOMPARE(frm.Lines()->RecordCount(), 1);
        Press(Qt::Key_Escape);
        QVERIFY(!picker->isVisible());
        frm.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &frm);
        QVERIFY(HasFocus(frm.DBGrid1));
        Type("6"); // over the proposed 10.00
        Press(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(frm.EditState(), esBrowse);
        QVERIFY2(prompt->Entries().isEmpty(), qPrintable(prompt->Texts().join('|')));

        RReceipt saved;
        QVERIFY(TReceiptBill().LoadBill(frm.CurrentBill().Id, saved));
        QCOMPARE(saved.BizDate.date(), QDate(2026, 3, 5));
        QCOMPARE(saved.Sign, 1);
        QCOMPARE(saved.ClientId.value_or(0), 1);
        QVERIFY(!saved.DeptId);
        QCOMPARE(saved.BankId.value_or(0), 1);
        QCOMPARE(saved.HandmanId.value_or(0), 1);
        QCOMPARE(saved.Prefund, 100.0);
        QCOMPARE(saved.OtherFund, 0.0);
        QCOMPARE(saved.PayFund, 6.0);
        QCOMPARE(saved.Note, QStringLiteral("三月货款"));
        QCOMPARE(saved.Lines.size(), 1);
        QCOMPARE(saved.Lines[0].SaleId, sale.Id);
        QCOMPARE(saved.Lines[0].dlPayFund, 6.0);
    }

    // Settlement and discount beyond the delivery's open balance (what other receipts left)
    // are asked about once, No keeping the receipt unsaved; the receipt's own stored lines
    // never count against it.
    void settlingBeyondTheDelivery() {
        const RSale sale = w->SavedSale({{1, 100, 20}}); // 2,000.00
        w->SavedReceipt(QDate(2026, 3, 3), 0, {{&sale, 500, 0}});
        TPromptGuard prompt;
        TReceiptBillFrm frm;
        frm.NewAction1->trigger();
        frm.lkpClient1->SelectClient(1);
        frm.lkpBank1->SelectBank(1);
        frm.lkpHandman1->SelectEmployee(1);
        QVERIFY(frm.AddSaleLine(
            ReceiptLineForSale(sale.Id, sale.Code, sale.BizDate, QString(), 2000, 1500)));
        QVERIFY(SetCell(frm.DBGrid1, 0, "dlPayFund", "5000"));
        prompt->Answer(false);
        QVERIFY(!frm.SaveAction1Execute());
        const QString asked =
            QStringLiteral("以下明细超出发货单未结金额: 第 1 行 %1 (未结 1500.00), 是否保存?")
                .arg(sale.Code);
        QCOMPARE(prompt->Texts(), QStringList{asked});
        QCOMPARE(prompt->Entries().last().Kind, TPromptKind::Confirmation);
        QCOMPARE(frm.EditState(), esNew);
        QCOMPARE(w->Count("receipt"), 1);

        // discount and settlement together: exactly the rest is no question, saved again too
        QVERIFY(SetCell(frm.DBGrid1, 0, "dlPayFund", "1400"));
        QVERIFY(SetCell(frm.DBGrid1, 0, "dlDisFund", "100"));
        prompt->Clear();
        QVERIFY(frm.SaveAction1Execute());
        frm.edtNote1->setText(QStringLiteral("结清"));
        QCOMPARE(frm.EditState(), esModify);
        QVERIFY(frm.SaveAction1Execute());
        QVERIFY(prompt->Entries().isEmpty());
        QCOMPARE(w->Count("receipt"), 2);

        // nothing open any more: a further settlement is asked about, Yes saves it
        frm.NewAction1->trigger();
        frm.lkpClient1->SelectClient(1);
        frm.lkpBank1->SelectBank(1);
        frm.lkpHandman1->SelectEmployee(1);
        QVERIFY(frm.AddSaleLine(
            ReceiptLineForSale(sale.Id, sale.Code, sale.BizDate, QString(), 2000, 10)));
        prompt->Answer(true);
        QVERIFY(frm.SaveAction1Execute());
        QCOMPARE(prompt->LastText(),
                 QStringLiteral("以下明细超出发货单未结金额: 第 1 行 %1 (未结 0.00), 是否保存?")
                     .arg(sale.Code));
        QCOMPARE(w->Count("receipt"), 3);
    }
};

QZ_REGISTER_TEST(ReceiptKeyboardTest)
#include "ReceiptKeyboardTest.moc"
