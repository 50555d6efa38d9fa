#pragma once
#include <QDate>
#include <QString>

// Routines every part of the program uses to talk to the user in one style.
void ShowInfo(const QString& text);
bool ConfirmDelete(const QString& what);
bool ConfirmYesNo(const QString& text);

// "yyyy-mm-dd", whatever the locale.
QString FormatDate(const QDate& date);
// Money in Chinese capital numerals, 0 to 9 999 999 999 999.99.
QString AmountInWords(double amount);
// Rounds to the given decimals as formatting with "0.00" and reading the text back would:
// half away from zero on the decimal the number stands for, so 2.675 (held in binary as
// 2.67499999...) gives 2.68 and -2.675 gives -2.68.
double RoundDecimal(double value, int decimals);
// Reversible scrambling of secret values kept in cfg.ini; applying it twice gives the text back.
QString Scramble(const QString& text);

// A file name made from data (a bill number, a title): path separators, control characters
// and the characters no file system takes become "_", as do the dots of "." and ".." and a
// leading dot (no hidden file); blank gives fallback.
QString SafeFileName(const QString& name, const QString& fallback = QStringLiteral("file"));
// folder/SafeFileName(name), checked to lie directly inside folder; EQzError otherwise.
QString FileInFolder(const QString& folder, const QString& name);
