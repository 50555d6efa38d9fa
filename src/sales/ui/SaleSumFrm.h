#pragma once
#include "sales/ui/ReportsFrmOf.h"

class QComboBox;
class TSaleSumView;

// 销售汇总: the period summaries by client, salesman, goods, category, district or
// department, shown by month, quarter or weekday.
class TSaleSumFrm : public TReportsFrmOf<TSaleSumFrm> {
    Q_OBJECT
public:
    explicit TSaleSumFrm(QWidget* parent = nullptr);

    QComboBox* cbxPeriod1;

    // One object of the summary: its name, how its view is made, its grid layouts and report
    // groups for month, quarter and week.
    struct TRepItem {
        QString Name;
        std::function<TSaleSumView*(QObject* parent)> Make;
        int Layouts[3];
        int Groups[3];
    };
    static const QList<TRepItem>& Items();

    TSaleSumView* View() const { return m_view; }
    // Shows the chosen period's columns of the open summary, its layout and the caption.
    void ApplyPeriod();
    void PrintClick();

protected:
    TCustomWhere* Criteria() const override { return nullptr; }
    // a new summary object of the chosen item, with the criteria
    void FillCriteria() override;

private:
    // Both dates given and no more than twelve months apart.
    bool PeriodFits() const;
    TqzDateTimePicker* m_begin = nullptr;
    TqzDateTimePicker* m_end = nullptr;
    TSaleSumView* m_view = nullptr;
    int m_viewItem = -1;
    int m_boundLayout = 0;
};
