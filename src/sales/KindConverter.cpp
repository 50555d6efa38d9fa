/*
 * Converts a raw query value to the form its field kind needs, keeping null as null, and passes
 * values already of the right type through unchanged. Integers read from doubles round to the
 * nearest, so 2.6 gives 3. Date texts are parsed once each and cached, invalid results included,
 * so a repeated bad text also yields null without being parsed again.
 */
#include "sales/KindConverter.h"

#include "data/Database.h"

#include <cmath>

QVariant TKindConverter::operator()(TFieldKind kind, const QVariant& raw) {
    if (raw.isNull()) {
        return QVariant();
    }
    switch (kind) {
    case TFieldKind::Integer:
        switch (raw.typeId()) {
        case QMetaType::Int:
            return raw;
        case QMetaType::Double:
            return QVariant(int(std::llround(raw.toDouble())));
        default:
            return QVariant(raw.toInt());
        }
    case TFieldKind::Float:
    case TFieldKind::Currency:
        return raw.typeId() == QMetaType::Double ? raw : QVariant(raw.toDouble());
    case TFieldKind::DateTime: {
        if (raw.typeId() != QMetaType::QString) {
            const QDateTime dt = TDatabase::ParseDateTime(raw);
            return dt.isValid() ? QVariant(dt) : QVariant();
        }
        const QString text = raw.toString();
        auto it = m_dates.constFind(text);
        if (it == m_dates.constEnd()) {
            it = m_dates.insert(text, TDatabase::ParseDateTime(raw));
        }
        return it->isValid() ? QVariant(*it) : QVariant();
    }
    case TFieldKind::Boolean:
        return QVariant(raw.toBool());
    case TFieldKind::String:
    case TFieldKind::WideString:
    case TFieldKind::Memo:
        return raw.typeId() == QMetaType::QString ? raw : QVariant(raw.toString());
    default:
        return raw;
    }
}
