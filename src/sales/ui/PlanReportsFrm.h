#pragma once
#include "reports/ui/ReportsFrm.h"

class TPlanWhere;

// 销售计划报表: the plan execution summary has no query of its own; "查找" only takes the
// criteria and the grid stays empty.
class TPlanReportsFrm : public TReportsFrm {
    Q_OBJECT
public:
    explicit TPlanReportsFrm(QWidget* parent = nullptr);
    static TPlanReportsFrm* Open(QWidget* owner = nullptr);

    TPlanWhere* Where() const { return m_where; }

protected:
    TCustomWhere* Criteria() const override;

private:
    TPlanWhere* m_where;
};
