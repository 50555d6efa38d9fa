/*
 * Declares the quotation report window, which holds its two result sets, each null until first
 * used.
 */
#pragma once
#include "sales/QuotSet.h"
#include "sales/ui/ReportsFrmOf.h"

class TQuotDetails;
class TQuotSet;

// 报价查询表: quotation lines and the quotation list.
class TQuotReportsFrm : public TWhereReportsFrm<TQuotReportsFrm, TQuotWhere> {
    Q_OBJECT
public:
    explicit TQuotReportsFrm(QWidget* parent = nullptr);

private:
    TQuotDetails* m_details = nullptr;
    TQuotSet* m_quots = nullptr;
};
