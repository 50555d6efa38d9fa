#include "data/BillNumber.h"

#include "core/Errors.h"
#include "data/Database.h"
#include "data/SqlDialect.h"

int NextKey(TDatabase& db, const QString& table, const QString& keyField) {
    db.LockTable(table);
    const QVariant v =
        db.ScalarValue(QStringLiteral("select max(%1) from %2").arg(keyField, table));
    return (v.isNull() ? 0 : v.toInt()) + 1;
}

namespace {

// The bills of a month by their number: the range lets the Code index find the month (a like
// pattern cannot use it on either engine); the next month's text bounds it in any collation,
// because the two differ in a digit. The like keeps the exact meaning of "begins with".
QString MonthCodes(const QString& prefix, const QString& table, const QString& yymm) {
    const QString nextYymm = QStringLiteral("%1").arg(yymm.toInt() + 1, 4, 10, QLatin1Char('0'));
    return QStringLiteral("from %1 where Code>=%2 and Code<%3 and Code like %4")
        .arg(table, TSqlDialect::Quote(prefix + yymm), TSqlDialect::Quote(prefix + nextYymm),
             TSqlDialect::Quote(prefix + yymm + QLatin1Char('%')));
}

// The largest number as text is one step down the Code index.
QString LargestCodeSql(const QString& monthCodes) {
    return QStringLiteral("select Code %1 order by Code desc limit 1").arg(monthCodes);
}

// The next number after the month's largest as text. Its serial plus one is free while it keeps
// its length; from a serial beginning with 9 on, a month may hold five-digit serials, which sort
// below "9999" as text: there the longest is taken first, so that the numbers go on up instead
// of repeating (that reads the whole month).
QString CodeAfter(TDatabase& db, const QString& prefix, const QString& table, const QString& yymm,
                  const QString& monthCodes, QString last) {
    const QString lastDigits = last.mid(prefix.size() + 4);
    if (!last.isEmpty() && (lastDigits.startsWith(QLatin1Char('9')) || !lastDigits.toInt() ||
                            lastDigits.size() != 4)) {
        last = db.ScalarValue(QStringLiteral("select Code %1 order by length(Code) desc, Code desc "
                                             "limit 1")
                                  .arg(monthCodes))
                   .toString();
    }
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

// The tables locked in the order given, then their largest keys and the month's largest bill
// number in one statement.
QList<int> ReadNextKeys(TDatabase& db, const QList<std::pair<QString, QString>>& tableKeys,
                        const QString& largestCodeSql, QString& largestCode) {
    QStringList tables;
    QStringList columns;
    for (const auto& [table, keyField] : tableKeys) {
        tables << table;
        columns << QStringLiteral("(select max(%1) from %2)").arg(keyField, table);
    }
    columns << QLatin1Char('(') + largestCodeSql + QLatin1Char(')');
    db.LockTables(tables);
    QSqlQuery q = db.Query(QStringLiteral("select ") + columns.join(QStringLiteral(", ")));
    const bool found = q.next();
    QList<int> keys;
    for (int i = 0; i < int(tableKeys.size()); ++i) {
        const QVariant v = found ? q.value(i) : QVariant();
        keys << (v.isNull() ? 0 : v.toInt()) + 1;
    }
    largestCode = found ? q.value(int(tableKeys.size())).toString() : QString();
    return keys;
}

} // namespace

QList<int> NextKeysAndBillCode(TDatabase& db, const QList<std::pair<QString, QString>>& tableKeys,
                               const QString& prefix, QString& code) {
    // the server's clock of the transaction: read with its start on the server engine
    const QString yymm = db.ServerNow().date().toString(QStringLiteral("yyMM"));
    const QString table = tableKeys.first().first;
    const QString monthCodes = MonthCodes(prefix, table, yymm);
    QString last;
    const QList<int> keys = ReadNextKeys(db, tableKeys, LargestCodeSql(monthCodes), last);
    code = CodeAfter(db, prefix, table, yymm, monthCodes, last);
    return keys;
}

QString NewBillCodeFor(TDatabase& db, const QString& prefix, const QString& table,
                       const QDate& month) {
    db.LockTable(table);
    const QString yymm = month.toString(QStringLiteral("yyMM"));
    const QString monthCodes = MonthCodes(prefix, table, yymm);
    return CodeAfter(db, prefix, table, yymm, monthCodes,
                     db.ScalarValue(LargestCodeSql(monthCodes)).toString());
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
