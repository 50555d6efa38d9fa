#pragma once
#include "sales/ui/ReportsFrmOf.h"

class TShldinFundSet;

// 应收款汇总: every client's receivables before, in and up to the end of a period.
class TShldinSetFrm : public TReportsFrmOf<TShldinSetFrm> {
    Q_OBJECT
public:
    explicit TShldinSetFrm(QWidget* parent = nullptr);

    TShldinFundSet* Funds() const { return m_funds; }
    // "查阅明细": the statement of the row's client for the same period.
    void ShowBookClick();
    // "重置": the client text and the department only (the period always stays).
    void ResetClick() override;

protected:
    TCustomWhere* Criteria() const override;

private:
    QList<TField*> AmountFields() const;
    TShldinFundSet* m_funds;
};
