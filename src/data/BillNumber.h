#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <utility>

class TDatabase;

// Keys and bill numbers are the largest stored value plus one, read inside the saving
// transaction. The table is locked for writers first (see TDatabase::LockTable), so two
// workstations saving at the same moment never compute the same value.

// The next key of a table; requires an open transaction on db.
int NextKey(TDatabase& db, const QString& table, const QString& keyField = QStringLiteral("Id"));

// The next keys of several tables (table, key field), locked in the order given, and a new bill
// number (see NewBillCode) for the first table, all in one statement; requires an open
// transaction on db.
QList<int> NextKeysAndBillCode(TDatabase& db, const QList<std::pair<QString, QString>>& tableKeys,
                               const QString& prefix, QString& code);

// prefix + yymm of the server clock + a four-digit serial per table and month, e.g.
// CG12010042. Requires an open transaction on db.
QString NewBillCode(TDatabase& db, const QString& prefix, const QString& table);
// The same for a given month (the demo generator numbers bills by their business date).
QString NewBillCodeFor(TDatabase& db, const QString& prefix, const QString& table,
                       const QDate& month);

// The operator's stored desktop layout, empty when there is none.
QString LoadDesktop(TDatabase& db, const QString& loginId);
void SaveDesktop(TDatabase& db, const QString& loginId, const QString& layout);
