/*
 * Offers two quotation reports over shared criteria: quotation lines and the quotation list.
 * Choosing a kind creates that kind's set the first time and keeps it afterwards, rebinds the grid
 * with its own layout and totalled fields, and adds print and open-bill entries. Double-clicking a
 * row opens the same bill as "调出单据". The constructor then selects the detail report and resets the
 * criteria.
 */
#include "sales/ui/QuotReportsFrm.h"

#include "sales/QuotDetails.h"
#include "sales/QuotSet.h"
#include "sales/SalesOptions.h"

TQuotReportsFrm::TQuotReportsFrm(QWidget* parent)
    : TWhereReportsFrm(parent, QStringLiteral("QuotReportsFrm"), QStringLiteral("报价查询表"),
                       QStringLiteral("请选择一个报表"), QStringLiteral("quotdetail")) {
    AddPeriod();
    AddText("edtBillCode1", QStringLiteral("单号"), QStringLiteral("BillCode"));
    AddCombo("cbxHouse1", QStringLiteral("部门"), TList::Houses, QStringLiteral("HouseId"));
    AddCombo("cbxSaleman1", QStringLiteral("销售员"), TList::Employees,
             QStringLiteral("SalemanId"));
    AddPicked("edtClient1", QStringLiteral("客户"), TPick::Client, QStringLiteral("ClientId"));
    AddText("edtLookId1", QStringLiteral("助查码"), QStringLiteral("WareLookIdX"));
    AddPicked("edtWare1", QStringLiteral("货物"), TPick::Ware, QStringLiteral("WareId"));
    AddText("edtWareCode1", QStringLiteral("货号"), QStringLiteral("WareCodeX"), true);
    AddText("edtWareName1", SalesOptions().WareNameCaption, QStringLiteral("WareNameX"), true);
    AddPicked("edtWarecata1", QStringLiteral("货品类别"), TPick::WareCata,
              QStringLiteral("WarecataCode"), true);
    AddText("edtNote1", QStringLiteral("备注"), QStringLiteral("Note"), true);

    AddKind(
        QStringLiteral("报价明细表"),
        [this] {
            // Made once, parented to the window, and reused each time the kind is chosen again.
            if (!m_details) {
                m_details = new TQuotDetails(nullptr, this);
            }
            BindGrid(m_details, 284, {m_details->QtyFld, m_details->FundFld});
            AddKindEntry(QStringLiteral("打印"), [this] { PrintResult(Where(), 62); });
            AddKindEntry(QStringLiteral("调出单据"),
                         [this] { OpenBillOfRow(5, m_details->BillIdFld); });
            // The detail rows open their bill through BillIdFld, while the list below uses IdFld,
            // the quotation's own id.
            OnDblClick = [this] { OpenBillOfRow(5, m_details->BillIdFld); };
        },
        [this] { m_details->Search(Where()); });
    AddKind(
        QStringLiteral("报价列表"),
        [this] {
            if (!m_quots) {
                m_quots = new TQuotSet(nullptr, this);
            }
            BindGrid(m_quots, 285, {m_quots->TotalFundFld});
            AddKindEntry(QStringLiteral("打印"), [this] { PrintResult(Where(), 63); });
            AddKindEntry(QStringLiteral("调出单据"), [this] { OpenBillOfRow(5, m_quots->IdFld); });
            OnDblClick = [this] { OpenBillOfRow(5, m_quots->IdFld); };
        },
        [this] { m_quots->Search(*Where()); });
    ChooseKind(0);
    ResetClick();
}
