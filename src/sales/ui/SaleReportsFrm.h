#pragma once
#include "reports/ui/ReportsFrm.h"

class TSaleDetails;
class TSaleGathering;
class TSaleSet;
class TSaleWhere;

// 销售发货报表: delivery details (with invoice generation and look-up), the delivery list and
// the per-bill gathering of what receipts paid.
class TSaleReportsFrm : public TReportsFrm {
    Q_OBJECT
public:
    explicit TSaleReportsFrm(QWidget* parent = nullptr);
    static TSaleReportsFrm* Open(QWidget* owner = nullptr);
    // The deliveries of one order line: the details kind, the order-line criterion, searched.
    static TSaleReportsFrm* OpenForOrderLine(QWidget* owner, int ordlId);

    TSaleWhere* Where() const { return m_where; }
    TSaleDetails* Details() const { return m_details; }
    TSaleSet* Bills() const { return m_bills; }
    TSaleGathering* Gathering() const { return m_gathering; }

    // "生成发票单" and "查看发票信息" of the details kind.
    void MakeInvoiceClick();
    void ShowInvoiceClick();

    void ResetClick() override;

protected:
    TCustomWhere* Criteria() const override;
    void FillCriteria() override;

private:
    TSaleWhere* m_where;
    TSaleDetails* m_details = nullptr;
    TSaleSet* m_bills = nullptr;
    TSaleGathering* m_gathering = nullptr;
    int m_ordlId = 0;
};
