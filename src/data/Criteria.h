#pragma once
#include <QList>
#include <QString>

class TCustomWhere;
class TDatabase;

// How a criterion of a list's where row becomes a condition. Each applies only when the
// criterion counts (TCustomWhere::IsSet; NonZero and the amounts: not Null).
enum class TMatch {
    Key,        // column=key (keys above 0)
    Contains,   // column like '%text%'
    Prefix,     // column like 'text%' (category and district codes)
    Equals,     // column='text'
    DateFrom,   // column>=day
    DateTo,     // column<=day
    DateBefore, // column < the day after: the whole end day, for date-times
    AtLeast,    // column >= amount
    Below,      // column < amount
    NonZero,    // column=value for any value but 0 (a direction: 1 or -1)
};

// One row of a list's criteria table: the where row's field (by name), how it matches, and
// the column it applies to.
struct TCriterion {
    const char* Field;
    TMatch Match;
    const char* Column;
};
using TCriteria = QList<TCriterion>;

// The conditions of the criteria that count, in the table's order, each as " and ...".
QString CriteriaConditions(const TCustomWhere& where, const TDatabase& db, const TCriteria& table);
