#pragma once
#include "sales/OrderSet.h"
#include "sales/ui/ReportsFrmOf.h"

#include <QVariant>

class TOrderProgress;
class TOrderSet;
class TOrderWareSums;
struct RClient;

// 销售订单报表: the execution detail of order lines (colours, termination, deliveries of a
// line) and the order list.
class TOrderReportsFrm : public TWhereReportsFrm<TOrderReportsFrm, TOrderWhere> {
    Q_OBJECT
public:
    explicit TOrderReportsFrm(QWidget* parent = nullptr);
    // The orders of a goods item (its name shown as given) for a client and a period, searched.
    static TOrderReportsFrm* OpenFor(QWidget* owner, int wareId, const QString& wareText,
                                     const RClient& client, const QVariant& beginDate,
                                     const QVariant& endDate);

    TOrderProgress* Progress() const { return m_progress; }
    TOrderSet* Orders() const { return m_orders; }

    // "订单中止/取消": right 71; every selected row, or the current one when none is selected.
    void TerminateClick();

private:
    TOrderProgress* m_progress = nullptr;
    TOrderSet* m_orders = nullptr;
    QWidget* m_unfinished = nullptr;
};

// 订单执行汇总表: ordered, delivered, terminated and outstanding quantities per goods item.
class TOrderSumReportFrm : public TWhereReportsFrm<TOrderSumReportFrm, TOrderWhere> {
    Q_OBJECT
public:
    explicit TOrderSumReportFrm(QWidget* parent = nullptr);

    TOrderWareSums* Sums() const { return m_sums; }

    // "查看订单记录": the order report for the row's goods with the client and the dates.
    void ShowOrdersClick();

private:
    TOrderWareSums* m_sums = nullptr;
};
