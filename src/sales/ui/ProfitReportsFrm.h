#pragma once
#include "sales/SaleSet.h"
#include "sales/ui/ReportsFrmOf.h"

class QButtonGroup;
class QChartView;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPieSeries;
class TSumBy;

// 销售利润汇总表: the profit summaries by salesman, department, client, goods and category,
// with a pie chart of the chosen analysis field.
class TProfitReportsFrm : public TWhereReportsFrm<TProfitReportsFrm, TSaleWhere> {
    Q_OBJECT
public:
    explicit TProfitReportsFrm(QWidget* parent = nullptr);

    QCheckBox* chkChart1; // "图表式"
    QGroupBox* rgField1;  // "分析字段"
    QWidget* pnlChart1;
    QChartView* chtMain1;
    QLabel* lblChartNote1; // rows left out of the pie

    TSumBy* Sum() const { return m_sum; }
    QPieSeries* Series() const { return m_series; }
    // The analysis field's position (0..5) and choosing it.
    int FieldIndex() const;
    void SetFieldIndex(int index);
    // Rebuilds the pie from the result and the analysis field.
    void BuildChart();

private:
    void ChooseObject(int index);
    void FillFields();
    TSumBy* m_sum = nullptr;
    QPieSeries* m_series = nullptr;
    QButtonGroup* m_fields;
    QList<QWidget*> m_goodsCriteria;
};
