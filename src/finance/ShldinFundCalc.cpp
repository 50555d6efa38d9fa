/*
 * Sums advance payments, receivables raised and money received per client and per date range in
 * one SQL statement, then serves them by hash look-up. CalcRanges builds a shared filter, turns
 * each range into its own conditional sums, unions the delivery, other-receivable and receipt
 * tables, and adds the returned rows into m_sums. Calc is the single-range case. GetFunds only
 * reads m_sums, so it must follow a Calc or CalcRanges call, and each such call clears the earlier
 * results.
 */
#include "finance/ShldinFundCalc.h"

#include "data/ClientDataSet.h"

TShldinFundCalc::TShldinFundCalc(TDatabase* db) : m_db(db) {}

void TShldinFundCalc::Calc(int clientId, int deptId, const QDate& beginDate, const QDate& endDate) {
    CalcRanges(clientId, deptId, {TFundRange{beginDate, endDate}});
}

void TShldinFundCalc::CalcRanges(int clientId, int deptId, const QVector<TFundRange>& ranges) {
    TDatabase& db = SessionOf(m_db);
    QString c;
    if (clientId > 0) {
        c += QStringLiteral(" and ClientId=%1 ").arg(clientId);
    }
    c += RangesFilter(db, QStringLiteral("BizDate"), ranges);
    if (deptId > 0) {
        c += QStringLiteral(" and DeptId=%1").arg(deptId);
    }
    const QString plain = TCustomWhere::WhereClause(c);
    // a delivery's department is its warehouse
    QString sale = plain;
    // The replace matches the exact text " DeptId=" written by the department filter above, so
    // changing that spacing would stop the delivery branch from filtering by warehouse.
    sale.replace(QLatin1String(" DeptId="), QLatin1String(" HouseId="));
    // per range: advance payments, receivables raised, money received
    auto columns = [&](const QString& prefund, const QString& receivable, const QString& received) {
        QString s;
        for (const TFundRange& r : ranges) {
            const QString cond = RangeCondition(db, QStringLiteral("BizDate"), r);
            for (const QString& value : {prefund, receivable, received}) {
                // Every union branch must yield the same columns, so a quantity a table lacks
                // becomes a constant 0; with two ranges, each branch returns ClientId plus six
                // columns.
                s += value.isEmpty()
                         ? QStringLiteral(", 0")
                         : QStringLiteral(", sum(case when %1 then %2 end)").arg(cond, value);
            }
        }
        return s;
    };
    const QString sql =
        QStringLiteral("select ClientId%1 from sale left join saletype on sale.TypeId=saletype.Id "
                       "%2 group by ClientId "
                       "union all select ClientId%3 from shouldin %4 group by ClientId "
                       "union all select ClientId%5 from receipt %4 group by ClientId")
            .arg(columns(QString(), QStringLiteral("saletype.Sign*TotalFund"), QString()), sale,
                 columns(QString(), QStringLiteral("Sign*Fund"), QString()), plain,
                 columns(QStringLiteral("Sign*Prefund"), QString(),
                         QStringLiteral("Sign*(PayFund+OtherFund+DisFund)")));
    m_ranges = int(ranges.size());
    m_sums.clear();
    QSqlQuery q = ReadQuery(db, sql);
    while (q.next()) {
        // A client can come back once per union branch; operator[] creates its entry the first
        // time, and the += below adds the branches together.
        QVector<TSums>& sums = m_sums[q.value(0).toInt()];
        sums.resize(m_ranges);
        for (int r = 0; r < m_ranges; ++r) {
            // Range r reads columns 1+3r to 3+3r, so range 1 takes columns 4, 5 and 6; a sum with
            // no matching rows is Null and reads as 0.
            sums[r].Prefund += q.value(1 + 3 * r).toDouble();
            sums[r].Receivable += q.value(2 + 3 * r).toDouble();
            sums[r].Received += q.value(3 + 3 * r).toDouble();
        }
    }
}

void TShldinFundCalc::GetFunds(int clientId, double& prefund, double& received,
                               double& receivable) const {
    GetFunds(0, clientId, prefund, received, receivable);
}

void TShldinFundCalc::GetFunds(int range, int clientId, double& prefund, double& received,
                               double& receivable) const {
    const auto it = m_sums.constFind(clientId);
    if (it == m_sums.constEnd() || range < 0 || range >= it->size()) {
        prefund = received = receivable = 0;
        return;
    }
    prefund = it->at(range).Prefund;
    received = it->at(range).Received;
    receivable = it->at(range).Receivable;
}
