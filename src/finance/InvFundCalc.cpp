#include "finance/InvFundCalc.h"

namespace {

// Per client, one sum per range of value under the range's condition on dateColumn.
QHash<int, QVector<double>> RangeSums(TDatabase& db, const QString& from, const QString& where,
                                      const QString& dateColumn, const QString& value,
                                      const QVector<TFundRange>& ranges) {
    QString columns;
    for (const TFundRange& r : ranges) {
        columns += QStringLiteral(", sum(case when %1 then %2 end)")
                       .arg(RangeCondition(db, dateColumn, r), value);
    }
    // "+m.ClientId" keeps the file engine from walking the deliveries in client order through
    // the index (a random read per bill); it reads them in storage order and groups in memory
    const QString sql =
        QStringLiteral("select +m.ClientId%1 from %2 where 1=1 %3%4 group by +m.ClientId")
            .arg(columns, from, where, RangesFilter(db, dateColumn, ranges));
    QHash<int, QVector<double>> sums;
    QSqlQuery q = ReadQuery(db, sql);
    while (q.next()) {
        QVector<double>& s = sums[q.value(0).toInt()];
        s.resize(ranges.size());
        for (int r = 0; r < ranges.size(); ++r) {
            s[r] += q.value(1 + r).toDouble();
        }
    }
    return sums;
}

double RangeValue(const QHash<int, QVector<double>>& sums, int range, int clientId) {
    const auto it = sums.constFind(clientId);
    return it == sums.constEnd() || range < 0 || range >= it->size() ? 0.0 : it->at(range);
}

} // namespace

TInvFundCalc::TInvFundCalc(TDatabase* db) : m_db(db) {}

void TInvFundCalc::Calc(int clientId, int deptId, const QDate& beginDate, const QDate& endDate) {
    CalcRanges(clientId, deptId, {TFundRange{beginDate, endDate}});
}

void TInvFundCalc::CalcRanges(int clientId, int deptId, const QVector<TFundRange>& ranges) {
    TDatabase& db = SessionOf(m_db);
    QString where;
    if (clientId > 0) {
        where += QStringLiteral(" and m.ClientId=%1 ").arg(clientId);
    }
    if (deptId > 0) {
        where += QStringLiteral(" and m.HouseId=%1").arg(deptId);
    }
    // the invoice lines first: the inner joins give the same rows, and the file engine then
    // reads the invoiced lines instead of probing every delivery line
    m_invoiced =
        RangeSums(db,
                  QStringLiteral("slinvfrmdl id inner join saledl d on d.dlId=id.SaledlId "
                                 "inner join sale m on d.MastId=m.Id "
                                 "left join saletype t on m.TypeId=t.Id "
                                 "left join slinvfrm im on id.MastId=im.Id"),
                  where, QStringLiteral("im.InvDate"), QStringLiteral("t.Sign*d.Fund"), ranges);
    // lines on no invoice: "not exists" reads the same rows as an outer join that keeps the
    // unmatched lines, without building the joined rows first
    m_notInvoiced =
        RangeSums(db,
                  QStringLiteral("saledl d inner join sale m on d.MastId=m.Id "
                                 "left join saletype t on m.TypeId=t.Id"),
                  where + QStringLiteral(" and not exists (select 1 from slinvfrmdl id where "
                                         "id.SaledlId=d.dlId)"),
                  QStringLiteral("m.BizDate"), QStringLiteral("t.Sign*d.Fund"), ranges);
}

void TInvFundCalc::GetFunds(int clientId, double& invoiced, double& notInvoiced) const {
    GetFunds(0, clientId, invoiced, notInvoiced);
}

void TInvFundCalc::GetFunds(int range, int clientId, double& invoiced, double& notInvoiced) const {
    invoiced = RangeValue(m_invoiced, range, clientId);
    notInvoiced = RangeValue(m_notInvoiced, range, clientId);
}
