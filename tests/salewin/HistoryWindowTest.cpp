#include "SaleWinWorld.h"
#include "ScriptedPrompt.h"
#include "TestRegistry.h"
#include "sales/ui/HistoryFrm.h"
#include "sales/ui/HistoryModel.h"
#include "sales/ui/SaleBillFrm.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

QAction* SettingsItem(const TBillFrm& frm, const QString& text) {
    for (QAction* a : frm.tbSetting1->menu()->actions()) {
        if (a->text() == text) {
            return a;
        }
    }
    return nullptr;
}

QAction* HistoryItem(const TBillFrm& frm) {
    return SettingsItem(frm, QStringLiteral("修改记录"));
}

// A message as ShowInfo frames it.
QString Shown(const QString& text) {
    return QStringLiteral("\r\n") + text + QLatin1Char('\t');
}

// The shown text of a cell of a history grid.
QString Cell(QTableView* grid, int row, int column) {
    return grid->model()->index(row, column).data().toString();
}

} // namespace

class HistoryWindowTest : public TSaleWinTest {
    Q_OBJECT

private slots:
    // Edits made in the window show in its 修改记录, newest first and in words.
    void theBillsHistoryFromTheSettingsMenu() {
        const RSale bill = w->SavedSale({{1, 2, 2.5}, {2, 1, 3}});
        TPromptGuard prompt;
        TSaleBillFrm frm;
        QVERIFY(frm.ShowBillById(bill.Id));
        // wherever the bill window stands, its history opens over it
        frm.show();
        frm.move(frm.screen()->availableGeometry().center() - frm.rect().center() + QPoint(17, -9));
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        QTest::keyClicks(frm.edtNote1, "N");
        QVERIFY(frm.SaveAction1Execute());
        QVERIFY(SetCell(frm.DBGrid1, 0, "Price", 3.0));
        QVERIFY(frm.SaveAction1Execute());

        QAction* item = HistoryItem(frm);
        QVERIFY(item);
        const QList<QWidget*> before = QApplication::topLevelWidgets();
        item->trigger();
        auto* h = NewestWindow<TBillHistoryFrm>(before);
        QVERIFY(h);
        QCOMPARE(h->windowTitle(), QStringLiteral("修改记录 - 送货单 %1").arg(bill.Code));
        // centred on the bill window, kept on the screen where it is wider than that
        const QPoint off = h->frameGeometry().center() - frm.frameGeometry().center();
        const QRect screen = frm.screen()->availableGeometry();
        QVERIFY2(qAbs(off.y()) <= 2, qPrintable(QString::number(off.y())));
        if (h->frameGeometry().width() <= screen.width()) {
            QVERIFY2(qAbs(off.x()) <= 2, qPrintable(QString::number(off.x())));
        } else {
            QCOMPARE(h->frameGeometry().left(), screen.left());
        }
        QTableView* g = h->Grid1;
        QCOMPARE(g->model()->rowCount(), 3);
        const QStringList actions{Cell(g, 0, THistoryModel::colAction),
                                  Cell(g, 1, THistoryModel::colAction),
                                  Cell(g, 2, THistoryModel::colAction)};
        QCOMPARE(actions, (QStringList{"修改", "修改", "新增"}));
        QCOMPARE(Cell(g, 0, THistoryModel::colLogin), QStringLiteral("sa"));
        const QString latest = Cell(g, 0, THistoryModel::colChanges);
        QVERIFY2(latest.contains(QStringLiteral("A-01 单价: 2.5 → 3")), qPrintable(latest));
        QVERIFY2(Cell(g, 1, THistoryModel::colChanges).contains(QStringLiteral("备注: 空 → N")),
                 qPrintable(Cell(g, 1, THistoryModel::colChanges)));
        QCOMPARE(h->lblCount1->text(), QStringLiteral("共 3 条记录"));
        QVERIFY(prompt->Entries().isEmpty());
    }

    // A bill not saved yet has no history, also when it was begun while another bill was
    // shown: a message, no window.
    void aNewBillHasNone() {
        const RSale bill = w->SavedSale({{1, 2, 2.5}});
        TPromptGuard prompt;
        TSaleBillFrm frm;
        QVERIFY(frm.ShowBillById(bill.Id));
        frm.NewAction1->trigger();
        const QList<QWidget*> before = QApplication::topLevelWidgets();
        HistoryItem(frm)->trigger();
        QVERIFY(!NewestWindow<TBillHistoryFrm>(before));
        QCOMPARE(prompt->Texts(), QStringList{Shown("单据尚未保存,没有修改记录.")});
    }

    // 已删除单据 beside the history lists the deliveries deleted and restores the chosen one
    // with its lines, under its old number; it is then no longer listed.
    void deletedBillsAreRestoredFromTheSettingsMenu() {
        RSale gone = w->SavedSale({{1, 2, 2.5}, {2, 1, 3}});
        QString message;
        QVERIFY2(TSaleBill().DropBill(gone, message), qPrintable(message));
        TPromptGuard prompt;
        TSaleBillFrm frm;
        frm.OpenOn(0);
        QAction* item = SettingsItem(frm, QStringLiteral("已删除单据..."));
        QVERIFY(item);
        const QList<QWidget*> before = QApplication::topLevelWidgets();
        item->trigger();
        auto* bin = NewestWindow<THistoryListFrm>(before);
        QVERIFY(bin);
        QCOMPARE(bin->windowTitle(), QStringLiteral("已删除单据"));
        QCOMPARE(bin->cmbKind1->currentData().toInt(), 1);
        QCOMPARE(bin->Grid1->model()->rowCount(), 1);
        QCOMPARE(Cell(bin->Grid1, 0, THistoryModel::colCode), gone.Code);
        QCOMPARE(Cell(bin->Grid1, 0, THistoryModel::colChanges), QStringLiteral("明细 2 行"));

        bin->Grid1->setCurrentIndex(bin->Grid1->model()->index(0, 0));
        prompt->Answer(true);
        bin->btnRestore1->click();
        QCOMPARE(prompt->Texts().constLast(), QStringLiteral("单据 %1 已恢复.").arg(gone.Code));
        QCOMPARE(bin->Grid1->model()->rowCount(), 0);
        QVERIFY(frm.ShowBillById(gone.Id));
        QCOMPARE(frm.DBGrid1->model()->rowCount(), 2);
        delete bin;
    }

    // The all-bills list filters by operator, bill number and kind; a deleted bill's rows stay
    // and opening it says it is gone.
    void allBillsByOperatorNumberAndKind() {
        w->SavedSale({{1, 2, 2.5}});
        RSale gone = w->SavedSale({{2, 1, 3}});
        QString message;
        QVERIFY2(TSaleBill().DropBill(gone, message), qPrintable(message));
        w->CheckedOrder(1, {1});

        TPromptGuard prompt;
        THistoryListFrm frm;
        QCOMPARE(frm.Grid1->model()->rowCount(), 5); // 2 new, 1 delete, order new and check
        QCOMPARE(Cell(frm.Grid1, 0, THistoryModel::colAction), QStringLiteral("审核"));
        QCOMPARE(Cell(frm.Grid1, 0, THistoryModel::colKind), QStringLiteral("订货单"));

        frm.edtCode1->setText(gone.Code);
        frm.btnQuery1->click();
        QCOMPARE(frm.Grid1->model()->rowCount(), 2);
        QCOMPARE(Cell(frm.Grid1, 0, THistoryModel::colAction), QStringLiteral("删除"));
        QCOMPARE(Cell(frm.Grid1, 1, THistoryModel::colCode), gone.Code);
        emit frm.Grid1->doubleClicked(frm.Grid1->model()->index(1, 0));
        QCOMPARE(prompt->Texts(),
                 QStringList{Shown(QStringLiteral("单据%1已经被删除.").arg(gone.Code))});

        frm.edtCode1->clear();
        frm.cmbKind1->setCurrentIndex(frm.cmbKind1->findData(1));
        frm.btnQuery1->click();
        QCOMPARE(frm.lblCount1->text(), QStringLiteral("共 3 条记录"));
        frm.edtLogin1->setText("nobody");
        frm.btnQuery1->click();
        QCOMPARE(frm.Grid1->model()->rowCount(), 0);

        // a period before today finds nothing; an end before the start is refused
        frm.edtLogin1->clear();
        frm.dtpBegin1->setDate(QDate(2020, 1, 1));
        frm.dtpEnd1->setDate(QDate(2020, 1, 31));
        frm.btnQuery1->click();
        QCOMPARE(frm.Grid1->model()->rowCount(), 0);
        frm.dtpBegin1->setDate(QDate(2020, 2, 1));
        frm.btnQuery1->click();
        QCOMPARE(prompt->Texts().constLast(), Shown("结束日期不能早于开始日期."));
    }
};

QZ_REGISTER_TEST(HistoryWindowTest)
#include "HistoryWindowTest.moc"
