#pragma once
#include "reports/ui/ReportsFrm.h"

#include <QVariant>

class TOrderProgress;
class TOrderSet;
class TOrderWareSums;
class TOrderWhere;
struct RClient;

// 销售订单报表: the execution detail of order lines (colours, termination, deliveries of a
// line) and the order list.
class TOrderReportsFrm : public TReportsFrm {
    Q_OBJECT
public:
    explicit TOrderReportsFrm(QWidget* parent = nullptr);
    static TOrderReportsFrm* Open(QWidget* owner = nullptr);
    // The orders of a goods item (its name shown as given) for a client and a period, searched.
    static TOrderReportsFrm* OpenFor(QWidget* owner, int wareId, const QString& wareText,
                                     const RClient& client, const QVariant& beginDate,
                                     const QVariant& endDate);

    TOrderWhere* Where() const { return m_where; }
    TOrderProgress* Progress() const { return m_progress; }
    TOrderSet* Orders() const { return m_orders; }

    // "订单中止/取消": right 71; every selected row, or the current one when none is selected.
    void TerminateClick();

protected:
    TCustomWhere* Criteria() const override;

private:
    TOrderWhere* m_where;
    TOrderProgress* m_progress = nullptr;
    TOrderSet* m_orders = nullptr;
    QWidget* m_unfinished = nullptr;
};

// 订单执行汇总表: ordered, delivered, terminated and outstanding quantities per goods item.
class TOrderSumReportFrm : public TReportsFrm {
    Q_OBJECT
public:
    explicit TOrderSumReportFrm(QWidget* parent = nullptr);
    static TOrderSumReportFrm* Open(QWidget* owner = nullptr);

    TOrderWhere* Where() const { return m_where; }
    TOrderWareSums* Sums() const { return m_sums; }

    // "查看订单记录": the order report for the row's goods with the client and the dates.
    void ShowOrdersClick();

protected:
    TCustomWhere* Criteria() const override;

private:
    TOrderWhere* m_where;
    TOrderWareSums* m_sums = nullptr;
};
