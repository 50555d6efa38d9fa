#pragma once
#include "finance/FinanceQuery.h"

#include <QDate>
#include <QHash>
#include <QVector>

class TDatabase;

// Per-client sums of one period: advance payments, receivables raised (deliveries times
// their sale type's sign, other receivables) and money received (receipts: paid, other money
// and discounts), each times the document's sign.
class TShldinFundCalc {
public:
    // db: the session; nullptr means the process-wide Database.
    explicit TShldinFundCalc(TDatabase* db = nullptr);

    // Runs the period query once. A ClientId or DeptId of 0 or less and an invalid (null) date
    // mean that the criterion is not applied. The department of a delivery is its warehouse.
    // A database error shows the SQL error box and ends the operation silently.
    void Calc(int clientId, int deptId, const QDate& beginDate, const QDate& endDate);
    // The sums of several periods at once: one pass over the documents, each period summed
    // under its own condition, so the figures are those of one Calc per period.
    void CalcRanges(int clientId, int deptId, const QVector<TFundRange>& ranges);
    // The client's sums of the last Calc (a hash look-up); 0, 0, 0 for a client without rows.
    void GetFunds(int clientId, double& prefund, double& received, double& receivable) const;
    // The same for the range-th period of CalcRanges.
    void GetFunds(int range, int clientId, double& prefund, double& received,
                  double& receivable) const;

private:
    struct TSums {
        double Prefund = 0;
        double Receivable = 0;
        double Received = 0;
    };
    TDatabase* m_db;
    int m_ranges = 0;
    QHash<int, QVector<TSums>> m_sums;
};
