/*
 * Declares the outlay report window, which keeps one outlay set, reachable through Outlays, whose
 * Where serves as its Criteria.
 */
#pragma once
#include "sales/ui/ReportsFrmOf.h"

class TOutlaySet;

// 费用查询表: the outlay list with its criteria.
class TOutlayRepFrm : public TReportsFrmOf<TOutlayRepFrm> {
    Q_OBJECT
public:
    explicit TOutlayRepFrm(QWidget* parent = nullptr);

    TOutlaySet* Outlays() const { return m_outlays; }

protected:
    TCustomWhere* Criteria() const override;

private:
    TOutlaySet* m_outlays;
};
