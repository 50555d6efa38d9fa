/*
 * Turns a list's criteria table into SQL condition text. For each table row it looks up the named
 * field on the where row and appends one fragment for that row's match kind. Most kinds go to a
 * TCustomWhere helper. The amount kinds and NonZero are formatted here.
 */
#include "data/Criteria.h"

#include "data/ClientDataSet.h"
#include "data/Database.h"

QString CriteriaConditions(const TCustomWhere& where, const TDatabase& db, const TCriteria& table) {
    using W = TCustomWhere;
    // Every fragment begins with " and ", so the result can follow an existing condition directly.
    // An empty table gives an empty string.
    QString c;
    for (const TCriterion& row : table) {
        const TField* f = where.FieldByName(QString::fromLatin1(row.Field));
        const QString column = QString::fromLatin1(row.Column);
        switch (row.Match) {
        case TMatch::Key:
            W::AddKey(c, column, f);
            break;
        case TMatch::Contains:
            W::AddContains(c, column, f);
            break;
        case TMatch::Prefix:
            W::AddPrefix(c, column, f);
            break;
        case TMatch::Equals:
            W::AddEquals(c, column, f);
            break;
        case TMatch::DateFrom:
            W::AddDateFrom(c, db, column, f);
            break;
        case TMatch::DateTo:
            W::AddDateTo(c, db, column, f);
            break;
        case TMatch::DateBefore:
            W::AddDateBefore(c, db, column, f);
            break;
        case TMatch::AtLeast:
        case TMatch::Below:
            // A null amount adds nothing. Otherwise the amount is written with six fixed decimals:
            // AtLeast with 12.5 on column Amount gives " and Amount >= 12.500000".
            if (!f->IsNull()) {
                c += QStringLiteral(" and %1 %2 %3")
                         .arg(column,
                              row.Match == TMatch::AtLeast ? QStringLiteral(">=")
                                                           : QStringLiteral("<"),
                              QString::number(f->AsFloat(), 'f', 6));
            }
            break;
        case TMatch::NonZero:
            // Null and 0 both add nothing. A value of -1 on column Dir gives " and Dir=-1".
            if (!f->IsNull() && f->AsInteger() != 0) {
                c += QStringLiteral(" and %1=%2").arg(column).arg(f->AsInteger());
            }
            break;
        }
    }
    return c;
}
