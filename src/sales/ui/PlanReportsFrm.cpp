/*
 * Builds the plan report window: the constructor registers the date, department, goods, batch and
 * delivery-date criteria, hides the "more" toggle and adds one report kind, then selects that kind
 * and resets the criteria.
 */
#include "sales/ui/PlanReportsFrm.h"

#include "grid/ui/qzDBGrids.h"
#include "sales/PlanWhere.h"
#include "sales/SalesOptions.h"

#include <QCheckBox>

TPlanReportsFrm::TPlanReportsFrm(QWidget* parent)
    : TWhereReportsFrm(parent, QStringLiteral("PlanReportsFrm"), QStringLiteral("销售计划报表"),
                       QStringLiteral("请选择一个报表"), QStringLiteral("plandetail")) {
    AddDate("dtpBegin1", QStringLiteral("起始日期"), QStringLiteral("BeginDate"));
    AddCombo("cbxHouse1", QStringLiteral("部门"), TList::Houses, QStringLiteral("HouseId"));
    AddPicked("edtWarecata1", QStringLiteral("货品类别"), TPick::WareCata,
              QStringLiteral("WarecataCode"));
    AddText("edtWareCode1", QStringLiteral("货号"), QStringLiteral("WareCode"));
    AddText("edtLookId1", QStringLiteral("助查码"), QStringLiteral("WareLookId"));
    AddText("edtWareName1", SalesOptions().WareNameCaption, QStringLiteral("WareName"));
    AddText("edtBatchNo1", QStringLiteral("批号"), QStringLiteral("BatchNo"));
    AddDate("dtpTimeLimit1", QStringLiteral("交货期"), QStringLiteral("TimeLimit"));
    chkMore1->setVisible(false);
    // The first lambda detaches the grid from any data set, and the second, empty lambda is the
    // kind's query, so "查找" never fetches rows.
    AddKind(
        QStringLiteral("计划执行汇总表"), [this] { grdMain1->SetDataSet(nullptr); }, [] {});
    ChooseKind(0);
    ResetClick();
}
