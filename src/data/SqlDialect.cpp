/*
 * Builds engine-specific SQL text from the program's own dialect. Rewrite scans a statement once,
 * copying quoted parts whole and changing only bracketed names and the word LIKE. Cents, MonthOf
 * and WeekdayOf return expression fragments to be placed inside statements, and Quote makes a
 * string literal.
 */
#include "data/SqlDialect.h"

namespace {

bool IsWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

} // namespace

QString TSqlDialect::Quote(const QString& text) {
    // Example: O'Brien becomes 'O''Brien'.
    QString out = text;
    out.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

QString TSqlDialect::Rewrite(TEngine engine, const QString& sql) {
    if (engine != TEngine::Postgres) {
        return sql;
    }
    QString out;
    out.reserve(sql.size() + 16);
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        // Example: 'it''s like' is copied unchanged, because a doubled quote does not end it. An
        // unterminated quote copies the rest of the text, which is why the qMin bound is there.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // copy a literal or quoted identifier whole; doubled quotes stay inside it
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += QStringView(sql).mid(i, qMin(j + 1, n) - i);
            i = j + 1;
            continue;
        }
        // "[Note]" becomes "note" in double quotes. A "[" with no closing "]" falls through and is
        // copied as a plain character.
        if (c == QLatin1Char('[')) {
            const qsizetype close = sql.indexOf(QLatin1Char(']'), i + 1);
            if (close > i) {
                out += QLatin1Char('"');
                out += QStringView(sql).mid(i + 1, close - i - 1).toString().toLower();
                out += QLatin1Char('"');
                i = close + 1;
                continue;
            }
        }
        // Only whole words are compared: "Name like :p" becomes "Name ILIKE :p", while "likely"
        // and "unlike" stay as they are.
        if (IsWordChar(c) && (i == 0 || !IsWordChar(sql.at(i - 1)))) {
            qsizetype j = i;
            while (j < n && IsWordChar(sql.at(j))) {
                ++j;
            }
            const QStringView word = QStringView(sql).mid(i, j - i);
            if (word.compare(QLatin1String("like"), Qt::CaseInsensitive) == 0) {
                out += QLatin1String("ILIKE");
            } else {
                out += word;
            }
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

QString TSqlDialect::Cents(TEngine engine, const QString& amount) {
    // Example: amount -2.345 gives a = 234.5; 234.5 + 0.5 is 235, and the sign makes it -235. The
    // tolerance term, never smaller than 1e-14, lifts a product lying just under a half upward.
    // Because a is never negative, SQLite's cast, which truncates, rounds the same as floor.
    const QString a = QStringLiteral("abs(%1)*100").arg(amount);
    if (engine == TEngine::Postgres) {
        return QStringLiteral("cast(sign(%1)*floor(%2+0.5+greatest(%2,1)*1e-14) as bigint)")
            .arg(amount, a);
    }
    return QStringLiteral("(case when %1<0 then -1 else 1 end)*cast(%2+0.5+max(%2,1)*1e-14 as "
                          "integer)")
        .arg(amount, a);
}

QString TSqlDialect::MonthOf(TEngine engine, const QString& column) {
    if (engine == TEngine::Postgres) {
        return QStringLiteral("cast(extract(month from %1) as integer)").arg(column);
    }
    // Characters 6 and 7 of the stored text are the month in a value written as "YYYY-MM-DD ...".
    return QStringLiteral("cast(substr(%1,6,2) as integer)").arg(column);
}

QString TSqlDialect::WeekdayOf(TEngine engine, const QString& column) {
    if (engine == TEngine::Postgres) {
        // isodow already counts 1 = Monday to 7 = Sunday.
        return QStringLiteral("cast(extract(isodow from %1) as integer)").arg(column);
    }
    // strftime counts from Sunday = 0
    return QStringLiteral("(case strftime('%w',%1) when '0' then 7 else cast(strftime('%w',%1) "
                          "as integer) end)")
        .arg(column);
}
