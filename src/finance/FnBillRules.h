#pragma once
#include "admin/Operator.h"
#include "data/BillNumber.h"
#include "data/Database.h"
#include "sales/BillGuard.h"
#include "sales/BillHistory.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// Rules shared by the money bills (receipts, other receivables, outlays) that their windows
// apply around the bill objects.

// "\r\n必须填写以下项目: %s" with the captions of the missing entries; empty when none is
// missing.
QString MissingItemsText(const QStringList& captions);

// True when a lookup value names a record (null and -1 mean nothing chosen).
template <class N> bool IsChosen(const N& key) {
    return key.has_value() && *key > 0;
}

// Only the maker may delete: the refusal for anybody else, empty for the maker.
QString DeleteRefusalText(const TOperator& op, const QString& billman);
// "\r\n您确定要删除该单据%s吗?\t\t".
QString DeleteQuestionText(const QString& code);

// a + b in fixed-point currency arithmetic (four decimal places), so that sums of money do not
// drift by binary fractions.
double AddCurrency(double a, double b);

// The date part of the server's clock, as the business date of a new bill.
QDateTime ServerDay(TDatabase& db);

// Values of a new bill before it is saved (Id below 1): made by the operator at the server's
// time and unchecked. A stored bill keeps Id, Code, Billman and BillTime as loaded.
template <class R> void StampNewBill(R& bill, TDatabase& db, const TOperator& op) {
    if (bill.Id > 0) {
        return;
    }
    bill.Id = 0;
    bill.Billman = op.LoginId;
    bill.BillTime = db.ServerNow();
    bill.Checkman.clear();
    bill.CheckTime = QDateTime();
}

// 复制: the shown bill as a new one without number, dated by the server and made by the
// operator now; a copy is a new bill that nobody has checked yet. Everything else is taken
// over.
template <class R> R CopyAsNewBill(const R& shown, TDatabase& db, const TOperator& op) {
    R b = shown;
    b.Id = 0;
    b.Code.clear();
    b.BizDate = ServerDay(db);
    StampNewBill(b, db, op);
    return b;
}

// A bill without lines is saved with one statement: the update of a stored bill (Id > 0), or
// the insert of a new one. The insert takes its key and bill number inside a short
// transaction with the table locked for writers, so that two workstations saving at the same
// moment never get the same key or number. R needs Id and Code; params gives the statement's
// values for a record. The record takes the new Id and Code only when exactly one row was
// written; database errors are raised (the transaction is rolled back). The history row of
// the save (operator loginId) goes in the same transaction. A copy older than the stored bill
// and a closed period raise EBillRefused, nothing written. R needs Revision and BizDate.
template <class R, class P>
bool SaveSingleBill(TDatabase& db, const QString& table, const QString& prefix, R& bill,
                    const QString& insertSql, const QString& updateSql, P params,
                    const QString& loginId) {
    R work = bill;
    TTransaction tr(db);
    THistoryRecorder history(db, table);
    const TBillGuard guard(db, table);
    const QDateTime date = BillDateOf(work);
    const bool isNew = work.Id <= 0;
    if (!isNew) {
        guard.StoredBill(work.Id, &date);
        history.ReadOld(work.Id);
        const TDBParams values = params(work);
        if (db.ExecSQL(TBillGuard::RevisedUpdate(updateSql),
                       TDBParams(values) << TBillGuard::RevisionParam(work.Revision)) != 1) {
            guard.RefuseStale(work.Id, work.Revision);
            return false;
        }
        history.Head(values);
        ++work.Revision;
    } else {
        guard.NewBill(date);
        work.Id = NextKey(db, table);
        work.Code = NewBillCode(db, prefix, table);
        if (db.ExecSQL(insertSql, params(work)) != 1) {
            return false;
        }
        work.Revision = 0;
    }
    history.Finish(work.Id, isNew, loginId);
    tr.Commit();
    bill = std::move(work);
    return true;
}

// "delete from <table> where Id=:Id" with its history row; True when one row went.
// A closed period raises EBillRefused.
bool DropSingleBill(TDatabase& db, const QString& table, int id, const QString& loginId);
