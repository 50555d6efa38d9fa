#pragma once
#include <QDate>
#include <QString>

class TDataSet;

// Routines every part of the program uses to talk to the user in one style.
void ShowInfo(const QString& text);
bool ConfirmDelete(const QString& what);
bool ConfirmYesNo(const QString& text);
bool CheckActive(const TDataSet* dataSet);

// "yyyy-mm-dd", whatever the locale.
QString FormatDate(const QDate& date);
// Money in Chinese capital numerals, 0 to 9 999 999 999 999.99.
QString AmountInWords(double amount);
// Reversible scrambling of secret values kept in cfg.ini; applying it twice gives the text back.
QString Scramble(const QString& text);
