#pragma once
#include <QList>
#include <QString>

class TDataSet;
class TField;

// The slices of the profit chart: one per row with a positive value of the analysis field,
// largest first (a pie cannot show a loss or nothing as a share); the rows left out are
// counted.
struct TPieSlice {
    QString Label;
    double Value = 0;
};
struct TPieData {
    QList<TPieSlice> Slices;
    int LeftOut = 0;
    double Total = 0;
};
TPieData PieData(const TDataSet& set, const TField* item, const TField* value);
