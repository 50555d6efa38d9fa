#pragma once
#include "data/Database.h"
#include "sales/HistoryQuery.h"

#include <QJsonObject>
#include <QList>
#include <QString>

class TOperator;

// The recycle bin of the bills: a delete keeps the deleted bill (head and lines, every stored
// column) in its history row, so that it can be stored again.

// Inside the delete's transaction, before the rows go: the bill as the history keeps it,
// {"deleted": {"head": {column: value}, "lines": [{column: value, "_l": label}],
// "client": name}}; empty when the bill is not there.
QString DeletedBillJson(TDatabase& db, int kind, int billId);

class TBillRecycler {
public:
    // db, op: the session and the operator; nullptr means the process-wide ones.
    explicit TBillRecycler(TDatabase* db = nullptr, const TOperator* op = nullptr);

    // The deletions of the filter (its Action is ignored) that can be restored and were not
    // restored yet, newest first.
    QList<RHistoryRow> Deleted(const THistoryFilter& filter) const;
    // The latest deletion of a bill not restored yet (the history row's Id), 0 when none.
    int LatestDeletion(int kind, int billId) const;

    // Stores the bill of a deletion again, with its lines, in one transaction recorded in the
    // history as a restore: under its old number when that is free, else under a new one.
    // Answers the message for the user. Refused (EQzError, nothing written): a deletion
    // restored before or kept without the bill, a master record or delivery it refers to that
    // is gone (named), a closed period (EBillRefused), the kind's entry right (silent abort
    // after the rights message). newId: the restored bill's Id.
    QString Restore(int historyId, int* newId = nullptr) const;

    // The right to make bills of a kind (and so to restore them).
    static int EntryRight(int kind);

private:
    TDatabase& Db() const;
    const TOperator& Op() const;

    TDatabase* m_db;
    const TOperator* m_op;
};
