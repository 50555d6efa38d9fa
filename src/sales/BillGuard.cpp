/*
 * Enforces the checks shared by bill saves inside the caller's transaction. A bill dated on or
 * before the largest ClosedTo in periodclose is refused. A stale copy is also refused:
 * RevisedUpdate adds a revision raise and a condition on :Revision, and when that update changes
 * nothing, RefuseStale compares the stored revision and throws with StaleText, which is built from
 * the newest billhist row. FirstRow reads a single row on either engine.
 */
#include "sales/BillGuard.h"

#include "admin/Operator.h"
#include "data/SqliteRows.h"
#include "sales/BillHistory.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <sqlite3.h>

namespace {

// IsStaleRefusal recognizes a message by this head and tail, so StaleText must keep both of them
// around its details.
const QString kStaleHead = QStringLiteral("该单据已被 ");
const QString kStaleTail = QStringLiteral(" 修改, 请刷新后再改.");

// The statement runs with every change: on the file engine kept prepared, on the server
// engine with the key as a literal (one round trip instead of a prepared statement's three).
// Answers the first row's first two columns; id below 1: a statement without :Id.
bool FirstRow(TDatabase& db, const QString& sql, int id, QVariant& a, QVariant& b) {
    if (db.Engine() == TEngine::Sqlite) {
        TSqliteRows rows(db, sql,
                         id > 0 ? TDBParams{DBParam(QStringLiteral("Id"), id)} : TDBParams{}, true);
        if (!rows.Next()) {
            return false;
        }
        const auto value = [&rows](int c) {
            return rows.Type(c) == SQLITE_NULL ? QVariant() : QVariant(rows.Text(c));
        };
        a = value(0);
        // When there is no second column, b becomes an invalid QVariant.
        b = rows.ColumnCount() > 1 ? value(1) : QVariant();
        return true;
    }
    // On the server, ":Id" is replaced as text; for example, id 42 gives "where m.Id=42".
    QString literal = sql;
    literal.replace(QLatin1String(":Id"), QString::number(id));
    QSqlQuery q = db.Query(literal);
    if (!q.next()) {
        return false;
    }
    a = q.value(0);
    b = q.record().count() > 1 ? q.value(1) : QVariant();
    return true;
}

} // namespace

bool IsStaleRefusal(const QString& message) {
    return message.startsWith(kStaleHead) && message.endsWith(kStaleTail);
}

QDate TPeriodClose::ClosedTo(TDatabase& db) {
    return TDatabase::ParseDateTime(db.ScalarValue(QStringLiteral("select max(ClosedTo) from "
                                                                  "periodclose")))
        .date();
}

// The right is checked before anything is written. Deleting every row and then inserting at most
// one keeps a single closing date; an invalid date leaves the table empty.
void TPeriodClose::SetClosedTo(TDatabase& db, const QDate& to, const TOperator& op) {
    op.CheckRight(Right);
    TTransaction tr(db);
    db.Execute(QStringLiteral("delete from periodclose"));
    if (to.isValid()) {
        db.Execute(QStringLiteral("insert into periodclose(ClosedTo, LoginId, At) "
                                  "values(:ClosedTo, :LoginId, :At)"),
                   {DBParam(QStringLiteral("ClosedTo"), to.startOfDay()),
                    DBParam(QStringLiteral("LoginId"), op.LoginId),
                    DBParam(QStringLiteral("At"), db.ServerNow())});
    }
    tr.Commit();
}

QString TPeriodClose::RefusalText(const QDate& closedTo) {
    return QStringLiteral("%1 及以前的单据已结账, 不能修改.")
        .arg(closedTo.toString(QStringLiteral("yyyy-MM-dd")));
}

TBillGuard::TBillGuard(TDatabase& db, const QString& master)
    : m_db(db), m_master(master), m_dateColumn(DateColumn(master)) {}

QString TBillGuard::DateColumn(const QString& master) {
    // Only slinvfrm is dated by InvDate; every other master is dated by BizDate.
    return master == QLatin1String("slinvfrm") ? QStringLiteral("InvDate")
                                               : QStringLiteral("BizDate");
}

void TBillGuard::Refuse(const QDate& closedTo, const QDateTime& date) const {
    // Refusal is inclusive: with the period closed to the 31st, a bill dated the 31st is refused
    // and one dated the next day passes. An invalid date on either side passes.
    if (closedTo.isValid() && date.isValid() && date.date() <= closedTo) {
        throw EBillRefused(TPeriodClose::RefusalText(closedTo), false);
    }
}

void TBillGuard::NewBill(const QDateTime& date) const {
    QVariant closed;
    QVariant unused;
    // The statement has no :Id, so 0 is passed.
    FirstRow(m_db, QStringLiteral("select max(ClosedTo) from periodclose"), 0, closed, unused);
    Refuse(TDatabase::ParseDateTime(closed).date(), date);
}

void TBillGuard::StoredBill(int id, const QDateTime* newDate) const {
    QVariant stored;
    QVariant closed;
    // One statement reads both the stored date and the closing date. When no row is found the bill
    // is gone, and the check passes.
    if (!FirstRow(m_db,
                  QStringLiteral("select m.%1, (select max(ClosedTo) from periodclose) from %2 m "
                                 "where m.Id=:Id")
                      .arg(m_dateColumn, m_master),
                  id, stored, closed)) {
        return;
    }
    const QDate closedTo = TDatabase::ParseDateTime(closed).date();
    // Checking both the old and the new date stops a bill from being moved into or out of a closed
    // period.
    Refuse(closedTo, TDatabase::ParseDateTime(stored));
    if (newDate) {
        Refuse(closedTo, *newDate);
    }
}

QString TBillGuard::RevisedUpdate(const QString& sql) {
    // Splits at the first " where ", ignoring case. For example, "update sale set Memo=:Memo where
    // Id=:Id" becomes "update sale set Memo=:Memo, Revision=coalesce(Revision,0)+1 where Id=:Id
    // and coalesce(Revision,0)=:Revision". The caller must bind RevisionParam, and a null revision
    // counts as 0.
    const qsizetype where = sql.indexOf(QLatin1String(" where "), 0, Qt::CaseInsensitive);
    if (where < 0) {
        throw EQzError(QStringLiteral("单据的更新语句没有条件."));
    }
    return sql.left(where) + QLatin1String(", ") + RevisionRaise() + sql.mid(where) +
           QLatin1String(" and coalesce(Revision,0)=:Revision");
}

TDBParameter TBillGuard::RevisionParam(int revision) {
    return DBParam(QStringLiteral("Revision"), revision);
}

QString TBillGuard::RevisionRaise() {
    return QStringLiteral("Revision=coalesce(Revision,0)+1");
}

void TBillGuard::RefuseStale(int id, int revision) const {
    const QVariant stored = m_db.ScalarValue(
        QStringLiteral("select coalesce(Revision,0) from %1 where Id=:Id").arg(m_master),
        {DBParam(QStringLiteral("Id"), id)});
    // When the row is gone, stored is not a valid value and nothing is thrown; only a differing
    // revision is refused.
    if (stored.isValid() && !stored.isNull() && stored.toInt() != revision) {
        throw EBillRefused(StaleText(id), true);
    }
}

QString TBillGuard::StaleText(int id) const {
    QString who = QStringLiteral("其他用户");
    QString where = QStringLiteral("其他工作站");
    QString when;
    // The generic who and where are kept when the master has no history kind or no history row;
    // rows are read newest first by Id.
    if (const THistoryKind* kind = THistoryWriter::KindOf(m_master)) {
        QSqlQuery q = m_db.Query(
            QStringLiteral("select LoginId, Workstation, At from billhist "
                           "where Kind=:Kind and BillId=:Id order by Id desc"),
            {DBParam(QStringLiteral("Kind"), kind->Kind), DBParam(QStringLiteral("Id"), id)});
        if (q.next()) {
            who = q.value(0).toString();
            where = q.value(1).toString();
            when = TDatabase::ParseDateTime(q.value(2))
                       .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        }
    }
    // When there is no history, the time part stays empty.
    return kStaleHead + QStringLiteral("%1 在 %2 于 %3").arg(who, where, when) + kStaleTail;
}
