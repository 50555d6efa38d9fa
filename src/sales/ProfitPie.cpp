/*
 * Reads every row of an open data set into pie slices of the value field.
 */
#include "sales/ProfitPie.h"

#include "data/DataSet.h"

#include <algorithm>

TPieData PieData(const TDataSet& set, const TField* item, const TField* value) {
    TPieData d;
    if (!set.Active()) {
        return d;
    }
    for (int r = 0; r < set.RecordCount(); ++r) {
        const double v = set.ValueAt(r, value->Index()).toDouble();
        if (v > 0) {
            d.Slices.append({set.ValueAt(r, item->Index()).toString(), v});
            d.Total += v;
        } else {
            ++d.LeftOut;
        }
    }
    // A stable sort keeps rows of equal value in data set order.
    std::stable_sort(d.Slices.begin(), d.Slices.end(),
                     [](const TPieSlice& a, const TPieSlice& b) { return a.Value > b.Value; });
    return d;
}
