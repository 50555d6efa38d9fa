/*
 * Turns text into Code 128 symbol values and then into a string of bar and space modules. Values
 * chooses code set C for runs of digits that make a switch worthwhile and code set B otherwise,
 * then appends the weighted mod-103 check value. Encode adds the stop value and expands each
 * value's width pattern into alternating runs of '1' and '0'.
 */
#include "reports/Barcode.h"

#include <QList>

namespace {

// Widths of bar, space, bar, space, bar, space for the symbol values 0 to 105; 106 is stop.
const char* const kPatterns[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

constexpr int kCodeB = 100; // switch to code set B (from C)
constexpr int kCodeC = 99;  // switch to code set C (from B)
constexpr int kStartB = 104;
constexpr int kStartC = 105;
constexpr int kStop = 106;

// Counts consecutive ASCII digits from the position given. Other Unicode digits end the run
// because code set C cannot hold them.
int DigitRun(const QString& s, qsizetype from) {
    int n = 0;
    while (from + n < s.size() && s[from + n].isDigit() && s[from + n].unicode() < 128) {
        ++n;
    }
    return n;
}

} // namespace

const char* TCode128::Pattern(int value) {
    // Values outside 0 to 106 give an empty pattern rather than an out-of-range read.
    return value >= 0 && value <= 106 ? kPatterns[value] : "";
}

QList<int> TCode128::Values(const QString& data) {
    QList<int> v;
    if (data.isEmpty()) {
        return v;
    }
    // Start in C only for at least four leading digits. For example, "12345678" starts with 105
    // and continues with 12, 34, 56 and 78.
    bool inC = DigitRun(data, 0) >= 4;
    v << (inC ? kStartC : kStartB);
    qsizetype i = 0;
    while (i < data.size()) {
        const int run = DigitRun(data, i);
        if (inC) {
            // With "12345", C takes 12 and 34. The lone 5 makes the code switch to B, where 5 is
            // written as its character value.
            if (run >= 2) {
                v << (data[i].digitValue() * 10 + data[i + 1].digitValue());
                i += 2;
                continue;
            }
            v << kCodeB;
            inC = false;
        }
        // six digits or more (or four at the end) pay for the switch to C
        if (run >= 6 || (run >= 4 && i + run == data.size())) {
            // Pairs must be complete, so an odd run gives its first digit in B. In "A12345", 1
            // becomes 17, then 99, 23 and 45 follow.
            if (run % 2 == 1) {
                v << (data[i].unicode() - 32);
                ++i;
            }
            v << kCodeC;
            inC = true;
            continue;
        }
        const char16_t c = data[i].unicode();
        // Characters outside printable ASCII are written as '?'.
        v << ((c >= 32 && c < 127) ? int(c) - 32 : int('?') - 32);
        ++i;
    }
    // The start value has weight 1 and each later value its position. For "12345678", 105 + 12 +
    // 68 + 168 + 312 = 665, and 665 % 103 = 47.
    int check = v[0];
    for (int k = 1; k < v.size(); ++k) {
        check += v[k] * k;
    }
    v << check % 103;
    return v;
}

QString TCode128::Encode(const QString& data) {
    QList<int> values = Values(data);
    if (values.isEmpty()) {
        return QString();
    }
    // The stop is added here only, so Values returns start, data and check alone.
    values << kStop;
    QString out;
    for (int value : values) {
        // Every value here lies between 0 and 106: data values stay below 100, the check below
        // 103, and the codes and stop are fixed.
        const char* p = kPatterns[value];
        bool bar = true;
        for (; *p; ++p) {
            // Each digit is a width in modules, and bars and spaces alternate starting with a bar.
            out += QString(*p - '0', bar ? QLatin1Char('1') : QLatin1Char('0'));
            bar = !bar;
        }
    }
    return out;
}
