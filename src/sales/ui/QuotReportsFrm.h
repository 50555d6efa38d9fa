#pragma once
#include "reports/ui/ReportsFrm.h"

class TQuotDetails;
class TQuotSet;
class TQuotWhere;

// 报价查询表: quotation lines and the quotation list.
class TQuotReportsFrm : public TReportsFrm {
    Q_OBJECT
public:
    explicit TQuotReportsFrm(QWidget* parent = nullptr);
    static TQuotReportsFrm* Open(QWidget* owner = nullptr);

    TQuotWhere* Where() const { return m_where; }

protected:
    TCustomWhere* Criteria() const override;

private:
    TQuotWhere* m_where;
    TQuotDetails* m_details = nullptr;
    TQuotSet* m_quots = nullptr;
};
