#pragma once
#include "data/Database.h"

#include <QDate>
#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVector>

// Helpers of the receivable sums: read statements that fail the way the record-set
// framework's open does (SQL error box, then a silent end).
QSqlQuery ReadQuery(TDatabase& db, const QString& sql);

// A period of document dates, both days included; an invalid date leaves that side open.
struct TFundRange {
    QDate Begin;
    QDate End;
    bool None = false; // a period that holds nothing
};
// The condition of one range on a date column ("1=1" when both sides are open).
QString RangeCondition(const TDatabase& db, const QString& column, const TFundRange& range);
// " and ..." conditions that keep only the rows some range needs (empty when one is open).
QString RangesFilter(const TDatabase& db, const QString& column, const QVector<TFundRange>& ranges);
