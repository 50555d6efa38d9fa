#pragma once
#include "sales/PlanWhere.h"
#include "sales/ui/ReportsFrmOf.h"

// 销售计划报表: the plan execution summary has no query of its own; "查找" only takes the
// criteria and the grid stays empty.
class TPlanReportsFrm : public TWhereReportsFrm<TPlanReportsFrm, TPlanWhere> {
    Q_OBJECT
public:
    explicit TPlanReportsFrm(QWidget* parent = nullptr);
};
