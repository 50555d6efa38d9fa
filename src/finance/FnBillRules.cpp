/*
 * Builds the message texts of the money bills' windows, adds currency amounts, and deletes a bill
 * without lines together with its history row.
 */
#include "finance/FnBillRules.h"

#include "admin/Operator.h"

QString MissingItemsText(const QStringList& captions) {
    if (captions.isEmpty()) {
        return QString();
    }
    return QStringLiteral("\r\n必须填写以下项目: %1").arg(captions.join(QStringLiteral(", ")));
}

QString DeleteRefusalText(const TOperator& op, const QString& billman) {
    return op.LoginId == billman ? QString()
                                 : QStringLiteral("对不起, 您不是该单据的编制人,不允许删除.");
}

QString DeleteQuestionText(const QString& code) {
    return QStringLiteral("\r\n您确定要删除该单据%1吗?\t\t").arg(code);
}

double AddCurrency(double a, double b) {
    // Both amounts are rounded to whole ten-thousandths before they are added. 0.1 + 0.2 gives
    // 1000 + 2000 = 3000, read back as 0.3 without binary drift.
    const qint64 sum = qRound64(a * 10000.0) + qRound64(b * 10000.0);
    return double(sum) / 10000.0;
}

QDateTime ServerDay(TDatabase& db) {
    return db.ServerNow().date().startOfDay();
}

bool DropSingleBill(TDatabase& db, const QString& table, int id, const QString& loginId) {
    TTransaction tr(db);
    // The guard and the history row come before the delete, inside the transaction. When the
    // delete does not remove exactly one row, false is returned and the transaction is not
    // committed.
    TBillGuard(db, table).StoredBill(id);
    if (const THistoryKind* hk = THistoryWriter::KindOf(table)) {
        THistoryWriter::Write(db, *hk, id, HistoryAction::Delete, loginId);
    }
    if (db.ExecSQL(QStringLiteral("delete from %1 where Id=:Id").arg(table),
                   {DBParam(QStringLiteral("Id"), id)}) != 1) {
        return false;
    }
    tr.Commit();
    return true;
}
