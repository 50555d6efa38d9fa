#pragma once
#include "finance/FinanceQuery.h"

#include <QDate>
#include <QHash>
#include <QVector>

class TDatabase;

// Invoiced and not yet invoiced delivery amounts per client (line amounts times the sale
// type's sign, so returns count negative). Invoiced amounts are dated by the invoice, the
// others by the delivery.
class TInvFundCalc {
public:
    // db: the session; nullptr means the process-wide Database.
    explicit TInvFundCalc(TDatabase* db = nullptr);

    // Runs both queries once. A ClientId or DeptId of 0 or less and an invalid (null) date
    // mean that the criterion is not applied; the department is the delivery's warehouse.
    // A database error shows the SQL error box and ends the operation silently.
    void Calc(int clientId, int deptId, const QDate& beginDate, const QDate& endDate);
    // Several periods at once, each summed under its own condition (two queries in all).
    void CalcRanges(int clientId, int deptId, const QVector<TFundRange>& ranges);
    // The client's sums of the last Calc; 0 for a client without deliveries.
    void GetFunds(int clientId, double& invoiced, double& notInvoiced) const;
    // The same for the range-th period of CalcRanges.
    void GetFunds(int range, int clientId, double& invoiced, double& notInvoiced) const;

private:
    TDatabase* m_db;
    QHash<int, QVector<double>> m_invoiced;
    QHash<int, QVector<double>> m_notInvoiced;
};
