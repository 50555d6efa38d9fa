#pragma once
#include "core/Errors.h"
#include "data/Database.h"

#include <QDate>
#include <QDateTime>
#include <QString>

class TOperator;

// The refusals every kind of bill shares, made inside the transaction of the change itself so
// that a refused change writes nothing: a save from a copy older than the stored bill, and a
// bill dated in a closed period.

// A refused change. Stale: the bill was changed by someone else after it was loaded (the
// window offers to read it again).
class EBillRefused : public EQzError {
public:
    EBillRefused(const QString& message, bool stale) : EQzError(message), m_stale(stale) {}
    bool Stale() const { return m_stale; }

private:
    bool m_stale;
};

// "该单据已被 %s 在 %s 于 %s 修改, 请刷新后再改." told apart from other refusals.
bool IsStaleRefusal(const QString& message);

// The closing date (table periodclose): bills dated on or before it are neither saved,
// deleted, checked nor unchecked.
class TPeriodClose {
public:
    // The right to set it.
    static constexpr int Right = 100002;

    // Invalid when no period is closed.
    static QDate ClosedTo(TDatabase& db);
    // Closes every day up to and including to (an invalid date opens every period again),
    // for an operator with the right (a refusal ends the operation after the rights message).
    static void SetClosedTo(TDatabase& db, const QDate& to, const TOperator& op);
    // "%s 及以前的单据已结账, 不能修改."
    static QString RefusalText(const QDate& closedTo);
};

// The checks of one change of a bill of the kind whose head is master, each a single
// statement inside the caller's transaction.
class TBillGuard {
public:
    TBillGuard(TDatabase& db, const QString& master);

    // A new bill dated date: refused (EBillRefused) in a closed period.
    void NewBill(const QDateTime& date) const;
    // A stored bill: refused when its stored date, or the date a save gives it (newDate, when
    // given), lies in a closed period. A bill that is gone passes (the change then finds
    // nothing and says so).
    void StoredBill(int id, const QDateTime* newDate = nullptr) const;

    // The update of a stored head raising its revision, and changing nothing unless the stored
    // revision is the one bound as :Revision (RevisionParam).
    static QString RevisedUpdate(const QString& sql);
    static TDBParameter RevisionParam(int revision);
    // Raises the revision with an update that sets other columns of the head.
    static QString RevisionRaise();

    // The column a kind's bills are dated by ("BizDate", an invoice's "InvDate").
    static QString DateColumn(const QString& master);

    // The stale copy's refusal: who changed the bill last, where and when (change history).
    QString StaleText(int id) const;
    // After a guarded update changed nothing: EBillRefused with StaleText when the stored
    // bill's revision is not the loaded one.
    void RefuseStale(int id, int revision) const;

private:
    void Refuse(const QDate& closedTo, const QDateTime& date) const;

    TDatabase& m_db;
    QString m_master;
    QString m_dateColumn;
};

// The date a bill is dated by (an invoice by its invoice date).
template <class R> QDateTime BillDateOf(const R& bill) {
    if constexpr (requires { bill.BizDate; }) {
        return bill.BizDate;
    } else {
        return bill.InvDate;
    }
}
