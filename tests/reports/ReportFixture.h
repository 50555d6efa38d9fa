#pragma once
#include "data/ClientDataSet.h"
#include "reports/ReportRender.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

// Data for the engine without a database: in-memory data sets by name and plain values.
class TMapSource : public TRptDataSource {
public:
    QHash<QString, TDataSet*> Sets;
    QHash<QString, QVariant> Values;
    TDataSet* FindDataSet(const QString& name) const override { return Sets.value(name); }
    bool FindValue(const QString& name, QVariant& value) const override {
        if (!Values.contains(name)) {
            return false;
        }
        value = Values.value(name);
        return true;
    }
};

// A small in-memory table: fields as "Name:kind" (s text, i integer, f float, m money,
// d date) and rows of values in that order.
std::unique_ptr<TQzClientDataSet> MakeTable(const QStringList& fields,
                                            const QList<QVariantList>& rows);

// The head of a delivery ("d0") and n goods lines ("d1") with predictable values:
// line i (from 1) has code W<i>, quantity i, price 1.5 and amount i * 1.5.
std::unique_ptr<TQzClientDataSet> MakeBillHead();
std::unique_ptr<TQzClientDataSet> MakeBillLines(int n);

// Renders with the clock fixed at 2012-03-05 10:30.
TPreparedReport RenderFixed(const TRptTemplate& t, const TRptDataSource& source,
                            QStringList* warnings = nullptr);

// Compares a dump with tests/fixtures/reports/<name>.txt. With QZ_UPDATE_GOLDEN=1 the file is
// written instead. On a difference the actual dump is written beside the build for diffing,
// and the first differing line is returned in *message.
bool MatchesGolden(const QString& name, const QString& dump, QString* message);
