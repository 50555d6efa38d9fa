#pragma once
#include <QString>
#include <QVariant>

// The one format in which typed or imported text is taken as a number: optional blanks around
// it, an optional sign, digits with a decimal point ("1234.56", ".5", "-3."), or the grouped
// form with a comma between every three digits before the point ("1,234.56"), optionally an
// exponent in the plain form ("1.5E+10"). A decimal comma ("1,5"), other grouping
// ("1.234,56", "12,34"), "nan", "inf" and values beyond double's range are refused.
class TNumberText {
public:
    // The value, or false with *why in the program's words (the text quoted).
    static bool Parse(const QString& text, double* value, QString* why);
    // A whole number within a 32-bit integer column: text in the format above, or a number.
    // Fractions are refused unless round is set (values read back from the database).
    static bool ToInt(const QVariant& value, bool round, int* out, QString* why);
    // A number for a decimal column: text in the format above, or a finite number.
    static bool ToDouble(const QVariant& value, double* out, QString* why);
};
