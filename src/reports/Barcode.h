#pragma once
#include <QList>
#include <QString>

// Code 128 symbols for the barcode objects of report templates.
class TCode128 {
public:
    // The modules of the symbol ('1' bar, '0' space): start, data, check symbol, stop; no
    // quiet zone. Runs of digits use code set C, everything else code set B; characters
    // outside printable ASCII become '?'. Empty data gives an empty result.
    static QString Encode(const QString& data);
    // The symbol values (start, data, check) before they become modules.
    static QList<int> Values(const QString& data);
    // Bar and space widths of a symbol value (0 to 106), e.g. "212222".
    static const char* Pattern(int value);
};
