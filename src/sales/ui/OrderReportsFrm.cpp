/*
 * Two filter-driven report windows. TOrderReportsFrm registers its filter fields and then two
 * kinds. 订单执行明细表 runs over a TOrderProgress created on first use, and 订单列表 runs over a TOrderSet.
 * For each kind the first lambda binds the grid and the popup entries when the kind is chosen, and
 * the second runs the search with Where(). A cell-draw hook colours the progress grid's quantity
 * and flag cells by residual quantity and termination. TOrderSumReportFrm follows the same pattern
 * with one kind over TOrderWareSums and can open the detail report for the goods of a row.
 */
#include "sales/ui/OrderReportsFrm.h"

#include "admin/Operator.h"
#include "core/Prompt.h"
#include "grid/ui/qzCtrls.h"
#include "grid/ui/qzDBGrids.h"
#include "master/ui/Factory.h"
#include "master/ui/LookupCtrls.h"
#include "sales/OrderProgress.h"
#include "sales/OrderSet.h"
#include "sales/OrderWareSums.h"
#include "sales/SalesOptions.h"

#include <QApplication>
#include <QCheckBox>

TOrderReportsFrm::TOrderReportsFrm(QWidget* parent)
    : TWhereReportsFrm(parent, QStringLiteral("OrderReportsFrm"), QStringLiteral("销售订单报表"),
                       QStringLiteral("请选择一个报表"), QStringLiteral("orderdetail")) {
    AddPeriod();
    AddParties();
    AddPicked("edtWare1", QStringLiteral("货物"), TPick::Ware, QStringLiteral("WareId"));
    AddText("edtBillCode1", QStringLiteral("单号"), QStringLiteral("BillCode"));
    // Kept as a member so that only the detail kind shows the unfinished check.
    m_unfinished =
        AddCheck("chkUnFinished1", QStringLiteral("未完成"), QStringLiteral("UnFinished"));
    AddPicked("edtWarecata1", QStringLiteral("货品类别"), TPick::WareCata,
              QStringLiteral("WarecataCode"), true);
    AddText("edtWareCode1", QStringLiteral("货号"), QStringLiteral("WareCodeX"), true);
    AddText("edtWareName1", SalesOptions().WareNameCaption, QStringLiteral("WareNameX"), true);
    AddText("edtLookId1", QStringLiteral("助查码"), QStringLiteral("WareLookIdX"), true);
    AddDate("dtpTimeLimit1", QStringLiteral("交货期"), QStringLiteral("TimeLimit"), true);
    AddCombo("cbxType1", QStringLiteral("订单类型"), TList::OrderTypes, QStringLiteral("TypeId"),
             true);

    // the order line, its goods and how far it is delivered first; the bill's other head
    // fields after them
    SetReadyLayout(257,
                   {"Code", "BizDate", "ClientName", "WareCode", "WareName", "WarePartNo",
                    "UnitName", "OrderQty", "CompleteQty", "ResidualQty", "ComFlag", "Price",
                    "Discount", "Fund", "LastSendDate", "TimeLimit", "SalemanName"},
                   {"Id"});
    AddKind(
        QStringLiteral("订单执行明细表"),
        [this] {
            // The progress set is built once, parented to this window, and reused each time the
            // kind is chosen again.
            if (!m_progress) {
                m_progress = new TOrderProgress(nullptr, this);
                m_progress->OnProgress = [this](int c, int p) { TTblFrm::Progress(c, p); };
            }
            // The check is shown here and hidden again by 订单列表.
            m_unfinished->setVisible(true);
            BindGrid(m_progress, 257,
                     {m_progress->OrderQtyFld, m_progress->CompleteQtyFld,
                      m_progress->ResidualQtyFld, m_progress->FundFld},
                     true);
            AddKindEntry(QStringLiteral("打印"), [this] { PrintResult(Where(), 51); });
            AddKindEntry(QStringLiteral("调出单据"),
                         [this] { OpenBillOfRow(0, m_progress->BillIdFld); });
            AddKindEntry(QStringLiteral("查看发货记录"), [this] {
                // Only with a result and a current row; the deliveries are those of that row's
                // OrderdlId.
                if (CheckResult() && !m_progress->IsEmpty()) {
                    TFactory::OpenOrderLineDeliveries(this, m_progress->OrderdlIdFld->AsInteger());
                }
            });
            AddKindSeparator();
            AddKindEntry(QStringLiteral("订单中止/取消"), [this] { TerminateClick(); });
            // In this kind a double click pops up the kind's menu at the mouse, while in 订单列表 it
            // opens the bill at once.
            OnDblClick = [this] { PopupAtMouse(); };
        },
        [this] { m_progress->Calculate(*Where()); });
    AddKind(
        QStringLiteral("订单列表"),
        [this] {
            if (!m_orders) {
                m_orders = new TOrderSet(nullptr, this);
            }
            m_unfinished->setVisible(false);
            BindGrid(m_orders, 256, {m_orders->TotalFundFld});
            AddKindEntry(QStringLiteral("打印"), [this] { PrintResult(Where(), 53); });
            AddKindEntry(QStringLiteral("调出单据"), [this] { OpenBillOfRow(0, m_orders->IdFld); });
            OnDblClick = [this] { OpenBillOfRow(0, m_orders->IdFld); };
        },
        [this] { m_orders->Search(*Where()); });

    // order quantity, delivered quantity and the flag show how far the line is
    grdMain1->OnDrawFieldCell = [this](const QRect&, int row, int, TGridDrawState state,
                                       TField* field, TCellStyle& style) {
        TOrderProgress* p = m_progress;
        // The hook only changes cells while the grid shows the progress set, and only for these
        // three fields. Every other cell keeps its default style.
        if (!p || grdMain1->DataSet() != p ||
            (field != p->OrderQtyFld && field != p->CompleteQtyFld && field != p->ComFlagFld)) {
            return;
        }
        // gdFocused is the grid's focus, not the cell's: only a highlighted (selected) cell
        // keeps its white text, every other cell takes the colour of its line
        if ((state & gdSelected) && (state & gdFocused)) {
            style.Foreground = Qt::white;
            return;
        }
        // Values are read by row with ValueAt rather than from the current record, because the
        // grid draws every visible row and not just the focused one.
        const double residual = p->ValueAt(row, p->ResidualQtyFld->Index()).toDouble();
        const bool terminated = !p->ValueAt(row, p->ComIdFld->Index()).isNull();
        // Residual 0 is navy and below 0 is blue. Above 0 it is red when the line has a ComId,
        // that is when it is terminated, and keeps the default colour otherwise.
        if (residual == 0) {
            style.Foreground = QColor(0, 0, 128);
        } else if (residual < 0) {
            style.Foreground = Qt::blue;
        } else if (terminated) {
            style.Foreground = Qt::red;
        }
    };
    // The window opens on the detail kind with its filters reset.
    ChooseKind(0);
    ResetClick();
}

TOrderReportsFrm* TOrderReportsFrm::OpenFor(QWidget* owner, int wareId, const QString& wareText,
                                            const RClient& client, const QVariant& beginDate,
                                            const QVariant& endDate) {
    TOrderReportsFrm* w = Open(owner);
    // OpenFor always shows the detail kind, whatever kind the window had before.
    w->ChooseKind(0);
    RWare ware;
    ware.Id = wareId;
    ware.Name = wareText;
    auto* edtWare = w->findChild<TEdit*>(QStringLiteral("edtWare1"));
    edtWare->SetWare(ware);
    // The given text is set after SetWare, so the edit shows wareText as it was passed.
    edtWare->setText(wareText);
    auto* edtClient = w->findChild<TEdit*>(QStringLiteral("edtClient1"));
    // A client Id of 0 or less leaves the client field as it was.
    if (client.Id > 0) {
        edtClient->ShowClient(client);
    }
    w->findChild<TqzDateTimePicker*>(QStringLiteral("dtpBegin1"))->SetAsDate(beginDate);
    w->findChild<TqzDateTimePicker*>(QStringLiteral("dtpEnd1"))->SetAsDate(endDate);
    // The search runs at once with the filled-in filters.
    w->FindClick();
    return w;
}

void TOrderReportsFrm::TerminateClick() {
    // The right is checked before anything else.
    RequireRight(71);
    if (!CheckResult() || m_progress->IsEmpty()) {
        return;
    }
    QList<TBookmark> marks = grdMain1->SelectedRows();
    if (marks.isEmpty()) {
        marks << m_progress->GetBookmark();
    }
    // The current record is noted so that the cursor goes back to it after walking the marks. A
    // bookmark that cannot be reached counts as failed, the same as a toggle that fails: with 3
    // rows selected and one refused, the message says 1.
    const TBookmark keep = m_progress->GetBookmark();
    int failed = 0;
    for (const TBookmark b : marks) {
        if (!m_progress->GotoBookmark(b) || !m_progress->ToggleTerminate()) {
            ++failed;
        }
    }
    m_progress->GotoBookmark(keep);
    // The viewport is repainted so the cell colours follow the new termination state.
    grdMain1->viewport()->update();
    if (failed > 0) {
        Prompt().Message(TPromptKind::Warning,
                         QStringLiteral("\r\n至少有 %1 条记录没有操作正确, 请检查").arg(failed));
    }
}

// ---------------------------------------------------------------- order summary

TOrderSumReportFrm::TOrderSumReportFrm(QWidget* parent)
    : TWhereReportsFrm(parent, QStringLiteral("OrderSumReportFrm"), QStringLiteral("采购订单报表"),
                       QStringLiteral("订单执行汇总表"), QStringLiteral("ordersum")) {
    AddPeriod();
    AddParties();
    AddPicked("edtWarecata1", QStringLiteral("货品类别"), TPick::WareCata,
              QStringLiteral("WarecataCode"));
    AddCheck("chkUnFinished1", QStringLiteral("未完成"), QStringLiteral("UnFinished"));
    // chkMore1 is hidden; no filter here is added with the trailing true flag.
    chkMore1->setVisible(false);

    AddKind(
        QStringLiteral("订单执行汇总表"),
        [this] {
            if (!m_sums) {
                m_sums = new TOrderWareSums(nullptr, this);
                // This progress callback also carries a hint text, passed on to ProgressHint.
                m_sums->OnProgress2 = [this](int c, int p, const QString& hint) {
                    ProgressHint(c, p, hint);
                };
            }
            TOrderWareSums* s = m_sums;
            BindGrid(s, 258, {s->OrderQtyFld, s->SaleQtyFld, s->OrderFundFld, s->SaleFundFld});
            AddKindEntry(QStringLiteral("打印"), [this] { PrintResult(Where(), 52); });
            AddKindEntry(QStringLiteral("查看订单记录"), [this] { ShowOrdersClick(); });
            OnDblClick = [this] { PopupAtMouse(); };
        },
        [this] { m_sums->Calculate(*Where()); });
    ChooseKind(0);
    ResetClick();
}

void TOrderSumReportFrm::ShowOrdersClick() {
    if (!CheckResult() || m_sums->IsEmpty()) {
        return;
    }
    RClient client;
    // The client's name is taken from the edit's text, and only when a client is chosen.
    findChild<TEdit*>(QStringLiteral("edtClient1"))->GetClient(client);
    if (client.Id > 0) {
        client.Name = findChild<TEdit*>(QStringLiteral("edtClient1"))->text();
    }
    // The detail report is opened from this window's parent, for the row's goods and the begin and
    // end dates of the current filters.
    TOrderReportsFrm::OpenFor(parentWidget(), m_sums->WareIdFld->AsInteger(),
                              m_sums->WareNameFld->AsString(), client,
                              Where()->BeginDateFld->Value(), Where()->EndDateFld->Value());
}
