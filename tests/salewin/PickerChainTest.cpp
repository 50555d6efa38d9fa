#include "SaleWinWorld.h"
#include "ScriptedPrompt.h"
#include "TestRegistry.h"
#include "admin/KeyValue2.h"
#include "grid/ui/qzCtrls.h"
#include "master/WareSet.h"
#include "master/ui/Factory.h"
#include "reports/ui/PreviewFrm.h"
#include "reports/ui/ReporterFrm.h"
#include "sales/OrderProgress.h"
#include "sales/SalePriceSet.h"
#include "sales/SaledlSet.h"
#include "sales/ui/OrderBillFrm.h"
#include "sales/ui/QuotationBillFrm.h"
#include "sales/ui/SaleBillFrm.h"
#include "sales/ui/SaleFinders.h"
#include "sales/ui/SalePickerFrm.h"

#include <QAction>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

class PickerChainTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TSaleWinWorld> w;

    static void Head(TSalesBillFrm& frm, int client = 1) {
        frm.lkpClient1->SelectClient(client);
        frm.lkpHouse1->SelectHouse(1);
        frm.lkpSaleman1->SelectEmployee(1);
    }

    // A new delivery with its head filled and the line picker brought up for it.
    static TSalePickerFrm* NewBillWithPicker(TSaleBillFrm& frm, int client = 1) {
        frm.NewAction1->trigger();
        Head(frm, client);
        frm.DetailsAddAction1->trigger();
        return frm.Picker();
    }

    // count goods from Id firstId on, coded prefix-0, prefix-1, ..., named name0000, ...
    void AddGoods(int firstId, int count, const QString& prefix, const QString& name) {
        TTransaction tr(w->Db());
        for (int i = 0; i < count; ++i) {
            w->Db().Execute("insert into ware(Id,Code,Name,Unit) values (:Id,:C,:N,'个')",
                            {DBParam("Id", firstId + i), DBParam("C", prefix + QString::number(i)),
                             DBParam("N", name + QString("%1").arg(i, 4, 10, QChar('0')))});
        }
        tr.Commit();
    }

private slots:
    void init() { QZ_REQUIRE_NEW(w); }
    void cleanup() { w.reset(); }

    // Order mode of the line picker: "A" typed into the order grid goes to the search box
    // and filters; a picked line carries its order; after the bill's client changed, the
    // previous client's lines are refused until "订单发货" queries again.
    void orderModeOfTheLinePicker() {
        const ROrder order = w->CheckedOrder(2, {1, 2});
        KeyValue2->SetInt(8, 0); // the remembered search column: the goods code
        TPromptGuard prompt;
        TSaleBillFrm frm;
        TSalePickerFrm* p = NewBillWithPicker(frm, 2);
        QVERIFY(p && p->isVisible());
        QCOMPARE(p->lblClient1->text(), QStringLiteral("杭州西湖五金"));
        QVERIFY(!p->OrderMode()); // goods first
        p->rbOrder1->click();
        QVERIFY(p->OrderMode());
        QCOMPARE(p->Rows()->RecordCount(), 2);
        QCOMPARE(p->cmbItem1->currentIndex(), 0);

        QTest::keyClicks(p->grdOrder1, "A");
        QCOMPARE(p->edtValue1->text(), QStringLiteral("A"));
        QCOMPARE(p->Rows()->RecordCount(), 1);
        QTest::keyClick(p->grdOrder1, Qt::Key_Return); // Enter picks
        QCOMPARE(frm.Lines()->RecordCount(), 1);
        QCOMPARE(frm.Lines()->WareCodeFld->AsString(), QStringLiteral("A-01"));
        QCOMPARE(frm.Lines()->QtyFld->AsFloat(), 10.0);
        QCOMPARE(frm.Lines()->OrdCodeFld->AsString(), order.Code);
        QCOMPARE(frm.Lines()->OrdlIdFld->AsInteger(), order.Lines[0].dlId);

        frm.lkpClient1->SelectClient(1);
        p->PickClick();
        QCOMPARE(prompt->LastText(), QStringLiteral("\r\n订单与发货不是同一个客户, 请重新选择\t"));
        QCOMPARE(prompt->Entries().last().Kind, TPromptKind::Warning);
        QCOMPARE(frm.Lines()->RecordCount(), 1);
        QCOMPARE(p->QueriedClientId(), 2);

        frm.DetailsAddAction1->trigger();
        p->rbOrder1->click();
        QCOMPARE(p->QueriedClientId(), 1);
        QCOMPARE(p->Rows()->RecordCount(), 0);
    }

    // A whole delivery by keys: goods searched in the picker, Down into the grid, Enter
    // picks; in the bill's grid Enter walks the cells and on the last line brings the
    // picker up again.
    void deliveryByKeys() {
        KeyValue2->SetInt(8, 0);
        TPromptGuard prompt;
        TSaleBillFrm frm;
        frm.show();
        frm.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frm));
        frm.NewAction1->trigger();
        Head(frm);
        frm.lkpType1->SelectSaleType(1);
        QTest::keyClick(&frm, Qt::Key_F2);
        TSalePickerFrm* p = frm.Picker();
        QVERIFY(p && p->isVisible());
        QTest::keyClicks(p->edtValue1, "B-");
        QCOMPARE(p->Rows()->RecordCount(), 1);
        QTest::keyClick(p->edtValue1, Qt::Key_Down);
        QTest::keyClick(p->grdWare1, Qt::Key_Return);
        QCOMPARE(frm.Lines()->RecordCount(), 1);
        QCOMPARE(frm.Lines()->WareCodeFld->AsString(), QStringLiteral("B-02"));
        QCOMPARE(frm.Lines()->PriceFld->AsFloat(), 3.0); // the suggested price (option 0)
        p->hide();
        QVERIFY(SetCell(frm.DBGrid1, 0, "Qty", 2));
        frm.DBGrid1->setFocus();
        for (int i = 0; i < 12 && !p->isVisible(); ++i) {
            QTest::keyClick(frm.DBGrid1, Qt::Key_Return);
        }
        QVERIFY(p->isVisible());
        QTest::keyClick(&frm, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(frm.EditState(), esBrowse);
        QCOMPARE(w->Scalar("select TotalFund from sale").toDouble(), 6.0);
    }

    // The sales chain as a user drives it: quotation → order → partial delivery; then the
    // order progress, the price history and the printed delivery.
    void salesChain() {
        TPromptGuard prompt;
        TModalScript modal;
        QPointer<TQuotationBillFrm> q = new TQuotationBillFrm;
        q->show();
        q->NewAction1->trigger();
        Head(*q);
        RWare screw;
        RWare nut;
        QVERIFY(TWareSet::FindById(1, screw) && TWareSet::FindById(2, nut));
        QVERIFY(q->AddWareLine(screw));
        QVERIFY(q->Lines()->PriceFld->IsNull()); // quotations propose no price
        QVERIFY(SetCell(q->DBGrid1, 0, "Qty", 10));
        QVERIFY(SetCell(q->DBGrid1, 0, "Price", 2.4));
        QVERIFY(q->AddWareLine(nut));
        QVERIFY(SetCell(q->DBGrid1, 1, "Qty", 5));
        QVERIFY(SetCell(q->DBGrid1, 1, "Price", 3.1));
        QCOMPARE(q->edtTotalFund1->text(), QStringLiteral("39.50"));
        QVERIFY(q->SaveAction1Execute());
        QVERIFY(!q->btnOrder1->isEnabled());
        q->CheckAction1->trigger();
        QVERIFY(q->btnOrder1->isEnabled());

        QList<QWidget*> before = QApplication::topLevelWidgets();
        q->btnOrder1->click();
        TOrderBillFrm* o = NewestWindow<TOrderBillFrm>(before);
        QVERIFY(o);
        QCOMPARE(o->EditState(), esNew);
        QCOMPARE(o->pos(), q->pos() + QPoint(30, 30));
        QCOMPARE(o->Lines()->RecordCount(), 2);
        QVERIFY(o->SaveAction1Execute());
        o->CheckAction1->trigger();
        QCOMPARE(o->EditState(), esChecked);

        before = QApplication::topLevelWidgets();
        o->btnArrive1->click();
        TSaleBillFrm* s = NewestWindow<TSaleBillFrm>(before);
        QVERIFY(s);
        QCOMPARE(s->EditState(), esNew);
        QCOMPARE(s->Lines()->RecordCount(), 2);
        QVERIFY(SetCell(s->DBGrid1, 0, "Qty", 4)); // the screws partly delivered
        QVERIFY(s->SaveAction1Execute());
        QCOMPARE(s->EditState(), esBrowse);

        TOrderWhere where;
        where.BillIdFld->SetValue(o->CurrentBill().Id);
        TOrderProgress progress;
        progress.Calculate(where);
        QVERIFY(progress.Locate("WareId", 1));
        QCOMPARE(progress.CompleteQtyFld->AsFloat(), 4.0);
        QCOMPARE(progress.ResidualQtyFld->AsFloat(), 6.0);
        QVERIFY(progress.Locate("WareId", 2));
        QCOMPARE(progress.CompleteQtyFld->AsFloat(), 5.0);
        QCOMPARE(progress.ResidualQtyFld->AsFloat(), 0.0);

        TSalePriceSet prices;
        QCOMPARE(prices.OpenForWare(1), 3);
        QStringList kinds;
        for (prices.First(); !prices.Eof(); prices.Next()) {
            kinds << prices.BizTypeFld->AsString();
        }
        QCOMPARE(kinds, QStringList({"订单", "发货", "报价"}));

        QTemporaryDir dir;
        const QString pdf = dir.filePath("delivery.pdf");
        modal.Then([](QDialog& dlg) { static_cast<TReporterFrm&>(dlg).btnPreview1->click(); });
        bool written = false;
        modal.Then([&](QDialog& dlg) { written = static_cast<TPreviewFrm&>(dlg).ExportPdf(pdf); });
        s->PrintAction1->trigger();
        QCOMPARE(modal.Shown, QStringList({"ReporterFrm", "PreviewFrm"}));
        QVERIFY(written);
        QVERIFY(QFileInfo(pdf).size() > 1000);
    }

    // A catalogue longer than the part the picker reads at first: the grid gets more rows at
    // its end, and a search finds an item the first part does not hold, and picks it.
    void longCatalogueInParts() {
        AddGoods(1000, 1000, "L-", "长目录");
        const int goods = w->Scalar("select count(*) from ware").toInt();
        QString lastCode;
        {
            TWareSet all;
            all.OpenAll();
            all.Last();
            lastCode = all.CodeFld()->AsString();
        }
        KeyValue2->SetInt(8, 0);
        TPromptGuard prompt;
        TSaleBillFrm frm;
        TSalePickerFrm* p = NewBillWithPicker(frm);
        QVERIFY(p && p->isVisible());
        const int first = p->Rows()->RecordCount();
        QVERIFY2(first < goods, qPrintable(QString::number(first)));
        // scrolled to the end (the grid leaves the page keys alone; the mouse wheel or the bar)
        QAbstractItemModel* model = p->grdWare1->model();
        QScrollBar* bar = p->grdWare1->verticalScrollBar();
        bar->setValue(bar->maximum());
        QVERIFY(QTest::qWaitFor([&] { return model->rowCount() > first; }));
        QCOMPARE(p->Rows()->RecNo(), 1); // the current row stays

        QTest::keyClicks(p->edtValue1, lastCode);
        QCOMPARE(p->Rows()->RecordCount(), 1);
        QTest::keyClick(p->edtValue1, Qt::Key_Down);
        QTest::keyClick(p->grdWare1, Qt::Key_Return);
        QCOMPARE(frm.Lines()->RecordCount(), 1);
        QCOMPARE(frm.Lines()->WareCodeFld->AsString(), lastCode);
        // without the text the whole catalogue is listed again, from its first part
        p->edtValue1->clear();
        QCOMPARE(p->Rows()->RecordCount(), first);
        QVERIFY(p->Rows()->CanReadMore());
        QVERIFY(!p->Rows()->Filtered());
    }

    // A row chosen in the goods grid, then a search: the grid highlights the search's first
    // row, the one the set has current, and Enter picks that one (the highlight stayed on the
    // old row's place while Enter took another).
    void searchAfterAChosenRowPicksWhatIsHighlighted() {
        AddGoods(2000, 40, "S-", "选中");
        KeyValue2->SetInt(8, 0); // search the goods code
        TPromptGuard prompt;
        TSaleBillFrm frm;
        TSalePickerFrm* p = NewBillWithPicker(frm);
        QVERIFY(p && p->isVisible());
        QTest::keyClick(p->edtValue1, Qt::Key_Down);
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(p->grdWare1, Qt::Key_Down);
        }
        QCOMPARE(p->Rows()->RecNo(), 4);
        QCOMPARE(p->grdWare1->SelectedRows(), QList<TBookmark>{p->Rows()->GetBookmark()});

        p->edtValue1->setFocus();
        QTest::keyClicks(p->edtValue1, "S-3");
        QCOMPARE(p->Rows()->RecNo(), 1);
        const QString first = p->Rows()->FieldByName("Code")->AsString();
        QVERIFY2(first.startsWith("S-3"), qPrintable(first));
        QCOMPARE(p->grdWare1->SelectedRows(), QList<TBookmark>{p->Rows()->GetBookmark()});
        QTest::keyClick(p->edtValue1, Qt::Key_Down);
        QCOMPARE(p->grdWare1->currentIndex().row(), 0);
        QTest::keyClick(p->grdWare1, Qt::Key_Return);
        QCOMPARE(frm.Lines()->RecordCount(), 1);
        QCOMPARE(frm.Lines()->WareCodeFld->AsString(), first);
    }

    // The order look-up edit picks an order through the order finder.
    void orderLookupEditPicksOrders() {
        const ROrder order = w->CheckedOrder(1, {1});
        TPromptGuard prompt;
        TModalScript modal;
        modal.Then([&](QDialog& dlg) {
            auto& f = static_cast<TOrderFinderFrm&>(dlg);
            f.btnQuery1->click();
            f.btnOpen1->click();
        });
        TEdit edit;
        QVERIFY(edit.PickOrder());
        QCOMPARE(modal.Shown, QStringList{"OrderFinderFrm"});
        QCOMPARE(edit.text(), order.Code);
        ROrdercord picked;
        edit.GetOrder(picked);
        QCOMPARE(picked.Id, order.Id);
        modal.Then([](QDialog& dlg) { static_cast<TOrderFinderFrm&>(dlg).btnCancel1->click(); });
        QVERIFY(!edit.PickOrder());
    }

    // Several windows of one kind at once, each on its own bill; the price-history window's
    // "调出单据" opens the row's bill in the window of its kind, which comes to the front when
    // it shows the bill already.
    void windowsOfOneKind() {
        const RSale a = w->SavedSale({{1, 1, 2}});
        const RSale b = w->SavedSale({{2, 3, 4}});
        TPromptGuard prompt;
        QVERIFY(TSaleBillFrm::OpenBillWindow(nullptr, a.Id));
        QVERIFY(TSaleBillFrm::OpenBillWindow(nullptr, 0)); // the last one
        QList<int> shown;
        for (QWidget* x : QApplication::topLevelWidgets()) {
            if (auto* f = dynamic_cast<TSaleBillFrm*>(x)) {
                shown << f->CurrentBill().Id;
            }
        }
        std::sort(shown.begin(), shown.end());
        QCOMPARE(shown, QList<int>({a.Id, b.Id}));
        const QList<QWidget*> before = QApplication::topLevelWidgets();
        TFactory::OpenBill(1, nullptr, a.Id);
        QVERIFY(!NewestWindow<TSaleBillFrm>(before));
        QVERIFY(QTest::qWaitFor([&] {
            auto* front = qobject_cast<TSaleBillFrm*>(QApplication::activeWindow());
            return front && front->CurrentBill().Id == a.Id;
        }));
    }
};

QZ_REGISTER_TEST(PickerChainTest)
#include "PickerChainTest.moc"
