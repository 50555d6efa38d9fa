#pragma once
#include "reports/ui/ReportsFrm.h"

class TOutlaySet;

// 费用查询表: the outlay list with its criteria.
class TOutlayRepFrm : public TReportsFrm {
    Q_OBJECT
public:
    explicit TOutlayRepFrm(QWidget* parent = nullptr);
    static TOutlayRepFrm* Open(QWidget* owner = nullptr);

    TOutlaySet* Outlays() const { return m_outlays; }

protected:
    TCustomWhere* Criteria() const override;

private:
    TOutlaySet* m_outlays;
};
