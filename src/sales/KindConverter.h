#pragma once
#include "data/DataSet.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>

// Converts values read from a query to the kind of the field they fill (Null stays Null), so
// that the computed sets can load their rows without a second conversion. A list of many lines
// holds few distinct dates: each date text is parsed once per converter.
class TKindConverter {
public:
    QVariant operator()(TFieldKind kind, const QVariant& raw);

private:
    QHash<QString, QDateTime> m_dates;
};
