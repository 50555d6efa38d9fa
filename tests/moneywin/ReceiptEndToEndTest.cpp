#include "MoneyWinWorld.h"
#include "ScriptedPrompt.h"
#include "TestRegistry.h"
#include "finance/ShldinBook.h"
#include "finance/ShldinFundSet.h"
#include "finance/ui/ReceiptBillFrm.h"
#include "finance/ui/ReceiptPickerFrm.h"
#include "grid/ui/qzCtrls.h"
#include "sales/SaleGathering.h"

#include <QAction>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// A user settles two deliveries of one client in the receipt window: one in full, the other
// partly with a discount; after saving and checking, the client's statement and the
// receivable summary show exactly what was settled and what is still open.
class ReceiptEndToEndTest : public TMoneyWinTest {
    Q_OBJECT

private slots:
    void settleTwoDeliveries() {
        const RSale a = w->SavedSale({{1, 10, 10}}); // 100
        const RSale b = w->SavedSale({{2, 20, 3}});  // 60
        TPromptGuard prompt;
        const QList<QWidget*> before = QApplication::topLevelWidgets();
        TReceiptBillFrm::OpenBillWindow(nullptr, 0);
        auto* frm = NewestWindow<TReceiptBillFrm>(before);
        QVERIFY(frm);
        frm->NewAction1->trigger();
        frm->edtBizDate1->setDate(QDate(2026, 3, 5));
        frm->lkpClient1->SelectClient(1);
        frm->rbIn1->click();
        frm->lkpBank1->SelectBank(1);
        frm->lkpHandman1->SelectEmployee(1);
        frm->btnAddLine1->click();
        TReceiptPickerFrm* picker = frm->Picker();
        QVERIFY(picker);
        QCOMPARE(picker->Rows()->RecordCount(), 2);
        for (const RSale* s : {&a, &b}) {
            QVERIFY(picker->Rows()->Locate("Id", s->Id));
            QTest::keyClick(picker->grdSale1, Qt::Key_Return);
        }
        QCOMPARE(frm->edtTotalFund1->text(), QStringLiteral("160.00"));
        // the second delivery: 30 settled and 5 discounted
        QVERIFY(SetCell(frm->DBGrid1, 1, "dlPayFund", 30));
        QVERIFY(SetCell(frm->DBGrid1, 1, "dlDisFund", 5));
        frm->Lines()->Post();
        QCOMPARE(frm->edtTotalFund1->text(), QStringLiteral("130.00"));
        QCOMPARE(frm->DBGrid1->FooterText(frm->DBGrid1->FindColumn(frm->Lines()->dlDisFundFld))
                     .remove(QLatin1Char(',')),
                 QStringLiteral("5.00"));
        frm->SaveAction1->trigger();
        QCOMPARE(frm->EditState(), esBrowse);
        const int id = frm->CurrentBill().Id;
        QVERIFY(id > 0);
        frm->CheckAction1->trigger();
        QCOMPARE(frm->EditState(), esChecked);
        QCOMPARE(frm->windowTitle(), QStringLiteral("收款单 - 审核"));
        QVERIFY(prompt->Texts().size() == 1); // only the opening warning of the empty table

        RReceipt stored;
        QVERIFY(TReceiptBill().LoadBill(id, stored));
        QCOMPARE(stored.Lines.size(), 2);
        QCOMPARE(stored.PayFund, 130.0);
        QCOMPARE(stored.DisFund, 5.0);
        QVERIFY(stored.CheckTime.isValid());

        // the statement: 160 raised, 130 received and 5 discounted, 25 open
        TShldinBook book;
        book.OpenBook(1, QDate(2026, 3, 1), QDate(2026, 3, 31));
        QCOMPARE(book.Sum(book.InFundFld), 160.0);
        QCOMPARE(book.Sum(book.OutFundFld), 135.0);
        book.Last();
        QCOMPARE(book.BalanceFld->AsFloat(), 25.0);

        // the summary of the month
        TShldinFundSet sums;
        sums.Where()->BeginDateFld->SetValue(QDate(2026, 3, 1));
        sums.Where()->EndDateFld->SetValue(QDate(2026, 3, 31));
        sums.Calc();
        QVERIFY(sums.Locate("ClientId", 1));
        QCOMPARE(sums.ShldinFund1Fld->AsFloat(), 160.0);
        QCOMPARE(sums.PayFund1Fld->AsFloat(), 135.0);
        QCOMPARE(sums.BalanceFundFld->AsFloat(), 25.0);

        // the next receipt's picker offers only what is open: 25 of the second delivery
        frm->NewAction1->trigger();
        frm->lkpClient1->SelectClient(1);
        frm->btnAddLine1->click();
        QCOMPARE(picker->Rows()->RecordCount(), 1);
        QCOMPARE(picker->Rows()->BillIdFld->AsInteger(), b.Id);
        QCOMPARE(picker->Rows()->BalanceFundFld->AsFloat(), 25.0);
        picker->btnPick1->click();
        QCOMPARE(frm->Lines()->dlRecFundFld->AsFloat(), 25.0);
    }
};

QZ_REGISTER_TEST(ReceiptEndToEndTest)
#include "ReceiptEndToEndTest.moc"
