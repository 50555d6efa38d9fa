#include "TestBills.h"
#include "BillKeys.h"
#include "DataRows.h"
#include "SaleWinWorld.h"
#include "ScriptedPrompt.h"
#include "TestRegistry.h"
#include "admin/KeyValue2.h"
#include "admin/Settings.h"
#include "grid/ui/qzCtrls.h"
#include "master/WareSet.h"
#include "master/ui/PickerFrm.h"
#include "master/ui/WarePickerFrm.h"
#include "sales/ui/OrderBillFrm.h"
#include "sales/ui/QuotationBillFrm.h"
#include "sales/ui/SaleBillFrm.h"
#include "sales/ui/SalePickerFrm.h"
#include "sales/ui/SlPricePickFrm.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace BillKeys;

namespace {

void ShowActive(QWidget& frm) {
    frm.show();
    frm.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frm));
}

void Scan(TSalesBillFrm& frm, const QString& code) {
    frm.edtScan1->setFocus();
    QTest::keyClicks(frm.edtScan1, code);
    QTest::keyClick(frm.edtScan1, Qt::Key_Return);
}

QVariant At(TDataSet& lines, int row, const char* field) {
    lines.SetRecNo(row + 1);
    return lines.FieldByName(QString::fromLatin1(field))->Value();
}

// A stored delivery of client 1 taking (order line, quantity).
void DeliveredAgainst(const ROrder& order, const QList<QPair<int, double>>& taken) {
    RSale s;
    SetHead(s, 1, QDate(2026, 3, 2).startOfDay(), 1);
    s.Billman = QStringLiteral("sa");
    for (const auto& [line, qty] : taken) {
        RSaledl l;
        l.WareId = order.Lines[line].WareId;
        l.Qty = qty;
        l.Price = 2.0;
        l.Discount = 1.0;
        l.Fund = qty * 2;
        l.OrdlId = order.Lines[line].dlId;
        s.TotalFund += qty * 2;
        s.Lines << l;
    }
    QString message;
    if (!TSaleBill().SaveBill(s, message)) {
        qWarning("%s", qPrintable(message));
    }
}

} // namespace

// Bills made with the keyboard only, and the traps on that road: combos changed by arrow keys,
// a picker search that filters nothing, typed quantities lost, lines without quantities,
// deliveries beyond their order.
class KeyboardEntryTest : public TSaleWinTest {
    Q_OBJECT

private slots:
    // Ctrl+N, the header by Enter, codes in the code box, quantities typed (Tab into the
    // line, Shift+Tab back, or Enter on the empty box), Ctrl+S: the stored bill is the one
    // typed. Arrow keys in a closed combo move on without changing it; the current cell of
    // the lines is marked whether or not the grid has the focus.
    void wholeDeliveryByKeys() {
        TPromptGuard prompt;
        TSaleBillFrm frm;
        ShowActive(frm);
        QTest::keyClick(&frm, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(frm.EditState(), esNew);
        QVERIFY(HasFocus(frm.edtBizDate1));
        Enter("20260302");
        QVERIFY(HasFocus(frm.lkpHouse1));
        Enter("销");
        QVERIFY(HasFocus(frm.lkpType1));
        Press(Qt::Key_Down); // on to the client, the type stays 销售
        QVERIFY(HasFocus(frm.lkpClient1));
        Press(Qt::Key_Up);
        QVERIFY(HasFocus(frm.lkpType1));
        Press(Qt::Key_PageDown);
        Press(Qt::Key_End);
        QCOMPARE(frm.lkpType1->currentText(), QStringLiteral("销售"));
        QCOMPARE(frm.EditState(), esNew);
        Press(Qt::Key_Return);
        QVERIFY(HasFocus(frm.lkpClient1));
        Enter("杭");
        QVERIFY(HasFocus(frm.lkpSaleman1));
        Enter("张");
        QVERIFY(HasFocus(frm.edtOldCode1));
        Enter("K-7");
        QVERIFY(HasFocus(frm.edtScan1));

        Enter("A-01");
        QVERIFY(HasFocus(frm.edtScan1));
        // the code box has the focus: the line's current cell is still marked
        const QModelIndex cell = frm.DBGrid1->currentIndex();
        QVERIFY(cell.isValid());
        const QRect rect = frm.DBGrid1->visualRect(cell);
        const QImage unfocused = frm.DBGrid1->viewport()->grab().toImage();
        QCOMPARE(QColor(unfocused.pixel(rect.left(), rect.center().y())), QColor(120, 120, 120));
        Press(Qt::Key_Tab);
        QVERIFY(HasFocus(frm.DBGrid1));
        const QImage focused = frm.DBGrid1->viewport()->grab().toImage();
        QCOMPARE(QColor(focused.pixel(rect.left(), rect.center().y())),
                 frm.DBGrid1->palette().color(QPalette::Active, QPalette::Highlight));
        Type("5");
        Press(Qt::Key_Tab, Qt::ShiftModifier);
        QVERIFY(HasFocus(frm.edtScan1));
        Enter("LM");
        Press(Qt::Key_Tab);
        Type("3");
        Press(Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(HasFocus(frm.edtScan1));
        Enter("A-01");
        Press(Qt::Key_Return); // the empty box: into the new line's quantity
        QVERIFY(HasFocus(frm.DBGrid1));
        Type("12");
        Press(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(frm.EditState(), esBrowse);
        // the cursor stays in the lines, on the line saved from, not in a footer box
        QVERIFY(HasFocus(frm.DBGrid1));
        QCOMPARE(frm.DBGrid1->currentIndex().row(), 2);
        QVERIFY(frm.DBGrid1->RowSelected(2));
        QVERIFY(!frm.DBGrid1->RowSelected(0));
        QVERIFY2(prompt->Entries().isEmpty(), qPrintable(prompt->Texts().join('|')));

        RSale saved;
        QVERIFY(TSaleBill().LoadBill(frm.CurrentBill().Id, saved));
        QCOMPARE(saved.BizDate.date(), QDate(2026, 3, 2));
        QCOMPARE(saved.HouseId.value_or(0), 1);
        QCOMPARE(saved.TypeId.value_or(0), 1);
        QCOMPARE(saved.ClientId.value_or(0), 2);
        QCOMPARE(saved.SalemanId.value_or(0), 1);
        QCOMPARE(saved.OldCode, QStringLiteral("K-7"));
        QCOMPARE(saved.TotalFund, 51.5);
        QList<QList<double>> lines;
        for (const RSaledl& l : saved.Lines) {
            lines << QList<double>{double(l.WareId), l.Qty.value_or(-1), l.Price.value_or(-1),
                                   l.Fund.value_or(-1)};
        }
        QCOMPARE(lines, (QList<QList<double>>{{1, 5, 2.5, 12.5}, {2, 3, 3, 9}, {1, 12, 2.5, 30}}));
    }

    // The same for an order: the deadline typed as digits, the footer's 经手人 reached by Tab.
    void wholeOrderByKeys() {
        TPromptGuard prompt;
        TOrderBillFrm frm;
        ShowActive(frm);
        QTest::keyClick(&frm, Qt::Key_N, Qt::ControlModifier);
        QVERIFY(HasFocus(frm.edtBizDate1));
        Press(Qt::Key_Return);
        QVERIFY(HasFocus(frm.lkpType1));
        Press(Qt::Key_Return);
        Enter("D-9");
        QVERIFY(HasFocus(frm.lkpClient1));
        Enter("宁");
        Enter("销");
        QVERIFY(HasFocus(frm.edtTimeLimit1));
        Enter("20260410");
        QVERIFY(HasFocus(frm.edtScan1));
        Enter("B-02");
        Press(Qt::Key_Tab);
        Type("4");
        Press(Qt::Key_Tab); // out of the lines to the footer
        QVERIFY(HasFocus(frm.lkpSaleman1));
        Type("张");
        Press(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(frm.EditState(), esBrowse);
        QVERIFY2(prompt->Entries().isEmpty(), qPrintable(prompt->Texts().join('|')));

        ROrder saved;
        QVERIFY(TOrderBill().LoadBill(frm.CurrentBill().Id, saved));
        QCOMPARE(saved.OldCode, QStringLiteral("D-9"));
        QCOMPARE(saved.ClientId.value_or(0), 1);
        QCOMPARE(saved.HouseId.value_or(0), 1);
        QCOMPARE(saved.SalemanId.value_or(0), 1);
        QCOMPARE(saved.TimeLimit.date(), QDate(2026, 4, 10));
        QCOMPARE(saved.Lines.size(), 1);
        QCOMPARE(saved.Lines[0].WareId, 2);
        QCOMPARE(saved.Lines[0].Qty.value_or(0), 4.0);
        QCOMPARE(saved.Lines[0].Fund.value_or(0), 12.0);
    }

    // The search of the line picker and of the goods picker on first use (no stored choice):
    // the goods code (the look-up code in the goods picker) is searched, Enter picks the only
    // match, goes into the grid on the first of several and leaves the text when none.
    void pickerSearchOnFirstUse_data() {
        AddColumns<QString, QString>({"window", "typed"});
        QTest::addColumn<QString>("picked"); // empty: nothing picked
        QTest::addColumn<QString>("focus");  // "grid" or "text"
        AddRow("delivery, one match", "sale", "B-02", "B-02", "text");
        AddRow("delivery, several", "sale", "0", "", "grid");
        AddRow("delivery, none", "sale", "Z", "", "text");
        AddRow("order, one match", "order", "LM", "B-02", "text");
        AddRow("order, several", "order", "L", "", "grid");
    }
    void pickerSearchOnFirstUse() {
        QFETCH(QString, window);
        QFETCH(QString, typed);
        QFETCH(QString, picked);
        QFETCH(QString, focus);
        QVERIFY(!KeyValue2->Exists(8));
        TPromptGuard prompt;
        auto frm = MakeWindow(window);
        ShowActive(*frm);
        frm->NewAction1->trigger();
        frm->lkpClient1->SelectClient(1);
        QTest::keyClick(frm.get(), Qt::Key_F2);
        QWidget* picker = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible() &&
                (dynamic_cast<TSalePickerFrm*>(top) || dynamic_cast<TWarePickerFrm*>(top))) {
                picker = top;
            }
        }
        QVERIFY(picker);
        picker->activateWindow(); // the window manager's part
        QTRY_COMPARE(QApplication::activeWindow(), picker);
        TqzEdit* text = picker->findChild<TqzEdit*>(QStringLiteral("edtValue1"));
        QVERIFY(HasFocus(text));
        if (auto* p = dynamic_cast<TSalePickerFrm*>(picker)) {
            QCOMPARE(p->cmbItem1->currentIndex(), 0);
        }
        Enter(typed);
        TDataSet& lines = *frm->DBGrid1->DataSet();
        if (picked.isEmpty()) {
            QCOMPARE(lines.RecordCount(), 0);
        } else {
            QCOMPARE(lines.RecordCount(), 1);
            QCOMPARE(At(lines, 0, "WareCode").toString(), picked);
        }
        if (focus == QLatin1String("grid")) {
            auto* grid = qobject_cast<TqzDBGrid*>(Focus());
            QVERIFY(grid);
            QCOMPARE(grid->DataSet()->RecNo(), 1);
            QVERIFY(grid->DataSet()->RecordCount() > 1);
        } else if (picked.isEmpty()) {
            QVERIFY(HasFocus(text));
            QCOMPARE(text->selectedText(), typed);
        }
        QVERIFY(prompt->Entries().isEmpty());
    }

    // After Esc from the picker, a quantity typed on the highlighted cell (no editor open
    // there) goes into it.
    void quantityTypedAfterThePicker() {
        TPromptGuard prompt;
        TSaleBillFrm frm;
        ShowActive(frm);
        QTest::keyClick(&frm, Qt::Key_N, Qt::ControlModifier);
        frm.lkpClient1->SelectClient(1);
        frm.lkpHouse1->SelectHouse(1);
        frm.lkpSaleman1->SelectEmployee(1);
        QTest::keyClick(&frm, Qt::Key_F2);
        TSalePickerFrm* p = frm.Picker();
        QVERIFY(p);
        p->activateWindow(); // the window manager's part
        QTRY_COMPARE(QApplication::activeWindow(), p);
        Enter("B-02");
        QCOMPARE(frm.Lines()->RecordCount(), 1);
        Press(Qt::Key_Escape);
        QVERIFY(!p->isVisible());
        frm.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &frm);
        QVERIFY(HasFocus(frm.DBGrid1));
        Type("5");
        Press(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(frm.EditState(), esBrowse);
        QCOMPARE(w->Column("select Qty from saledl"), QStringList{"5"});
        QCOMPARE(w->Scalar("select TotalFund from sale").toDouble(), 15.0);
    }

    // A line without a quantity is refused and the cursor goes to it; lines with quantity 0
    // are asked about once, No keeping the bill unsaved; in all three windows.
    void linesWithoutQuantity_data() {
        AddColumns<QString, QString>({"window", "table"});
        QTest::addColumn<QVariant>("first");  // the typed quantities of the two lines
        QTest::addColumn<QVariant>("second"); // (an empty text: none)
        QTest::addColumn<QVariant>("answer"); // to the question; none asked: invalid
        AddColumns<QString, bool>({"text", "saved"});
        const QVariant none;
        for (const auto& [window, table] :
             {std::pair{"sale", "sale"}, std::pair{"order", "orderfrm"},
              std::pair{"quotation", "quotationfrm"}}) {
            QTest::addRow("%s, empty", window) << window << table << QVariant(2) << QVariant("")
                                               << none << "第 2 行没有数量." << false;
            QTest::addRow("%s, zeros kept out", window)
                << window << table << QVariant(0) << QVariant(0) << QVariant(false)
                << "第 1, 2 行的数量为 0, 是否保存?" << false;
            QTest::addRow("%s, zero confirmed", window)
                << window << table << QVariant(3) << QVariant(0) << QVariant(true)
                << "第 2 行的数量为 0, 是否保存?" << true;
        }
    }
    void linesWithoutQuantity() {
        QFETCH(QString, window);
        QFETCH(QString, table);
        QFETCH(QVariant, first);
        QFETCH(QVariant, second);
        QFETCH(QVariant, answer);
        QFETCH(QString, text);
        QFETCH(bool, saved);
        TPromptGuard prompt;
        if (answer.isValid()) {
            prompt->Answer(answer);
        }
        auto frm = MakeWindow(window);
        ShowActive(*frm);
        frm->NewAction1->trigger();
        frm->lkpClient1->SelectClient(1);
        frm->lkpHouse1->SelectHouse(1);
        frm->lkpSaleman1->SelectEmployee(1);
        Scan(*frm, "A-01");
        Scan(*frm, "B-02");
        QVERIFY(SetCell(frm->DBGrid1, 0, "Qty", first.toString()));
        QVERIFY(SetCell(frm->DBGrid1, 1, "Qty", second.toString()));
        QCOMPARE(frm->SaveAction1Execute(), saved);
        QCOMPARE(prompt->LastText(), text);
        QCOMPARE(prompt->Entries().size(), 1);
        QCOMPARE(prompt->PendingAnswers(), 0);
        QCOMPARE(w->Count(table), saved ? 1 : 0);
        QCOMPARE(frm->EditState(), saved ? esBrowse : esNew);
        if (!saved) {
            // the cursor on the quantity of the first line named
            TDataSet& lines = *frm->DBGrid1->DataSet();
            const int row = text.mid(2, 1).toInt() - 1;
            QCOMPARE(frm->DBGrid1->currentIndex().row(), row);
            QCOMPARE(frm->DBGrid1->ColumnField(frm->DBGrid1->currentIndex().column()),
                     lines.FieldByName("Qty"));
        }
    }

    // 生成发货 proposes the full ordered quantities; the status line names the lines beyond
    // what is still to deliver and follows a changed quantity; saving asks once, listing
    // them, No keeping the bill unsaved. The bill's own stored lines do not count against
    // it, and a return takes nothing from the order.
    void deliveryBeyondTheOrder() {
        const ROrder order = w->CheckedOrder(1, {1, 2}); // 10 of each
        DeliveredAgainst(order, {{0, 6}, {1, 10}});
        TPromptGuard prompt;
        TOrderBillFrm orders;
        QVERIFY(orders.ShowBillById(order.Id));
        const QList<QWidget*> before = QApplication::topLevelWidgets();
        orders.btnArrive1->click();
        TSaleBillFrm* frm = NewestWindow<TSaleBillFrm>(before);
        QVERIFY(frm);
        QCOMPARE(frm->EditState(), esNew);
        TSaledlSet& lines = *frm->Lines();
        QCOMPARE(At(lines, 0, "Qty").toDouble(), 10.0);
        QCOMPARE(At(lines, 1, "Qty").toDouble(), 10.0);
        QCOMPARE(frm->txtNotice1->text(),
                 QStringLiteral("超出订单未发数量: 第 1 行 A-01 (未发 4), 第 2 行 B-02 (未发 0)"));
        QVERIFY(SetCell(frm->DBGrid1, 0, "Qty", "4"));
        lines.Post();
        QCOMPARE(frm->txtNotice1->text(),
                 QStringLiteral("超出订单未发数量: 第 2 行 B-02 (未发 0)"));

        const int sales = w->Count("sale");
        prompt->Answer(false);
        QVERIFY(!frm->SaveAction1Execute());
        QCOMPARE(prompt->LastText(),
                 QStringLiteral("以下明细超出订单未发数量: 第 2 行 B-02 (未发 0), 是否保存?"));
        QCOMPARE(prompt->Entries().last().Kind, TPromptKind::Confirmation);
        QCOMPARE(w->Count("sale"), sales);
        QCOMPARE(frm->EditState(), esNew);
        prompt->Answer(true);
        QVERIFY(frm->SaveAction1Execute());
        QCOMPARE(w->Count("sale"), sales + 1);

        // without the second line the bill takes exactly the rest: saved without a question
        lines.SetRecNo(2);
        frm->DetailsDeleteAction1->trigger();
        QCOMPARE(frm->EditState(), esModify);
        prompt->Clear();
        QVERIFY(frm->SaveAction1Execute());
        QVERIFY(prompt->Entries().isEmpty());

        // a copy takes the line again, beyond the order; as a return it takes nothing
        frm->CopyAction1->trigger();
        QCOMPARE(frm->txtNotice1->text(),
                 QStringLiteral("超出订单未发数量: 第 1 行 A-01 (未发 0)"));
        frm->lkpType1->SelectSaleType(2);
        QVERIFY(frm->SaveAction1Execute());
        QVERIFY(prompt->Entries().isEmpty());
        QCOMPARE(w->Count("sale"), sales + 2);
    }

    // A bill already shown in a window comes to the front instead of opening a second one,
    // whether asked for by its Id or as the last bill.
    void oneWindowPerBill() {
        const RSale a = w->SavedSale({{1, 1, 2}});
        const RSale b = w->SavedSale({{2, 3, 4}});
        TPromptGuard prompt;
        auto windows = [] {
            QList<TSaleBillFrm*> open;
            for (QWidget* x : QApplication::topLevelWidgets()) {
                if (auto* f = dynamic_cast<TSaleBillFrm*>(x); f && f->isVisible()) {
                    open << f;
                }
            }
            return open;
        };
        QVERIFY(TSaleBillFrm::OpenBillWindow(nullptr, a.Id));
        QVERIFY(TSaleBillFrm::OpenBillWindow(nullptr, 0)); // the last one, b
        QCOMPARE(windows().size(), 2);
        for (int id : {a.Id, 0, b.Id, a.Id}) {
            QVERIFY(TSaleBillFrm::OpenBillWindow(nullptr, id));
            QCOMPARE(windows().size(), 2);
            auto* front = qobject_cast<TSaleBillFrm*>(QApplication::activeWindow());
            QVERIFY(QTest::qWaitFor([&] {
                front = qobject_cast<TSaleBillFrm*>(QApplication::activeWindow());
                return front && front->CurrentBill().Id == (id > 0 ? id : b.Id);
            }));
        }
        // a window that began a new bill shows none: the bill opens in a window of its own
        TSaleBillFrm* onA = nullptr;
        for (TSaleBillFrm* f : windows()) {
            if (f->CurrentBill().Id == a.Id) {
                onA = f;
            }
        }
        QVERIFY(onA);
        onA->NewAction1->trigger();
        QVERIFY(TSaleBillFrm::OpenBillWindow(nullptr, a.Id));
        QCOMPARE(windows().size(), 3);
    }

    // Tab into the lines of a loaded bill lands on the quantity; Ctrl+Enter on a cell with a
    // "..." button opens what the button opens: the unit picker on 单位 (a read-only cell),
    // the price history on 单价 (its editor open).
    void cellButtonsByKeys() {
        w->Db().Execute(QStringLiteral("insert into [unit](Id,Name,Rate) values (1,'盒',10)"));
        const RSale bill = w->SavedSale({{1, 2, 2.5}});
        TPromptGuard prompt;
        TSaleBillFrm frm;
        ShowActive(frm);
        QVERIFY(frm.ShowBillById(bill.Id));
        // Tab from the code box lands on the quantity, not on the read-only goods code
        frm.edtScan1->setFocus();
        Press(Qt::Key_Tab);
        QCOMPARE(frm.DBGrid1->ColumnField(frm.DBGrid1->currentIndex().column()),
                 frm.Lines()->QtyFld);
        frm.DBGrid1->SetSelectedColumn(frm.DBGrid1->FindColumn(frm.Lines()->UnitNameFld));
        TModalScript modal;
        modal.Then([](QDialog& dlg) {
            auto& picker = static_cast<TPickerFrm&>(dlg);
            picker.grdMain1->DataSet()->Locate("Name", QStringLiteral("盒"));
            picker.btnOk1->click();
        });
        Press(Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(modal.Shown, QStringList{"PickerFrm"});
        QCOMPARE(frm.Lines()->UnitNameFld->AsString(), QStringLiteral("盒"));
        QCOMPARE(frm.Lines()->UnitRateFld->AsFloat(), 10.0);

        frm.DBGrid1->setFocus();
        frm.DBGrid1->SetSelectedColumn(frm.DBGrid1->FindColumn(frm.Lines()->PriceFld));
        QVERIFY(qobject_cast<QLineEdit*>(Focus())); // the price's editor
        modal.Then([](QDialog& dlg) { static_cast<TSlPricePickFrm&>(dlg).btnCancel1->click(); });
        Press(Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(modal.Shown, (QStringList{"PickerFrm", "SlPricePickFrm"}));
        QVERIFY(prompt->Entries().isEmpty());
    }

    // The code box proposes the price the window's own picker proposes, also with the option
    // "自动引用上次报价": the delivery and the order the client's last quoted price, the
    // quotation none.
    void codeBoxPriceAsThePicker_data() {
        AddColumns<QString, QVariant>({"window", "price"});
        AddRow("delivery", "sale", QVariant(35.0));
        AddRow("order", "order", QVariant(35.0));
        AddRow("quotation", "quotation", QVariant());
    }
    void codeBoxPriceAsThePicker() {
        QFETCH(QString, window);
        QFETCH(QVariant, price);
        KeyValue2->SetInt(skSalePriceSource, 1);
        KeyValue2->SetInt(skOrderPriceSource, 1);
        LoadSettings(*KeyValue2);
        w->SavedQuotation(1, 1, 35.0);
        TPromptGuard prompt;
        auto picked = MakeWindow(window);
        picked->NewAction1->trigger();
        picked->lkpClient1->SelectClient(1);
        RWare ware;
        QVERIFY(TWareSet::FindById(1, ware));
        QVERIFY(PickWare(*picked, ware));
        auto scanned = MakeWindow(window);
        ShowActive(*scanned);
        scanned->NewAction1->trigger();
        scanned->lkpClient1->SelectClient(1);
        Scan(*scanned, "LS");
        for (TSalesBillFrm* frm : {picked.get(), scanned.get()}) {
            TDataSet& lines = *frm->DBGrid1->DataSet();
            QCOMPARE(lines.RecordCount(), 1);
            const QVariant proposed = At(lines, 0, "Price");
            if (price.isValid()) {
                QCOMPARE(proposed.toDouble(), price.toDouble());
            } else {
                QVERIFY(proposed.isNull());
            }
        }
        QVERIFY(prompt->Entries().isEmpty());
        KeyValue2->SetInt(skSalePriceSource, 0);
        KeyValue2->SetInt(skOrderPriceSource, 0);
        LoadSettings(*KeyValue2);
    }
};

QZ_REGISTER_TEST(KeyboardEntryTest)
#include "KeyboardEntryTest.moc"
