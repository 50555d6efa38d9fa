#include "DataRows.h"
#include "ModalScript.h"
#include "MoneyWinWorld.h"
#include "PrintedTexts.h"
#include "ScriptedPrompt.h"
#include "TestRegistry.h"
#include "finance/ui/FnBillFinderFrm.h"
#include "finance/ui/OutlayBillFrm.h"
#include "finance/ui/ReceiptBillFrm.h"
#include "finance/ui/ShldinBillFrm.h"
#include "grid/ui/qzCtrls.h"
#include "master/ui/Factory.h"
#include "sales/BillEditors.h"
#include "sales/BillHistory.h"
#include "widgets/ShellHooks.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

namespace {

// The three money-side bills by bill kind: 2 receipt, 3 other receivable, 7 outlay.
int SavedBill(TMoneyWinWorld& w, int kind, const QDate& day) {
    switch (kind) {
    case 2:
        return w.SavedReceipt(day, 10).Id;
    case 3:
        return w.SavedShldin(day, 10).Id;
    default:
        return w.SavedOutlay(day, 10).Id;
    }
}

template <class F> F* NewestOf(const QList<QWidget*>& before) {
    return NewestWindow<F>(before);
}

// Runs body on a fresh window of the kind.
void WithWindow(int kind, const std::function<void(TBillFrm&, std::function<int()>)>& body) {
    switch (kind) {
    case 2: {
        TReceiptBillFrm f;
        body(f, [&f] { return f.CurrentBill().Id; });
        break;
    }
    case 3: {
        TShldinBillFrm f;
        body(f, [&f] { return f.CurrentBill().Id; });
        break;
    }
    default: {
        TOutlayBillFrm f;
        body(f, [&f] { return f.CurrentBill().Id; });
        break;
    }
    }
}

// Runs body on a fresh window of the kind showing a bill saved on 2026-03-01.
void WithSavedBill(TMoneyWinWorld& w, int kind, const std::function<void(TBillFrm&)>& body) {
    const int id = SavedBill(w, kind, QDate(2026, 3, 1));
    WithWindow(kind, [&](TBillFrm& frm, const std::function<int()>&) {
        QVERIFY(frm.ShowBillById(id));
        body(frm);
    });
}

void AddKinds() {
    QTest::addColumn<int>("kind");
    AddRow("receipt", 2);
    AddRow("other receivable", 3);
    AddRow("outlay", 7);
}

} // namespace

class FnBillWindowTest : public TMoneyWinTest {
    Q_OBJECT

private slots:
    // Bills 1 and 3 are in March, bill 2 in May. After a March search opened bill 3, 上一单
    // goes to bill 1 (the finder's list), not to bill 2 (the Id order); before any search it
    // goes by Id.
    void priorWalksTheFinderList_data() { AddKinds(); }
    void priorWalksTheFinderList() {
        QFETCH(int, kind);
        const int first = SavedBill(*w, kind, QDate(2026, 3, 1));
        const int middle = SavedBill(*w, kind, QDate(2026, 5, 1));
        const int last = SavedBill(*w, kind, QDate(2026, 3, 3));
        QVERIFY(first > 0 && first < middle && middle < last);
        TPromptGuard prompt;
        WithWindow(kind, [&](TBillFrm& frm, std::function<int()> current) {
            QVERIFY(frm.ShowBillById(last));
            frm.PriorAction1->trigger();
            QCOMPARE(current(), middle);
            TModalScript modal;
            int listed = -1;
            modal.Then([&](QDialog& dlg) {
                auto& f = static_cast<TFnBillFinderFrm&>(dlg);
                QCOMPARE(f.windowTitle(), QStringLiteral("查找"));
                f.dtpBegin1->SetAsDate(QDate(2026, 3, 1));
                f.dtpEnd1->SetAsDate(QDate(2026, 3, 31));
                f.btnQuery1->click();
                listed = f.Result()->RecordCount();
                f.Result()->Locate("Id", last);
                f.btnOpen1->click();
            });
            frm.FindAction1->trigger();
            QCOMPARE(listed, 2);
            QCOMPARE(current(), last);
            frm.PriorAction1->trigger();
            QCOMPARE(current(), first);
            frm.PriorAction1->trigger(); // stays on the list's first row
            QCOMPARE(current(), first);
            frm.NextAction1->trigger();
            QCOMPARE(current(), last);
            QVERIFY(prompt->Texts().isEmpty());
        });
    }

    // Receipts and outlays keep their finder window (its dates stay as set); the other
    // receivable opens a new one for every 查找, on the list it keeps.
    void finderKeptOrNew_data() {
        AddColumns<int, bool>({"kind", "kept"});
        AddRow("receipt", 2, true);
        AddRow("other receivable", 3, false);
        AddRow("outlay", 7, true);
    }
    void finderKeptOrNew() {
        QFETCH(int, kind);
        QFETCH(bool, kept);
        SavedBill(*w, kind, QDate(2026, 3, 1));
        TPromptGuard prompt;
        WithWindow(kind, [&](TBillFrm& frm, std::function<int()>) {
            // the finder opens centred on its bill window, wherever that stands
            frm.show();
            frm.move(frm.screen()->availableGeometry().center() - frm.rect().center() +
                     QPoint(17, -9));
            QVERIFY(QTest::qWaitForWindowExposed(&frm));
            TModalScript modal;
            QList<bool> beginChecked;
            QList<QPoint> offCentre;
            for (int i = 0; i < 2; ++i) {
                modal.Then([&](QDialog& dlg) {
                    auto& f = static_cast<TFnBillFinderFrm&>(dlg);
                    // the scripted run does not show the dialog; showing it places it
                    f.show();
                    offCentre << f.frameGeometry().center() - frm.frameGeometry().center();
                    beginChecked << f.dtpBegin1->Checked();
                    f.dtpBegin1->SetAsDate(QDate(2026, 3, 1));
                    f.btnQuery1->click();
                    f.reject();
                });
                frm.FindAction1->trigger();
            }
            QCOMPARE(beginChecked, (QList<bool>{false, kept}));
            // within the frame, which is not known before the first show
            for (const QPoint& d : offCentre) {
                QVERIFY2(d.manhattanLength() <= 4,
                         qPrintable(QStringLiteral("%1,%2").arg(d.x()).arg(d.y())));
            }
            QCOMPARE(frm.findChildren<TFnBillFinderFrm*>().size(), kept ? 1 : 0);
        });
    }

    // No bill at all: the warning with the Id 0, then the window closed and empty.
    void openingAnEmptyTable_data() { AddKinds(); }
    void openingAnEmptyTable() {
        QFETCH(int, kind);
        TPromptGuard prompt;
        const QList<QWidget*> before = QApplication::topLevelWidgets();
        TFactory::OpenBill(kind, nullptr, -1);
        QCOMPARE(prompt->Texts(),
                 QStringList{QStringLiteral("\r\n对不起,找不到单据(0),请刷新检查.")});
        TBillFrm* frm = NewestOf<TBillFrm>(before);
        QVERIFY(frm);
        QCOMPARE(frm->EditState(), esClosed);
        QVERIFY(frm->windowTitle().endsWith(QStringLiteral(" - 关闭")));
    }

    // TFactory::OpenBill with -1 (the statement's 收款 / 应收) opens the last bill of the kind
    // in its window; 新建 there starts a new one.
    void openBillOpensTheLast_data() {
        AddColumns<int, QString>({"kind", "title"});
        AddRow("receipt", 2, "收款单 - 浏览");
        AddRow("other receivable", 3, "其他应收 - 浏览");
        AddRow("outlay", 7, "费用开支 - 浏览");
    }
    void openBillOpensTheLast() {
        QFETCH(int, kind);
        QFETCH(QString, title);
        SavedBill(*w, kind, QDate(2026, 3, 1));
        const int last = SavedBill(*w, kind, QDate(2026, 3, 2));
        TPromptGuard prompt;
        const QList<QWidget*> before = QApplication::topLevelWidgets();
        TFactory::OpenBill(kind, nullptr, -1);
        TBillFrm* frm = NewestOf<TBillFrm>(before);
        QVERIFY(frm);
        QCOMPARE(frm->windowTitle(), title);
        QVERIFY(frm->txtCode1->text().size() > 0);
        if (auto* r = dynamic_cast<TReceiptBillFrm*>(frm)) {
            QCOMPARE(r->CurrentBill().Id, last);
        } else if (auto* s = dynamic_cast<TShldinBillFrm*>(frm)) {
            QCOMPARE(s->CurrentBill().Id, last);
        } else {
            QCOMPARE(dynamic_cast<TOutlayBillFrm*>(frm)->CurrentBill().Id, last);
        }
        frm->NewAction1->trigger();
        QCOMPARE(frm->EditState(), esNew);
        QVERIFY(prompt->Texts().isEmpty());
    }

    // The main window's 销售收款, 其他应收 and 费用开支 open the windows on the last bill.
    void mainWindowItems_data() {
        AddColumns<int, QString, QString>({"kind", "item", "title"});
        AddRow("receipt", 2, "SaleReceiptAction1", "收款单 - 浏览");
        AddRow("other receivable", 3, "ShldinAction1", "其他应收 - 浏览");
        AddRow("outlay", 7, "OutlayAction1", "费用开支 - 浏览");
    }
    void mainWindowItems() {
        QFETCH(int, kind);
        QFETCH(QString, item);
        QFETCH(QString, title);
        SavedBill(*w, kind, QDate(2026, 3, 1));
        TPromptGuard prompt;
        const TOpener opener = FindOpener(item);
        QVERIFY(opener);
        const QList<QWidget*> before = QApplication::topLevelWidgets();
        opener(nullptr);
        TBillFrm* frm = NewestOf<TBillFrm>(before);
        QVERIFY(frm);
        QCOMPARE(frm->windowTitle(), title);
        QVERIFY(prompt->Texts().isEmpty());
    }

    // Another workstation changed the shown bill: the window's save is refused, saying who
    // changed it where and when, keeps the typed change until the user asks for the stored
    // bill, and then shows it.
    void aStaleCopyIsRefusedAndReloaded_data() { AddKinds(); }
    void aStaleCopyIsRefusedAndReloaded() {
        QFETCH(int, kind);
        TPromptGuard prompt;
        // a receipt is saved with a line only
        const RSale sale = w->SavedSale({{1, 2, 2.5}});
        const int id = kind == 2 ? w->SavedReceipt(QDate(2026, 3, 1), 10, {{&sale, 5.0, 0.0}}).Id
                                 : SavedBill(*w, kind, QDate(2026, 3, 1));
        WithWindow(kind, [&](TBillFrm& frm, const std::function<int()>&) {
            QVERIFY(frm.ShowBillById(id));
            const THistoryKind* hk = THistoryWriter::KindOf(kind);
            w->Db().Execute(QStringLiteral("update %1 set [Note]='THEIRS', "
                                           "Revision=coalesce(Revision,0)+1 where Id=%2")
                                .arg(hk->Master)
                                .arg(id));
            THistoryWriter::Write(w->Db(), *hk, id, HistoryAction::Save, "zhao");
            auto* note = frm.findChild<QLineEdit*>("edtNote1");
            QVERIFY(note);
            QTest::keyClicks(note, "MINE");
            prompt->Answer(false);
            QVERIFY(!frm.SaveAction1Execute());
            QCOMPARE(prompt->Texts().size(), 1);
            QVERIFY2(
                prompt->Texts().constFirst().contains(QStringLiteral("该单据已被 zhao 在 %1 于 ")
                                                          .arg(TBillEditors::ThisWorkstation())),
                qPrintable(prompt->Texts().constFirst()));
            QCOMPARE(frm.EditState(), esModify);
            QCOMPARE(note->text(), QStringLiteral("MINE"));
            prompt->Answer(true);
            QVERIFY(!frm.SaveAction1Execute());
            QCOMPARE(frm.EditState(), esBrowse);
            QCOMPARE(note->text(), QStringLiteral("THEIRS"));
        });
    }

    // 设置 offers what the window has: the receipt its lines' sorting, columns and exports
    // beside the history, the bills without lines the history only, which opens on the bill.
    void settingsMenuFitsTheWindow_data() { AddKinds(); }
    void settingsMenuFitsTheWindow() {
        QFETCH(int, kind);
        TPromptGuard prompt;
        WithSavedBill(*w, kind, [&](TBillFrm& frm) {
            QStringList items;
            for (QAction* a : frm.tbSetting1->menu()->actions()) {
                if (!a->isSeparator()) {
                    items << a->text();
                }
            }
            const QStringList historyItems{QStringLiteral("修改记录"),
                                           QStringLiteral("所有单据修改记录..."),
                                           QStringLiteral("已删除单据...")};
            QVERIFY2(items.mid(items.size() - 3) == historyItems,
                     qPrintable(items.join(QLatin1Char('|'))));
            QCOMPARE(items.contains(QStringLiteral("列选择")), kind == 2);
            const QList<QWidget*> before = QApplication::topLevelWidgets();
            frm.HistoryAction1->trigger();
            QWidget* history = NewestOf<QWidget>(before);
            QVERIFY(history);
            QVERIFY2(history->windowTitle().contains(frm.txtCode1->text()),
                     qPrintable(history->windowTitle()));
            delete history;
        });
        QVERIFY(prompt->Texts().isEmpty());
    }

    // 打印 prints the shown bill through its kind's layouts: the preview shows its number and
    // its amount.
    void printingShowsTheBill_data() { AddKinds(); }
    void printingShowsTheBill() {
        QFETCH(int, kind);
        TPromptGuard prompt;
        WithSavedBill(*w, kind, [&](TBillFrm& frm) {
            QStringList shown;
            const QString all = PrintedTexts(frm.PrintAction1, shown);
            QCOMPARE(shown, QStringList({"ReporterFrm", "PreviewFrm"}));
            QVERIFY2(all.contains(frm.txtCode1->text()) && all.contains(QStringLiteral("10.00")),
                     qPrintable(frm.txtCode1->text() + QStringLiteral(" in ") + all));
        });
        QVERIFY(prompt->Entries().isEmpty());
    }

    // 新建 and 复制 need the window's create right (other receivable 23, outlay 63); the copy
    // is a new bill with the shown values, saved as a second bill.
    void createRightAndCopy_data() {
        AddColumns<int, int>({"kind", "right"});
        AddRow("other receivable", 3, 23);
        AddRow("outlay", 7, 63);
    }
    void createRightAndCopy() {
        QFETCH(int, kind);
        QFETCH(int, right);
        const int id = SavedBill(*w, kind, QDate(2026, 3, 1));
        const QString table = kind == 3 ? QStringLiteral("shouldin") : QStringLiteral("outlay");
        TPromptGuard prompt;
        WithWindow(kind, [&](TBillFrm& frm, std::function<int()> current) {
            w->LogInWith({});
            QVERIFY(frm.ShowBillById(id));
            QVERIFY(frm.CopyAction1->isEnabled());
            for (QAction* a : {frm.CopyAction1, frm.NewAction1}) {
                a->trigger();
                QCOMPARE(frm.EditState(), esBrowse);
            }
            w->LogInWith({right});
            frm.CopyAction1->trigger();
            QCOMPARE(frm.EditState(), esNew);
            QVERIFY(frm.SaveAction1Execute());
            QCOMPARE(w->Count(table), 2);
            QVERIFY(current() > id);
            QCOMPARE(
                w->Scalar(
                     QStringLiteral("select Fund from %1 where Id=%2").arg(table).arg(current()))
                    .toDouble(),
                10.0);
        });
    }

    // A missing required entry names its label and saves nothing.
    void requiredEntries_data() {
        AddColumns<int, QString>({"kind", "missing"});
        AddRow("receipt", 2, "单位, 帐户, 经手人"); // 新建 chose 收入
        AddRow("other receivable", 3, "项目, 单位, 经手人");
        AddRow("outlay", 7, "项目, 相关客户, 帐户, 经手人");
    }
    void requiredEntries() {
        QFETCH(int, kind);
        QFETCH(QString, missing);
        TPromptGuard prompt;
        WithWindow(kind, [&](TBillFrm& frm, std::function<int()>) {
            frm.NewAction1->trigger();
            QVERIFY(!frm.SaveAction1Execute());
            QCOMPARE(prompt->LastText(), QStringLiteral("\r\n必须填写以下项目: ") + missing);
            QCOMPARE(frm.EditState(), esNew);
        });
        QCOMPARE(w->Count(QStringLiteral("receipt")) + w->Count(QStringLiteral("shouldin")) +
                     w->Count(QStringLiteral("outlay")),
                 0);
    }
};

QZ_REGISTER_TEST(FnBillWindowTest)
#include "FnBillWindowTest.moc"
