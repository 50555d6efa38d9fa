#include "core/Common.h"

#include "data/DataSet.h"
#include "core/Errors.h"
#include "core/Prompt.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

void ShowInfo(const QString& text) {
    Prompt().Message(TPromptKind::Information,
                     QStringLiteral("\r\n") + text + QStringLiteral("\t"));
}

bool ConfirmDelete(const QString& what) {
    const QString subject = what.isEmpty() ? QStringLiteral("当前记录") : what;
    return Prompt().OkCancel(TPromptKind::Warning,
                             QStringLiteral("\r您确定要删除 %1 吗?\t\t").arg(subject));
}

bool ConfirmYesNo(const QString& text) {
    return Prompt().YesNo(TPromptKind::Confirmation, QStringLiteral("\r") + text);
}

QString FormatDate(const QDate& date) {
    if (!date.isValid()) {
        return QString();
    }
    // built by hand: no locale, calendar or format setting can change it
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

namespace {

QString FenInWords(qint64 fen) {
    static const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    static const QString units = QStringLiteral("万仟佰拾亿仟佰拾万仟佰拾元角分");
    const QString field = QString::number(fen).rightJustified(15, QLatin1Char(' '));
    QString text;
    for (int pos = 0; pos < 15; ++pos) {
        const QChar c = field.at(pos);
        if (c == QLatin1Char(' ')) {
            continue;
        }
        text += digits.at(c.digitValue());
        text += units.at(pos);
    }
    static const std::pair<const char16_t*, const char16_t*> steps[] = {
        {u"零元", u"元"}, {u"零拾", u"零"}, {u"零佰", u"零"},   {u"零仟", u"零"}, {u"零万", u"万"},
        {u"零亿", u"亿"}, {u"亿万", u"亿"}, {u"零零零", u"零"}, {u"零零", u"零"}, {u"零万", u"万"},
        {u"零亿", u"亿"}, {u"亿万", u"亿"}, {u"零元", u"元"},
    };
    for (const auto& [from, to] : steps) {
        text.replace(QString::fromUtf16(from), QString::fromUtf16(to));
    }
    if (text.contains(QStringLiteral("零分"))) {
        text.replace(QStringLiteral("零角"), QStringLiteral("整"));
    } else {
        text.replace(QStringLiteral("零角"), QStringLiteral("零"));
    }
    text.remove(QStringLiteral("零分"));
    return text;
}

} // namespace

QString AmountInWords(double amount) {
    // 10 000 000 000 000 yuan in fen no longer fits the 15 places
    constexpr double kLimit = 1e15;
    if (!std::isfinite(amount)) {
        return QString();
    }
    // halves to the even neighbour (the default rounding mode)
    const double fen = std::nearbyint(amount * 100.0);
    if (std::fabs(fen) >= kLimit) {
        return QString();
    }
    if (fen < 0) {
        return QStringLiteral("负") + FenInWords(qint64(-fen));
    }
    return FenInWords(qint64(fen));
}

namespace {

// The scrambling key; cfg.ini files written with another key cannot be read.
constexpr char16_t kScrambleKey[] = u"Lt#QzY@b5W";
static_assert(sizeof(kScrambleKey) / sizeof(char16_t) == 11, "the key has ten characters");

// Characters that must never appear in a value only because of scrambling: controls (they
// break lines or are not stored at all), INI and connection-string syntax, whitespace an INI
// reader may trim, invisible format characters, surrogates (left alone, so pairs stay pairs)
// and noncharacters. A fixed list, not
// Unicode tables, so a cfg.ini stays readable whatever Qt version the program runs on.
bool IsUnsafe(char16_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0xA0)) {
        return true;
    }
    switch (c) {
    case u' ':
    case u'"':
    case u'#':
    case u'\'':
    case u',':
    case u';':
    case u'=':
    case u'\\':
    case 0x1680:
    case 0x3000:
    case 0xFEFF:
        return true;
    default:
        break;
    }
    return (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
           (c >= 0x205F && c <= 0x206F) || (c >= 0xD800 && c <= 0xDFFF) ||
           (c >= 0xFDD0 && c <= 0xFDEF) || c >= 0xFFF0;
}

} // namespace

QString Scramble(const QString& text) {
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        // the character at position i + 1 (counting from 1) takes key character (i + 1) mod 10
        const char16_t digit = kScrambleKey[(i + 1) % 10] % 10;
        const char16_t c = out.at(i).unicode();
        const char16_t x = c ^ digit;
        // A pair is swapped only when both of its members are safe; an unsafe character and
        // its partner stay as they are. The mapping stays its own inverse.
        if (!IsUnsafe(c) && !IsUnsafe(x)) {
            out[i] = QChar(x);
        }
    }
    return out;
}

double RoundDecimal(double value, int decimals) {
    static constexpr double kScale[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    if (!std::isfinite(value)) {
        return value;
    }
    const double scale = kScale[qBound(0, decimals, 8)];
    const double a = std::fabs(value * scale);
    if (a >= 4503599627370496.0) { // 2^52: no fraction left to round
        return value;
    }
    double whole = std::floor(a);
    // a decimal half that binary holds a little below (267.4999999999999 for 2.675 × 100)
    // still rounds up; the tolerance is far below any digit a money value carries
    const double tolerance = std::max(a, 1.0) * 1e-14;
    if (a - whole >= 0.5 - tolerance) {
        whole += 1.0;
    }
    if (whole == 0.0) {
        return 0.0;
    }
    return std::copysign(whole / scale, value);
}

QString SafeFileName(const QString& name, const QString& fallback) {
    static const QString bad = QStringLiteral("/\\:*?\"<>|");
    QString out = name.trimmed();
    for (QChar& c : out) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || bad.contains(c) ||
            c.category() == QChar::Other_Format) {
            c = QLatin1Char('_');
        }
    }
    // "..x" and ".hidden" as well as "." and ".."
    for (qsizetype i = 0; i < out.size() && out.at(i) == QLatin1Char('.'); ++i) {
        out[i] = QLatin1Char('_');
    }
    if (out.trimmed().isEmpty()) {
        return fallback;
    }
    return out.left(200); // file systems take 255 bytes; the caller adds a suffix
}

QString FileInFolder(const QString& folder, const QString& name) {
    const QDir dir(folder);
    const QString base = dir.absolutePath();
    const QString path = QDir::cleanPath(dir.absoluteFilePath(SafeFileName(name)));
    if (QFileInfo(path).absolutePath() != QDir::cleanPath(base)) {
        throw EQzError(QStringLiteral("文件名 “%1” 不能使用.").arg(name));
    }
    return path;
}
