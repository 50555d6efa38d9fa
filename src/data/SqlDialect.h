#pragma once
#include "data/Database.h"

#include <QString>

// Statements are written once, in the program's own dialect, and rewritten per engine:
// [Name] stays for SQLite and becomes "name" (lower case) for PostgreSQL, whose schema is
// created with lower-case identifiers; LIKE becomes ILIKE on PostgreSQL so that searches
// ignore case on both engines. Text inside string literals is never touched.
class TSqlDialect {
public:
    static QString Rewrite(TEngine engine, const QString& sql);
    // An amount rounded to whole cents as an integer, half away from zero with the same
    // tolerance as RoundDecimal, so that summing it gives the program's figures exactly.
    static QString Cents(TEngine engine, const QString& amount);
    // Month (1..12) and day of the week (1 = Monday .. 7 = Sunday) of a date-time column;
    // Null without a date.
    static QString MonthOf(TEngine engine, const QString& column);
    static QString WeekdayOf(TEngine engine, const QString& column);
    // A text as an SQL string literal, single quotes doubled.
    static QString Quote(const QString& text);
};
