#include "DataRows.h"
#include "InvoiceWinWorld.h"
#include "PrintedTexts.h"
#include "ScriptedPrompt.h"
#include "TestRegistry.h"
#include "finance/SlInvSet.h"
#include "finance/ui/SlInvFinderFrm.h"
#include "finance/ui/SlInvPickerFrm.h"
#include "grid/ui/qzCtrls.h"
#include "grid/ui/qzDBGrids.h"
#include "master/ui/Factory.h"
#include "master/ui/LookupCtrls.h"
#include "sales/SaleDetails.h"
#include "sales/SaleSet.h"
#include "widgets/ShellHooks.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

// The delivery line keys the picker offers now, in its order.
QList<int> PickerLines(TSlInvPickerFrm& picker) {
    QList<int> ids;
    TSaleDetails* rows = picker.Rows();
    if (!rows->Active()) {
        return ids;
    }
    for (int i = 0; i < rows->RecordCount(); ++i) {
        ids << rows->ValueAt(i, rows->dlIdFld->Index()).toInt();
    }
    return ids;
}

// Picks the picker row of the delivery line as a user does (row, then Enter's action).
bool PickLine(TSlInvPickerFrm& picker, int saledlId) {
    if (!picker.Rows()->Locate(QStringLiteral("dlId"), saledlId)) {
        return false;
    }
    picker.PickClick();
    return true;
}

QList<int> InvoiceLines(TSlInvBillFrm& frm) {
    QList<int> ids;
    for (const RSlInvdl& l : frm.Lines()->AsDatas()) {
        ids << l.SaledlId;
    }
    return ids;
}

QList<int> LineIds(const RSale& sale) {
    QList<int> ids;
    for (const RSaledl& l : sale.Lines) {
        ids << l.dlId;
    }
    return ids;
}

// What a user fills in before saving: client (when asked), invoice number, handler, date.
void FillHead(TSlInvBillFrm& frm, const QString& invNo, const QVariant& date, bool client) {
    if (client) {
        frm.lkpClient1->SelectClient(1);
    }
    frm.edtInvNo1->setText(invNo);
    frm.lkpHandman1->SelectEmployee(1);
    frm.edtInvDate1->SetAsDate(date);
}

} // namespace

class InvoiceWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TInvoiceWinWorld> w;

    TSlInvBillFrm* Open(int id) {
        const QList<QWidget*> before = QApplication::topLevelWidgets();
        TSlInvBillFrm::OpenBillWindow(nullptr, id);
        return NewestInvoiceWindow(before);
    }
    // A new window on a new invoice of the client, or nullptr.
    TSlInvBillFrm* NewForClient(int clientId) {
        TSlInvBillFrm* frm = Open(0);
        if (frm) {
            frm->NewAction1->trigger();
            frm->lkpClient1->SelectClient(clientId);
        }
        return frm;
    }

private slots:
    void init() { QZ_REQUIRE_NEW(w); }
    void cleanup() { w.reset(); }

    // Opening: only an Id above 0 is loaded, a missing one is told through the information
    // box, and no right is needed; the window can never copy.
    void openingAndMissingInvoice_data() {
        AddColumns<int, int, QString>({"id", "state", "message"});
        AddRow("existing", 1, int(esBrowse), QString());
        AddRow("no id: empty, not the last", 0, int(esClosed), QString());
        AddRow("missing", 99, int(esClosed),
               QStringLiteral("\r\n对不起,找不到单据(99),请刷新检查.\t"));
    }
    void openingAndMissingInvoice() {
        QFETCH(int, id);
        QFETCH(int, state);
        QFETCH(QString, message);
        const RSale sale = w->SavedSale({{1, 2, 5}});
        w->SavedInvoice({sale.Lines[0].dlId}, QStringLiteral("F-1"));
        w->LogInWith({}); // no right at all
        TPromptGuard prompt;
        TSlInvBillFrm* frm = Open(id);
        QVERIFY(frm);
        QCOMPARE(int(frm->EditState()), state);
        QCOMPARE(prompt->LastText(), message);
        if (!message.isEmpty()) {
            QCOMPARE(prompt->Entries().last().Kind, TPromptKind::Information);
        }
        QVERIFY(!frm->CopyAction1->isEnabled());
        if (state == esBrowse) {
            QCOMPARE(frm->windowTitle(), QStringLiteral("发票 - 浏览"));
            QCOMPARE(frm->lblNo1->text(), QStringLiteral("NO. ") + frm->CurrentBill().Code);
            QCOMPARE(frm->edtInvNo1->text(), QStringLiteral("F-1"));
            QVERIFY(frm->btnClient1->isEnabled());
            QCOMPARE(InvoiceLines(*frm), QList<int>{sale.Lines[0].dlId});
            // creating needs right 70, checking right 69
            frm->NewAction1->trigger();
            QCOMPARE(frm->EditState(), esBrowse);
            frm->CheckAction1->trigger();
            QCOMPARE(frm->EditState(), esBrowse);
            QVERIFY(w->Scalar(QStringLiteral("select CheckTime from slinvfrm")).isNull());
        }
    }

    // 打印 prints the shown invoice and its lines through the layouts of group 66: the
    // preview shows its numbers and the goods and amounts of its lines.
    void printingShowsTheInvoice() {
        const RSale sale = w->SavedSale({{1, 2, 5}, {2, 3, 4}});
        const RSlInv inv =
            w->SavedInvoice({sale.Lines[0].dlId, sale.Lines[1].dlId}, QStringLiteral("F-7"));
        TPromptGuard prompt;
        TSlInvBillFrm* frm = Open(inv.Id);
        QVERIFY(frm);
        QStringList shown;
        const QString all = PrintedTexts(frm->PrintAction1, shown);
        QCOMPARE(shown, QStringList({"ReporterFrm", "PreviewFrm"}));
        for (const QString& shown :
             {inv.Code, QStringLiteral("F-7"), QStringLiteral("宁波东海电子"),
              QStringLiteral("|A-01|"), QStringLiteral("|B-02|"), QStringLiteral("|10.00|"),
              QStringLiteral("|12.00|"), QStringLiteral("|22.00|")}) {
            QVERIFY2(all.contains(shown), qPrintable(shown + QStringLiteral(" in ") + all));
        }
        QVERIFY(prompt->Entries().isEmpty());
    }

    // Deleting a line of a browsed invoice is a change: 修改, 保存 enabled; saving keeps the
    // rest of the lines.
    void deletingLineOfBrowsedInvoiceEnablesSave() {
        const RSale sale = w->SavedSale({{1, 2, 5}, {2, 1, 3}});
        const RSlInv inv = w->SavedInvoice(LineIds(sale), QStringLiteral("F-1"));
        TPromptGuard prompt;
        TSlInvBillFrm* frm = Open(inv.Id);
        QVERIFY(frm);
        QCOMPARE(frm->EditState(), esBrowse);
        QVERIFY(!frm->SaveAction1->isEnabled());
        frm->Lines()->First();
        frm->btnDelLine1->click();
        QCOMPARE(frm->EditState(), esModify);
        QVERIFY(frm->SaveAction1->isEnabled());
        QCOMPARE(frm->windowTitle(), QStringLiteral("发票 - 修改"));
        frm->SaveAction1->trigger();
        QCOMPARE(frm->EditState(), esBrowse);
        QCOMPARE(w->Column(QStringLiteral("select SaledlId from slinvfrmdl order by dlId")),
                 QStringList{QString::number(sale.Lines[1].dlId)});
        QCOMPARE(w->Scalar(QStringLiteral("select TotalFund from slinvfrm")).toDouble(), 3.0);
        // the grid menu runs the same actions
        QStringList menu;
        for (QAction* a : frm->btnMore1->menu()->actions()) {
            menu << a->text();
        }
        QVERIFY(menu.contains(QStringLiteral("删除")));
        QVERIFY(menu.contains(QStringLiteral("添加")));
    }

    // Lines need a client; without one the user is asked for it and no picker comes up.
    void addingLinesWithoutClientAsksForIt() {
        TPromptGuard prompt;
        TSlInvBillFrm* frm = Open(0);
        QVERIFY(frm);
        frm->NewAction1->trigger();
        QCOMPARE(frm->EditState(), esNew);
        frm->btnAddLine1->click();
        QVERIFY(prompt->LastText().contains(QStringLiteral("请先选择供货商.")));
        QVERIFY(!frm->Picker()->isVisible());
        frm->lkpClient1->SelectClient(2);
        frm->btnAddLine1->click();
        QVERIFY(frm->Picker()->isVisible());
        QCOMPARE(frm->Picker()->lblClient1->text(), QStringLiteral("杭州西湖五金"));
        // along the screen's bottom, beside the invoice's left edge
        const QRect screen = frm->screen()->availableGeometry();
        QCOMPARE(frm->Picker()->pos(),
                 QPoint(frm->x() + 150, screen.bottom() + 1 - frm->Picker()->height() - 30));
        // Escape closes the picker and leaves the invoice as it was
        QTest::keyClick(frm->Picker(), Qt::Key_Escape);
        QVERIFY(!frm->Picker()->isVisible());
        QCOMPARE(frm->EditState(), esNew);
    }

    // The picker lists the client's lines without an invoice date, read again for every
    // request: an invoice saved with its date takes its lines away, one without a date not.
    void pickerListsLinesWithoutInvoiceDate_data() {
        QTest::addColumn<bool>("dated");
        AddRow("saved with 开票日期", true);
        AddRow("saved without 开票日期", false);
    }
    void pickerListsLinesWithoutInvoiceDate() {
        QFETCH(bool, dated);
        const RSale a = w->SavedSale({{1, 2, 5}, {2, 1, 3}});
        const RSale b = w->SavedSale({{1, 4, 2.5}});
        const RSale other = w->SavedSale({{2, 9, 9}}, 2);
        const RSale old = w->SavedSale({{2, 1, 1}});
        w->SavedInvoice(LineIds(old), QStringLiteral("F-0"));
        TPromptGuard prompt;
        TSlInvBillFrm* frm = NewForClient(1);
        QVERIFY(frm);
        frm->DetailsAddAction1->trigger();
        TSlInvPickerFrm& picker = *frm->Picker();
        const QList<int> open{a.Lines[0].dlId, a.Lines[1].dlId, b.Lines[0].dlId};
        QList<int> listed = PickerLines(picker);
        std::sort(listed.begin(), listed.end());
        QCOMPARE(listed, open);

        QVERIFY(PickLine(picker, a.Lines[1].dlId));
        QVERIFY(PickLine(picker, b.Lines[0].dlId));
        QCOMPARE(InvoiceLines(*frm), (QList<int>{a.Lines[1].dlId, b.Lines[0].dlId}));
        const RSlInvdls picked = frm->Lines()->AsDatas();
        QCOMPARE(picked[0].WareLookId, QStringLiteral("LM"));
        QCOMPARE(picked[0].WareName, QStringLiteral("螺母"));
        QCOMPARE(picked[1].Qty.value_or(0), 4.0);
        // amounts come from the delivery lines; the footer sums them
        QCOMPARE(frm->Lines()->Sum(frm->Lines()->FundFld), 13.0);
        FillHead(*frm, QStringLiteral("F-9"), dated ? QVariant(QDate(2026, 3, 9)) : QVariant(),
                 false);
        QVERIFY(frm->SaveAction1Execute());
        QCOMPARE(frm->edtTotalFund1->text(), QStringLiteral("13.00"));

        frm->NewAction1->trigger();
        frm->lkpClient1->SelectClient(1);
        frm->DetailsAddAction1->trigger();
        listed = PickerLines(picker);
        std::sort(listed.begin(), listed.end());
        QCOMPARE(listed, dated ? QList<int>{a.Lines[0].dlId} : open);
        QVERIFY(!listed.contains(other.Lines[0].dlId));
    }

    // A line picked while the invoice is checked (or closed) is ignored; picking the same
    // line twice is refused at saving with both pairs named.
    void pickingRules() {
        const RSale sale = w->SavedSale({{1, 2, 5}, {2, 1, 3}});
        const RSlInv inv = w->SavedInvoice({sale.Lines[0].dlId}, QStringLiteral("F-1"), true);
        TPromptGuard prompt;
        TSlInvBillFrm* frm = Open(inv.Id);
        QVERIFY(frm);
        QCOMPARE(frm->EditState(), esChecked);
        QVERIFY(!frm->btnClient1->isEnabled());
        frm->Picker()->ShowForClient(1, QStringLiteral("宁波东海电子"));
        QVERIFY(PickLine(*frm->Picker(), sale.Lines[1].dlId));
        QCOMPARE(InvoiceLines(*frm), QList<int>{sale.Lines[0].dlId});
        QCOMPARE(frm->EditState(), esChecked);

        frm->NewAction1->trigger();
        frm->lkpClient1->SelectClient(1);
        frm->DetailsAddAction1->trigger();
        QVERIFY(PickLine(*frm->Picker(), sale.Lines[1].dlId));
        QVERIFY(PickLine(*frm->Picker(), sale.Lines[1].dlId));
        FillHead(*frm, QStringLiteral("F-2"), QVariant(QDate(2026, 3, 9)), false);
        QVERIFY(!frm->SaveAction1Execute());
        QCOMPARE(prompt->LastText(),
                 QStringLiteral(
                     "\r\n明细第 1 行与第 2 行的记录重复.\r\n明细第 2 行与第 1 行的记录重复."));
        QCOMPARE(w->Count(QStringLiteral("slinvfrm")), 1);
        QCOMPARE(frm->EditState(), esNew);
    }

    // Client, invoice number and handler are required: the box names the missing ones, their
    // labels turn red and the first of them gets the focus.
    void requiredItemsAreNamed() {
        const RSale sale = w->SavedSale({{1, 2, 5}});
        TPromptGuard prompt;
        TSlInvBillFrm* frm = NewForClient(1);
        QVERIFY(frm);
        frm->DetailsAddAction1->trigger();
        QVERIFY(PickLine(*frm->Picker(), sale.Lines[0].dlId));
        frm->edtInvCode1->setFocus();
        QVERIFY(!frm->SaveAction1Execute());
        QCOMPARE(prompt->LastText(), QStringLiteral("\r\n必须填写以下项目: 发票号码, 经手"));
        QVERIFY(frm->lblInvNo1->styleSheet().contains("red"));
        QVERIFY(!frm->lblClient1->styleSheet().contains("red"));
        QCOMPARE(frm->focusWidget(), static_cast<QWidget*>(frm->edtInvNo1));
        frm->edtInvNo1->setText(QStringLiteral("F-3"));
        QVERIFY(!frm->SaveAction1Execute());
        QCOMPARE(prompt->LastText(), QStringLiteral("\r\n必须填写以下项目: 经手"));
        QVERIFY(frm->focusWidget() == frm->lkpHandman1 ||
                frm->lkpHandman1->isAncestorOf(frm->focusWidget()));
        QCOMPARE(w->Count(QStringLiteral("slinvfrm")), 0);
    }

    // A save that the invoice refuses shows the box with its text.
    void refusedSaveShowsTheReason() {
        const RSale sale = w->SavedSale({{1, 2, 5}});
        const RSlInv inv = w->SavedInvoice(LineIds(sale), QStringLiteral("F-1"));
        w->LogInWith({70});
        TPromptGuard prompt;
        TSlInvBillFrm* frm = Open(inv.Id);
        QVERIFY(frm);
        frm->edtNote1->setText(QStringLiteral("改"));
        QCOMPARE(frm->EditState(), esModify);
        QVERIFY(!frm->SaveAction1Execute());
        QCOMPARE(prompt->Entries().last().Kind, TPromptKind::Error);
        QCOMPARE(prompt->LastText(),
                 QStringLiteral("\r\n对不起,保存操作失败,返回的提示如下:"
                                "\r\n\r\n操作员clerk不是单据的编制人sa,不允许修改."));
        QCOMPARE(w->Scalar(QStringLiteral("select Note from slinvfrm")).toString(), QString());
    }

    // 上一单 / 下一单 walk the finder's list while the move stays inside it, and the Id order
    // otherwise; every opening of the finder starts with cleared criteria.
    void finderPriorNext() {
        const RSale sale = w->SavedSale({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
        // Ids 1..5; 2 and 4 unchecked
        for (int i = 0; i < 5; ++i) {
            w->SavedInvoice({sale.Lines[i].dlId}, QStringLiteral("F-%1").arg(i + 1),
                            i != 1 && i != 3);
        }
        TPromptGuard prompt;
        TModalScript modal;
        TSlInvBillFrm* frm = Open(3);
        QVERIFY(frm);
        // no search yet: the Id order
        frm->PriorAction1->trigger();
        QCOMPARE(frm->CurrentBill().Id, 2);
        frm->NextAction1->trigger();
        QCOMPARE(frm->CurrentBill().Id, 3);

        modal.Then([](QDialog& dlg) {
            auto& f = static_cast<TSlInvFinderFrm&>(dlg);
            f.cmbChecks1->setCurrentIndex(f.cmbChecks1->findText(QStringLiteral("未审")));
            f.btnQuery1->click();
            f.btnOpen1->click();
        });
        frm->FindAction1->trigger();
        QCOMPARE(modal.Shown, QStringList{QStringLiteral("SlInvFinderFrm")});
        QCOMPARE(frm->FoundList()->RecordCount(), 2);
        QCOMPARE(frm->CurrentBill().Id, 2);
        const struct {
            QAction* Action;
            int Id;
        } steps[] = {
            {frm->NextAction1, 4},  // in the list, not 3
            {frm->NextAction1, 5},  // past its last row: the Id order
            {frm->PriorAction1, 2}, // the list is still on its last row
            {frm->PriorAction1, 1}, // before its first row: the Id order
        };
        for (const auto& step : steps) {
            step.Action->trigger();
            QCOMPARE(frm->CurrentBill().Id, step.Id);
        }
        QVERIFY(prompt->Entries().isEmpty());

        // the next opening: criteria cleared, the kept list still shown
        int checks = 0;
        int rows = 0;
        modal.Then([&](QDialog& dlg) {
            auto& f = static_cast<TSlInvFinderFrm&>(dlg);
            checks = f.cmbChecks1->currentIndex();
            rows = f.grdBill1->model()->rowCount();
            f.btnCancel1->click();
        });
        frm->FindAction1->trigger();
        QCOMPARE(checks, -1);
        QCOMPARE(rows, 2);

        // an empty result: back to the Id order
        modal.Then([](QDialog& dlg) {
            auto& f = static_cast<TSlInvFinderFrm&>(dlg);
            RClient c;
            c.Id = 2;
            c.Name = QStringLiteral("杭州西湖五金");
            f.edtClient1->ShowClient(c);
            f.btnQuery1->click();
            f.btnOpen1->click(); // nothing to open
        });
        frm->FindAction1->trigger();
        QCOMPARE(frm->FoundList()->RecordCount(), 0);
        QCOMPARE(frm->CurrentBill().Id, 1);
        frm->NextAction1->trigger();
        QCOMPARE(frm->CurrentBill().Id, 2);
    }

    // TFactory opens a prepared invoice unsaved in a new window in state 新建; it is stored
    // only when the user saves. OpenBill kind 6 opens the window on an invoice.
    void factoryOpensPreparedInvoice() {
        const RSale sale = w->SavedSale({{1, 2, 5}, {2, 1, 3}});
        TSaleDetails details;
        TSaleWhere where;
        where.ClientIdFld->SetValue(1);
        details.Search(where);
        QVector<RSaleDetail> lines;
        for (details.First(); !details.Eof(); details.Next()) {
            lines << details.AsData();
        }
        RSlInv bill;
        QVERIFY(TSlInvBill().FromSaleDetails(lines, bill));
        TPromptGuard prompt;
        QList<QWidget*> before = QApplication::topLevelWidgets();
        TFactory::OpenSlInvBillFor(nullptr, bill);
        TSlInvBillFrm* frm = NewestInvoiceWindow(before);
        QVERIFY(frm);
        QCOMPARE(frm->EditState(), esNew);
        QCOMPARE(frm->windowTitle(), QStringLiteral("发票 - 新建"));
        QCOMPARE(frm->CurrentClientId(), 1);
        QList<int> got = InvoiceLines(*frm);
        std::sort(got.begin(), got.end());
        QCOMPARE(got, LineIds(sale));
        QCOMPARE(w->Count(QStringLiteral("slinvfrm")), 0);
        frm->edtInvNo1->setText(QStringLiteral("F-7"));
        QVERIFY(frm->SaveAction1Execute());
        QCOMPARE(w->Count(QStringLiteral("slinvfrmdl")), 2);
        const int id = frm->CurrentBill().Id;

        // shown already: that window comes to the front; closed: a new one opens on it
        before = QApplication::topLevelWidgets();
        TFactory::OpenBill(6, nullptr, id);
        QVERIFY(!NewestInvoiceWindow(before));
        QTRY_COMPARE(QApplication::activeWindow(), frm);
        QVERIFY(frm->close());
        TFactory::OpenBill(6, nullptr, id);
        TSlInvBillFrm* second = NewestInvoiceWindow(before);
        QVERIFY(second);
        QCOMPARE(second->EditState(), esBrowse);
        QCOMPARE(second->edtInvNo1->text(), QStringLiteral("F-7"));
        QCOMPARE(second->edtTotalFund1->text(), QStringLiteral("13.00"));

        // the main window's 销售发票 opens an empty window
        const TOpener opener = FindOpener(QStringLiteral("SlInvAction1"));
        QVERIFY(opener);
        before = QApplication::topLevelWidgets();
        opener(nullptr);
        TSlInvBillFrm* third = NewestInvoiceWindow(before);
        QVERIFY(third);
        QCOMPARE(third->EditState(), esClosed);
        QVERIFY(third->isVisible());
    }

    // The picker's field box, 高级搜索 and 自动隐藏 are remembered for the next picker; with
    // 自动隐藏 a pick hides it. The search text finds a row but does not filter.
    void pickerRemembersItsSettings() {
        const RSale sale = w->SavedSale({{1, 2, 5}, {2, 1, 3}});
        TPromptGuard prompt;
        {
            TSlInvBillFrm* frm = Open(0);
            TSlInvPickerFrm& p = *frm->Picker();
            QVERIFY(!p.chkSearch1->isChecked());
            QVERIFY(!p.pnlSearch1->isVisibleTo(&p));
            p.cmbItem1->setCurrentIndex(1);
            p.chkSearch1->setChecked(true);
            p.chkAutoHide1->setChecked(true);
            delete frm;
        }
        QCOMPARE(KeyValue2->GetInt(5), 1);
        TSlInvBillFrm* frm = Open(0);
        TSlInvPickerFrm& p = *frm->Picker();
        QCOMPARE(p.cmbItem1->currentIndex(), 1);
        QVERIFY(p.chkSearch1->isChecked());
        QVERIFY(p.pnlSearch1->isVisibleTo(&p));
        QVERIFY(p.chkAutoHide1->isChecked());

        frm->NewAction1->trigger();
        frm->lkpClient1->SelectClient(1);
        frm->DetailsAddAction1->trigger();
        QVERIFY(p.isVisible());
        p.edtValue1->setText(QStringLiteral("螺母")); // the name column
        QCOMPARE(p.Rows()->RecordCount(), 2);
        p.Rows()->First();
        QVERIFY(p.FindNext());
        QCOMPARE(p.Rows()->dlIdFld->AsInteger(), sale.Lines[1].dlId);
        p.PickClick();
        QVERIFY(!p.isVisible());
        QCOMPARE(InvoiceLines(*frm), QList<int>{sale.Lines[1].dlId});
        // the 其它 button opens the delivery grid's menu
        QCOMPARE(p.btnOther1->menu(), static_cast<QMenu*>(p.grdSale1->PopupMenuQz()));
    }

    // As a user: an invoice made in the window from the client's delivery lines and saved;
    // the sales details then show its number and date on exactly those lines.
    void invoiceFromDeliveryLinesShowsInSalesDetails() {
        const RSale first = w->SavedSale({{1, 2, 5}, {2, 1, 3}});
        const RSale second = w->SavedSale({{1, 4, 2.5}});
        TPromptGuard prompt;
        TSlInvBillFrm* frm = NewForClient(1);
        QVERIFY(frm);
        frm->btnAddLine1->click();
        TSlInvPickerFrm& p = *frm->Picker();
        QVERIFY(PickLine(p, first.Lines[0].dlId));
        QVERIFY(PickLine(p, second.Lines[0].dlId));
        frm->edtInvCode1->setText(QStringLiteral("3300"));
        FillHead(*frm, QStringLiteral("No.123"), QVariant(QDate(2026, 3, 8)), false);
        frm->SaveAction1->trigger();
        QCOMPARE(frm->EditState(), esBrowse);
        QVERIFY(prompt->Entries().isEmpty());

        TSaleDetails details;
        TSaleWhere where;
        where.ClientIdFld->SetValue(1);
        details.Search(where);
        QMap<int, QString> seen;
        for (details.First(); !details.Eof(); details.Next()) {
            seen[details.dlIdFld->AsInteger()] =
                details.InvNoFld->AsString() + QLatin1Char('/') +
                (details.InvDateFld->IsNull()
                     ? QString()
                     : details.InvDateFld->AsDateTime().date().toString(Qt::ISODate));
        }
        const QString invoiced = QStringLiteral("No.123/2026-03-08");
        QCOMPARE(seen.value(first.Lines[0].dlId), invoiced);
        QCOMPARE(seen.value(second.Lines[0].dlId), invoiced);
        QCOMPARE(seen.value(first.Lines[1].dlId), QStringLiteral("/"));
        QCOMPARE(seen.size(), 3);
    }
};

QZ_REGISTER_TEST(InvoiceWindowTest)
#include "InvoiceWindowTest.moc"
