#include "data/BillNumber.h"

#include "data/Database.h"
#include "data/SqlDialect.h"
#include "core/Errors.h"

int NextKey(TDatabase& db, const QString& table, const QString& keyField) {
    db.LockTable(table);
    const QVariant v =
        db.ScalarValue(QStringLiteral("select max(%1) from %2").arg(keyField, table));
    return (v.isNull() ? 0 : v.toInt()) + 1;
}

QString NewBillCodeFor(TDatabase& db, const QString& prefix, const QString& table,
                       const QDate& month) {
    db.LockTable(table);
    const QString yymm = month.toString(QStringLiteral("yyMM"));
    // The range lets the Code index find the month (a like pattern cannot use it on either
    // engine); the next month's text bounds it in any collation, because the two differ in a
    // digit. The like keeps the exact meaning of "begins with".
    const QString nextYymm = QStringLiteral("%1").arg(yymm.toInt() + 1, 4, 10, QLatin1Char('0'));
    // Longest first: a month past 9999 bills has five-digit serials, which sort below
    // "9999" as text; taking the longest keeps the numbers going up instead of repeating.
    const QString sql =
        QStringLiteral("select Code from %1 where Code>=%2 and Code<%3 and Code like %4 "
                       "order by length(Code) desc, Code desc limit 1")
            .arg(table, TSqlDialect::Quote(prefix + yymm), TSqlDialect::Quote(prefix + nextYymm),
                 TSqlDialect::Quote(prefix + yymm + QLatin1Char('%')));
    const QString last = db.ScalarValue(sql).toString();
    int serial = 1;
    if (!last.isEmpty()) {
        const QString digits = last.mid(prefix.size() + 4);
        bool ok = false;
        const int n = digits.toInt(&ok);
        if (!ok || digits.isEmpty()) {
            throw EQzError(QStringLiteral("无法生成新单号: 表 %1 中的单号 \"%2\" 不是有效的格式.")
                               .arg(table, last));
        }
        serial = n + 1;
    }
    return prefix + yymm + QStringLiteral("%1").arg(serial, 4, 10, QLatin1Char('0'));
}

QString NewBillCode(TDatabase& db, const QString& prefix, const QString& table) {
    return NewBillCodeFor(db, prefix, table, db.ServerNow().date());
}

QString LoadDesktop(TDatabase& db, const QString& loginId) {
    return db
        .ScalarValue(QStringLiteral("select Menus from operator where LoginId=:LoginId"),
                     {DBParam(QStringLiteral("LoginId"), loginId)})
        .toString();
}

void SaveDesktop(TDatabase& db, const QString& loginId, const QString& layout) {
    db.Execute(
        QStringLiteral("update operator set Menus=:Menus where LoginId=:LoginId"),
        {DBParam(QStringLiteral("Menus"), layout), DBParam(QStringLiteral("LoginId"), loginId)});
}
