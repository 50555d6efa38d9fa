/*
 * Runs read statements for the receivable sums and builds date conditions from periods. ReadQuery
 * hands a database error, with its statement, to AbortWithSqlError. RangeCondition tests one
 * period, and RangesFilter bounds a query by the span that several periods cover.
 */
#include "finance/FinanceQuery.h"

#include "data/RecordSet.h"
#include "core/Errors.h"

QSqlQuery ReadQuery(TDatabase& db, const QString& sql) {
    try {
        return db.Query(sql);
    } catch (const EDatabaseError& e) {
        AbortWithSqlError(sql, e);
    }
}

QString RangeCondition(const TDatabase& db, const QString& column, const TFundRange& range) {
    // A period that holds nothing matches no row.
    if (range.None) {
        return QStringLiteral("1=0");
    }
    QStringList parts;
    if (range.Begin.isValid()) {
        parts << QStringLiteral("%1>=%2").arg(column, db.DateLiteral(range.Begin));
    }
    if (range.End.isValid()) {
        parts << QStringLiteral("%1<=%2").arg(column, db.DateLiteral(range.End));
    }
    return parts.isEmpty() ? QStringLiteral("1=1") : parts.join(QLatin1String(" and "));
}

QString RangesFilter(const TDatabase& db, const QString& column,
                     const QVector<TFundRange>& ranges) {
    QDate lowest;
    QDate highest;
    bool openBelow = false;
    bool openAbove = false;
    bool any = false;
    // The filter keeps the span from the lowest Begin to the highest End. With periods running
    // from day 1 to 10 and from day 20 to 30, rows on days 11 to 19 pass as well. One open side on
    // any period leaves that side unbounded.
    for (const TFundRange& r : ranges) {
        if (r.None) {
            continue;
        }
        any = true;
        openBelow = openBelow || !r.Begin.isValid();
        openAbove = openAbove || !r.End.isValid();
        if (r.Begin.isValid() && (!lowest.isValid() || r.Begin < lowest)) {
            lowest = r.Begin;
        }
        if (r.End.isValid() && (!highest.isValid() || r.End > highest)) {
            highest = r.End;
        }
    }
    // Only None periods, or an empty list, give a filter that matches nothing.
    if (!any) {
        return QStringLiteral(" and 1=0");
    }
    QString s;
    if (!openBelow) {
        s += QStringLiteral(" and %1>=%2").arg(column, db.DateLiteral(lowest));
    }
    if (!openAbove) {
        s += QStringLiteral(" and %1<=%2").arg(column, db.DateLiteral(highest));
    }
    return s;
}
