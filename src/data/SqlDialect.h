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
    // A text as an SQL string literal, single quotes doubled.
    static QString Quote(const QString& text);
};
