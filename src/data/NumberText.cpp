#include "data/NumberText.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace {

// QByteArray counts as text too, so bytes read from a file go through Parse's format rather than
// through QVariant's conversion.
bool IsText(const QVariant& v) {
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
}

QString NotNumber(const QString& text) {
    return QStringLiteral("\"%1\" 不是有效的数值(数值写作 1234.56 或 1,234.56).").arg(text);
}

QString OutOfIntRange(const QString& shown) {
    return QStringLiteral("\"%1\" 超出了整数的范围(%2 至 %3).")
        .arg(shown)
        .arg(std::numeric_limits<int>::min())
        .arg(std::numeric_limits<int>::max());
}

// The value as the user wrote it: whole numbers without exponent.
QString Shown(const QVariant& v) {
    // A whole double below 1e18 is printed through qint64, so 3e9 shows as 3000000000; other
    // doubles keep 17 significant digits.
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e18) {
            return QString::number(qint64(d));
        }
        return QString::number(d, 'g', 17);
    }
    // Other values are cut to 60 characters, the same limit Parse uses when it quotes text.
    return v.toString().trimmed().left(60);
}

} // namespace

bool TNumberText::Parse(const QString& text, double* value, QString* why) {
    static const QRegularExpression plain(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    static const QRegularExpression grouped(
        QStringLiteral("^[+-]?[0-9]{1,3}(,[0-9]{3})+(\\.[0-9]*)?$"));
    const QString t = text.trimmed();
    QString digits;
    if (plain.match(t).hasMatch()) {
        digits = t;
    } else if (grouped.match(t).hasMatch()) {
        digits = QString(t).remove(QLatin1Char(','));
    } else {
        *why = NotNumber(text.trimmed().left(60));
        return false;
    }
    bool ok = false;
    const double d = digits.toDouble(&ok);
    // An exponent such as "1e400" passes the plain pattern but overflows to infinity, so it gets
    // the range message, not the format one.
    if (!ok || !std::isfinite(d)) {
        *why = QStringLiteral("\"%1\" 超出了数值的范围.").arg(t.left(60));
        return false;
    }
    *value = d;
    return true;
}

bool TNumberText::ToDouble(const QVariant& value, double* out, QString* why) {
    if (IsText(value)) {
        return Parse(value.toString(), out, why);
    }
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok || !std::isfinite(d)) {
        *why = NotNumber(value.toString());
        return false;
    }
    *out = d;
    return true;
}

bool TNumberText::ToInt(const QVariant& value, bool round, int* out, QString* why) {
    const QString shown = Shown(value);
    // Integer variants skip the double route, so large 64-bit values are range-checked exactly.
    switch (value.typeId()) {
    case QMetaType::Int:
        *out = value.toInt();
        return true;
    case QMetaType::LongLong:
    case QMetaType::Long: {
        const qlonglong n = value.toLongLong();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
            *why = OutOfIntRange(shown);
            return false;
        }
        *out = int(n);
        return true;
    }
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::ULong: {
        const qulonglong n = value.toULongLong();
        if (n > qulonglong(std::numeric_limits<int>::max())) {
            *why = OutOfIntRange(shown);
            return false;
        }
        *out = int(n);
        return true;
    }
    default:
        break;
    }
    double d = 0;
    if (!ToDouble(value, &d, why)) {
        if (IsText(value)) {
            *why = QStringLiteral("\"%1\" 不是有效的整数.").arg(shown);
        }
        return false;
    }
    // With round, 2.5 becomes 3 (std::round rounds halves away from zero); without round, 2.5 is
    // refused.
    if (round) {
        d = std::round(d);
    } else if (d != std::floor(d)) {
        *why = QStringLiteral("\"%1\" 不是整数.").arg(shown);
        return false;
    }
    // 2147483648 passes the fraction check but is refused here.
    if (d < double(std::numeric_limits<int>::min()) ||
        d > double(std::numeric_limits<int>::max())) {
        *why = OutOfIntRange(shown);
        return false;
    }
    *out = int(d);
    return true;
}
