#pragma once
#include "sales/SaleSet.h"
#include "sales/ui/ReportsFrmOf.h"

class TSaleDetails;
class TSaleGathering;
class TSaleSet;

// 销售发货报表: delivery details (with invoice generation and look-up), the delivery list and
// the per-bill gathering of what receipts paid.
class TSaleReportsFrm : public TWhereReportsFrm<TSaleReportsFrm, TSaleWhere> {
    Q_OBJECT
public:
    explicit TSaleReportsFrm(QWidget* parent = nullptr);
    // The deliveries of one order line: the details kind, the order-line criterion, searched.
    static TSaleReportsFrm* OpenForOrderLine(QWidget* owner, int ordlId);

    TSaleDetails* Details() const { return m_details; }
    TSaleSet* Bills() const { return m_bills; }
    TSaleGathering* Gathering() const { return m_gathering; }

    // "生成发票单" and "查看发票信息" of the details kind.
    void MakeInvoiceClick();
    void ShowInvoiceClick();

    void ResetClick() override;

protected:
    void FillCriteria() override;

private:
    TSaleDetails* m_details = nullptr;
    TSaleSet* m_bills = nullptr;
    TSaleGathering* m_gathering = nullptr;
    int m_ordlId = 0;
};
