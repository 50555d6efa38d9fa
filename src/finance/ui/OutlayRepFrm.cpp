/*
 * Builds the outlay query window on the shared report form. Each criterion control is tied to a
 * field name of the outlay set's criteria, and the single report kind binds the grid to that set.
 * Choosing the kind installs the grid binding, the print and open-bill entries and the
 * double-click action, and running the kind calls Search on the set. Criteria hands the set's
 * Where to the base form, so the controls and the search share one criteria object.
 */
#include "finance/ui/OutlayRepFrm.h"

#include "finance/OutlaySet.h"

#include <QCheckBox>

TOutlayRepFrm::TOutlayRepFrm(QWidget* parent)
    : TReportsFrmOf(parent, QStringLiteral("OutlayRepFrm"), QStringLiteral("费用查询表"),
                    QStringLiteral("费用查询表"), QStringLiteral("outlayfind")),
      m_outlays(new TOutlaySet(nullptr, this)) {
    AddDate("dtpBegin1", QStringLiteral("时间段"), QStringLiteral("BizDate1"));
    AddDate("dtpEnd1", QStringLiteral("至"), QStringLiteral("BizDate2"));
    AddCombo("cbxSign1", QStringLiteral("方向"), TList::Signs, QStringLiteral("SignId"));
    AddCombo("cbxItem1", QStringLiteral("费用项目"), TList::Items, QStringLiteral("ItemId"));
    AddPicked("edtClient1", QStringLiteral("相关客户"), TPick::Client, QStringLiteral("ClientId"));
    AddCombo("cbxHouse1", QStringLiteral("相关部门"), TList::Houses, QStringLiteral("DeptId"));
    AddCombo("cbxHandman1", QStringLiteral("经手人"), TList::Employees,
             QStringLiteral("HandmanId"));
    AddCombo("cbxSaleman1", QStringLiteral("相关业务员"), TList::Employees,
             QStringLiteral("SalemanId"));
    AddCombo("cbxBank1", QStringLiteral("帐户"), TList::Banks, QStringLiteral("BankId"));
    // The 更多 toggle is hidden; this report has no extra criteria for it to show.
    chkMore1->setVisible(false);
    AddKind(
        QStringLiteral("费用查询表"),
        [this] {
            BindGrid(m_outlays, 297, {m_outlays->FundFld});
            AddKindEntry(QStringLiteral("打印..."), [this] { PrintResult(m_outlays->Where, 67); });
            AddKindEntry(QStringLiteral("调出单据"),
                         [this] { OpenBillOfRow(7, m_outlays->IdFld); });
            // The double click does the same as the 调出单据 entry, so both reach the bill by the
            // row's IdFld.
            OnDblClick = [this] { OpenBillOfRow(7, m_outlays->IdFld); };
        },
        [this] { m_outlays->Search(); });
    // The kind must be registered before it is chosen; it is the only one, at index 0.
    ChooseKind(0);
    ResetClick();
}

TCustomWhere* TOutlayRepFrm::Criteria() const {
    return m_outlays->Where;
}
