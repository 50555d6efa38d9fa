/*
 * Sales delivery report window on top of TWhereReportsFrm. The constructor declares criteria
 * controls, each tied to a where field, and then three report kinds. Each kind has a setup lambda
 * that creates its data set on first use, binds the grid and adds menu entries and a double-click
 * action, and a run lambda that searches or calculates with the current criteria. A hidden
 * order-line criterion, m_ordlId, is added in FillCriteria and cleared by ResetClick. From the
 * details kind, selected rows can be drafted into a sales invoice bill.
 */
#include "sales/ui/SaleReportsFrm.h"

#include "core/Common.h"
#include "core/Prompt.h"
#include "finance/InvoiceDraft.h"
#include "finance/SlInvBill.h"
#include "grid/ui/qzDBGrids.h"
#include "master/ui/Factory.h"
#include "sales/SaleDetails.h"
#include "sales/SaleGathering.h"
#include "sales/SaleSet.h"
#include "sales/SalesOptions.h"

TSaleReportsFrm::TSaleReportsFrm(QWidget* parent)
    : TWhereReportsFrm(parent, QStringLiteral("SaleReportsFrm"), QStringLiteral("销售发货报表"),
                       QStringLiteral("请选择一个报表"), QStringLiteral("saledetail")) {
    AddPeriod();
    AddParties();
    AddPicked("edtWare1", QStringLiteral("货物"), TPick::Ware, QStringLiteral("WareId"));
    AddText("edtOrdCode1", QStringLiteral("订单号"), QStringLiteral("OrdCode"));
    AddCombo("cbxInvIf1", QStringLiteral("开票"), TList::InvoiceStates, QStringLiteral("InvIf"));
    AddPicked("edtWarecata1", QStringLiteral("货品类别"), TPick::WareCata,
              QStringLiteral("WarecataCode"), true);
    AddText("edtLookId1", QStringLiteral("助查码"), QStringLiteral("WareLookIdX"), true);
    AddText("edtWareName1", SalesOptions().WareNameCaption, QStringLiteral("WareNameX"), true);
    AddText("edtWareCode1", QStringLiteral("货号"), QStringLiteral("WareCodeX"), true);
    AddCombo("cbxType1", QStringLiteral("类型"), TList::SaleTypes, QStringLiteral("TypeId"), true);

    AddKind(
        QStringLiteral("销售明细表"),
        [this] {
            // Created once and reused whenever this kind is chosen again.
            if (!m_details) {
                m_details = new TSaleDetails(nullptr, this);
            }
            BindGrid(m_details, 215, {m_details->QtyFld, m_details->FundFld}, true);
            AddKindEntry(QStringLiteral("打印"), [this] { PrintResult(Where(), 7); });
            AddKindEntry(QStringLiteral("调出单据"),
                         [this] { OpenBillOfRow(1, m_details->BillIdFld); });
            AddKindSeparator();
            AddKindEntry(QStringLiteral("生成发票单"), [this] { MakeInvoiceClick(); });
            AddKindEntry(QStringLiteral("查看发票信息"), [this] { ShowInvoiceClick(); });
            // A double click does the same as the entry for opening the bill.
            OnDblClick = [this] { OpenBillOfRow(1, m_details->BillIdFld); };
        },
        [this] { m_details->Search(*Where()); });
    AddKind(
        QStringLiteral("单据列表"),
        [this] {
            if (!m_bills) {
                m_bills = new TSaleSet(nullptr, this);
            }
            BindGrid(m_bills, 244, {m_bills->TotalFundFld});
            AddKindEntry(QStringLiteral("打印"), [this] { PrintResult(Where(), 41); });
            AddKindEntry(QStringLiteral("调出单据"), [this] { OpenBillOfRow(1, m_bills->IdFld); });
            OnDblClick = [this] { OpenBillOfRow(1, m_bills->IdFld); };
        },
        [this] { m_bills->Search(*Where()); });
    AddKind(
        QStringLiteral("收款汇总表"),
        [this] {
            if (!m_gathering) {
                m_gathering = new TSaleGathering(nullptr, this);
            }
            TSaleGathering* g = m_gathering;
            BindGrid(g, 252,
                     {g->TotalFundFld, g->PaymentFundFld, g->DiscountFundFld, g->BalanceFundFld});
            AddKindEntry(QStringLiteral("打印"), [this] { PrintResult(Where(), 47); });
            AddKindEntry(QStringLiteral("调出单据"),
                         [this] { OpenBillOfRow(1, m_gathering->BillIdFld); });
            OnDblClick = [this] { OpenBillOfRow(1, m_gathering->BillIdFld); };
        },
        [this] { m_gathering->Calculate(*Where()); });
    // The window starts on the details kind with the criteria reset, which also clears m_ordlId.
    ChooseKind(0);
    ResetClick();
}

TSaleReportsFrm* TSaleReportsFrm::OpenForOrderLine(QWidget* owner, int ordlId) {
    TSaleReportsFrm* w = Open(owner);
    // m_ordlId is set after ChooseKind and before FindClick, so FillCriteria adds it to this
    // search.
    w->ChooseKind(0);
    w->m_ordlId = ordlId;
    w->FindClick();
    return w;
}

void TSaleReportsFrm::FillCriteria() {
    TReportsFrm::FillCriteria();
    // The order line is added after the base has filled the criteria from the controls.
    SetKey(Where()->OrdlIdFld, m_ordlId);
}

void TSaleReportsFrm::ResetClick() {
    TReportsFrm::ResetClick();
    // Clearing the order line means later searches are no longer limited to it.
    m_ordlId = 0;
}

void TSaleReportsFrm::MakeInvoiceClick() {
    QList<int> rows;
    // Collects the indexes of the grid rows selected in the details list; if the list is inactive,
    // none are collected. This is reached only from the details kind's entry, which exists once
    // m_details has been created.
    for (int r = 0; m_details->Active() && r < m_details->RecordCount(); ++r) {
        if (grdMain1->RowSelected(r)) {
            rows << r;
        }
    }
    if (rows.isEmpty()) {
        Prompt().Message(TPromptKind::Information,
                         QStringLiteral("\r\n发现您没有选择任何记录, 请选择相关记录再操作.\t"));
        return;
    }
    // Choosing cancel on the single-row prompt stops here so more rows can be selected.
    if (rows.size() == 1 &&
        !Prompt().OkCancel(
            TPromptKind::Confirmation,
            QStringLiteral("\r\n发现您只选择了一条记录, 系统支持多条记录合并生成发票单\t"
                           "\r\n\r\n确定,这张发票只有一条货物记录\r\n取消,选择更多的"
                           "记录,提示您按住Ctrl键再单击记录\r\n"))) {
        return;
    }
    const TInvoiceDraft draft = DraftInvoice(*m_details, rows);
    // Rows for two clients, or rows already invoiced or needing no invoice, stop the draft with a
    // warning. Only Ready continues.
    switch (draft.Outcome) {
    case TInvoiceDraft::TwoClients:
        Prompt().Message(TPromptKind::Warning,
                         QStringLiteral("\r\n发现您选择的记录不是同一个供货商, 请重新选择\t"));
        return;
    case TInvoiceDraft::AllInvoiced:
        Prompt().Message(
            TPromptKind::Warning,
            QStringLiteral("\r\n发现全部的%1条记录均已生成或不需要生成发票, 请重新选择\t")
                .arg(draft.Skipped));
        return;
    case TInvoiceDraft::Ready:
        break;
    }
    // Skipped rows are reported but do not stop a Ready draft.
    if (draft.Skipped > 0) {
        Prompt().Message(
            TPromptKind::Warning,
            QStringLiteral("\r\n发现有 %1 条记录已经或不需要生成发票, 我们已将其消除\t")
                .arg(draft.Skipped));
    }
    RSlInv bill;
    // The invoice bill opens only when the draft lines could be converted.
    if (TSlInvBill().FromSaleDetails(draft.Lines, bill)) {
        TFactory::OpenSlInvBillFor(this, bill);
    }
}

void TSaleReportsFrm::ShowInvoiceClick() {
    // Needs an active, non-empty list whose current row has an invoice Id of at least 1; otherwise
    // it warns and returns.
    if (!m_details || !m_details->Active() || m_details->IsEmpty() ||
        m_details->InvIdFld->AsInteger() < 1) {
        Prompt().Message(TPromptKind::Warning,
                         QStringLiteral("\r\n对不起,没有发票信息可供查询.\t"));
        return;
    }
    TFactory::OpenBill(6, this, m_details->InvIdFld->AsInteger());
}
