#include "BillKeys.h"
#include "DataRows.h"
#include "SaleWinWorld.h"
#include "ScriptedPrompt.h"
#include "TestRegistry.h"
#include "grid/ui/qzCtrls.h"
#include "master/WareSet.h"
#include "sales/ui/OrderBillFrm.h"
#include "sales/ui/QuotationBillFrm.h"
#include "sales/ui/SaleBillFrm.h"

#include <QAction>
#include <QLabel>
#include <QTest>

namespace {

// A new bill with its header filled, as a user starts one.
void StartBill(TSalesBillFrm& frm) {
    frm.NewAction1->trigger();
    frm.lkpClient1->SelectClient(1);
    frm.lkpHouse1->SelectHouse(1);
    frm.lkpSaleman1->SelectEmployee(1);
}

// Types (or scans) a code and Enter into the window's code box.
void Scan(TSalesBillFrm& frm, const QString& code) {
    QTest::keyClicks(frm.edtScan1, code);
    QTest::keyClick(frm.edtScan1, Qt::Key_Return);
}

TDataSet& LinesOf(TSalesBillFrm& frm) {
    return *frm.DBGrid1->DataSet();
}

QVariant At(TSalesBillFrm& frm, int row, const char* field) {
    TDataSet& lines = LinesOf(frm);
    lines.SetRecNo(row + 1);
    return lines.FieldByName(QString::fromLatin1(field))->Value();
}

} // namespace

// The "货号/条码" box of the delivery, order and quotation windows.
class ScanBoxTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TSaleWinWorld> w;

    void ShowActive(QWidget& frm) {
        frm.show();
        frm.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frm));
    }

private slots:
    void init() {
        QZ_REQUIRE_NEW(w);
        w->Db().Execute("update ware set Barcode='6901234567892' where Id=2");
    }
    void cleanup() { w.reset(); }

    // A code, barcode, look-up code or part number with Enter appends the line the window's
    // own goods picker would append (price proposal, discount, costs), quantity 1; the amount
    // and the total follow, and the box is ready for the next code.
    void knownCodeAddsThePickersLine_data() {
        AddColumns<QString, QString, int>({"window", "code", "ware"});
        AddRow("delivery, goods code", "sale", "A-01", 1);
        AddRow("delivery, barcode", "sale", "6901234567892", 2);
        AddRow("order, look-up code", "order", "LS", 1);
        AddRow("order, part number", "order", "M4", 2);
        AddRow("quotation, goods code", "quotation", "B-02", 2);
        AddRow("quotation, barcode", "quotation", "6901234567892", 2);
    }
    void knownCodeAddsThePickersLine() {
        QFETCH(QString, window);
        QFETCH(QString, code);
        QFETCH(int, ware);
        TPromptGuard prompt;
        // what the goods picker puts into the same window
        auto picked = MakeWindow(window);
        StartBill(*picked);
        RWare item;
        QVERIFY(TWareSet::FindById(ware, item));
        QVERIFY(PickWare(*picked, item));

        auto frm = MakeWindow(window);
        ShowActive(*frm);
        StartBill(*frm);
        Scan(*frm, code);
        TDataSet& lines = LinesOf(*frm);
        QCOMPARE(lines.RecordCount(), 1);
        QCOMPARE(At(*frm, 0, "WareId").toInt(), ware);
        QCOMPARE(At(*frm, 0, "Qty").toDouble(), 1.0);
        TDataSet& expected = LinesOf(*picked);
        for (int i = 0; i < lines.FieldCount(); ++i) {
            const QString name = lines.Fields(i)->FieldName();
            if (name != QLatin1String("Qty") && name != QLatin1String("Fund")) {
                QVERIFY2(lines.Fields(i)->Value() == expected.FieldByName(name)->Value(),
                         qPrintable(name));
            }
        }
        const double price = At(*frm, 0, "Price").toDouble();
        const TField* discount = lines.FindField("Discount");
        const double fund = price * (discount ? discount->AsFloat() : 1.0);
        QCOMPARE(At(*frm, 0, "Fund").toDouble(), fund);
        QCOMPARE(frm->edtTotalFund1->text(), QString::number(fund, 'f', 2));
        if (window != QLatin1String("quotation")) {
            QVERIFY(price > 0); // the suggested price of the goods item
        }
        QVERIFY(frm->edtScan1->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), frm->edtScan1);
        QVERIFY(prompt->Entries().isEmpty());
    }

    // The same code again counts the last line up while it is the same goods item in its base
    // unit; otherwise a new line starts.
    void sameCodeCountsUp() {
        TPromptGuard prompt;
        TSaleBillFrm frm;
        ShowActive(frm);
        StartBill(frm);
        Scan(frm, "A-01");
        Scan(frm, "A-01");
        QCOMPARE(frm.Lines()->RecordCount(), 1);
        QCOMPARE(At(frm, 0, "Qty").toDouble(), 2.0);
        QCOMPARE(At(frm, 0, "Fund").toDouble(), 5.0);
        QCOMPARE(frm.edtTotalFund1->text(), QStringLiteral("5.00"));

        Scan(frm, "LM");
        Scan(frm, "A-01");
        QCOMPARE(frm.Lines()->RecordCount(), 3);
        QCOMPARE(At(frm, 2, "Qty").toDouble(), 1.0);

        // the last line in boxes of 12 is not counted up
        TSaledlSet& lines = *frm.Lines();
        lines.Last();
        lines.Edit();
        lines.UnitNameFld->SetValue(QStringLiteral("箱"));
        lines.UnitRateFld->SetValue(12.0);
        lines.Post();
        Scan(frm, "A-01");
        QCOMPARE(lines.RecordCount(), 4);
        QCOMPARE(At(frm, 2, "Qty").toDouble(), 1.0);
        QCOMPARE(At(frm, 3, "Qty").toDouble(), 1.0);
        QCOMPARE(frm.edtTotalFund1->text(), QStringLiteral("13.00")); // 5 + 3 + 2.5 + 2.5

        QVERIFY(frm.SaveAction1Execute());
        QCOMPARE(w->Column("select Qty from saledl order by dlId"),
                 QStringList({"2", "1", "1", "1"}));
        QVERIFY(prompt->Entries().isEmpty());
    }

    // In a long bill the added line comes into view, the box keeping the focus; the bill
    // switches to modify as with any edit.
    void addedLineComesIntoView() {
        QList<std::tuple<int, double, double>> many;
        for (int i = 0; i < 60; ++i) {
            many << std::tuple<int, double, double>{1 + i % 2, 1, 2.5};
        }
        const RSale bill = w->SavedSale(many);
        TPromptGuard prompt;
        TSaleBillFrm frm;
        ShowActive(frm);
        QVERIFY(frm.ShowBillById(bill.Id));
        frm.edtScan1->setFocus();
        Scan(frm, "A-01");
        QCOMPARE(frm.EditState(), esModify);
        QCOMPARE(frm.Lines()->RecordCount(), 61);
        const QRect row = frm.DBGrid1->visualRect(frm.DBGrid1->model()->index(60, 0));
        QVERIFY(frm.DBGrid1->viewport()->rect().intersects(row));
        QCOMPARE(QApplication::focusWidget(), frm.edtScan1);
        QVERIFY(prompt->Entries().isEmpty());
    }

    // An unknown code adds nothing, says so in the status line without a box and leaves the
    // box focused for the next code; a known one then clears the notice.
    void unknownCodeAddsNothing() {
        TPromptGuard prompt;
        TSaleBillFrm frm;
        ShowActive(frm);
        StartBill(frm);
        Scan(frm, "A-01");
        Scan(frm, "A-0");
        QCOMPARE(frm.Lines()->RecordCount(), 1);
        QCOMPARE(At(frm, 0, "Qty").toDouble(), 1.0);
        QCOMPARE(frm.txtNotice1->text(), QStringLiteral("找不到货号 A-0"));
        QCOMPARE(QApplication::focusWidget(), frm.edtScan1);
        QVERIFY(prompt->Entries().isEmpty());

        frm.edtScan1->clear();
        Scan(frm, "B-02");
        QCOMPARE(frm.Lines()->RecordCount(), 2);
        QVERIFY(frm.txtNotice1->text().isEmpty());
    }

    // A code changed meanwhile (by another workstation, or with an index added) is looked up
    // anew: the old code is unknown at once, the new one finds the goods item.
    void aChangedCodeCountsAtOnce() {
        TPromptGuard prompt;
        TSaleBillFrm frm;
        ShowActive(frm);
        StartBill(frm);
        Scan(frm, "A-01");
        w->Db().Execute("update ware set Code='A-99' where Id=1");
        w->Db().Execute("create index ixScanTestName on ware(Name)");
        Scan(frm, "A-01");
        QCOMPARE(frm.txtNotice1->text(), QStringLiteral("找不到货号 A-01"));
        frm.edtScan1->clear();
        Scan(frm, "A-99");
        QCOMPARE(frm.Lines()->RecordCount(), 1);
        QCOMPARE(At(frm, 0, "WareId").toInt(), 1);
        QCOMPARE(At(frm, 0, "Qty").toDouble(), 2.0);
        QVERIFY(prompt->Entries().isEmpty());
    }

    // A checked or a closed bill takes no line from the box, as from the picker.
    void refusedWhereThePickerIs_data() {
        QTest::addColumn<bool>("checked");
        AddRow("checked", true);
        AddRow("closed", false);
    }
    void refusedWhereThePickerIs() {
        QFETCH(bool, checked);
        const RSale bill = w->SavedSale({{1, 2, 2.5}});
        TPromptGuard prompt;
        TSaleBillFrm frm;
        ShowActive(frm);
        if (checked) {
            QVERIFY(frm.ShowBillById(bill.Id));
            frm.CheckAction1->trigger();
            QCOMPARE(frm.EditState(), esChecked);
        }
        const int rows = frm.Lines()->RecordCount();
        const TEditState state = frm.EditState();
        Scan(frm, "A-01");
        QCOMPARE(frm.Lines()->RecordCount(), rows);
        QCOMPARE(frm.EditState(), state);
        QVERIFY(frm.txtNotice1->text().contains("A-01"));
        QCOMPARE(w->Count("saledl"), 1);
        QVERIFY(prompt->Entries().isEmpty());
    }
};

QZ_REGISTER_TEST(ScanBoxTest)
#include "ScanBoxTest.moc"
