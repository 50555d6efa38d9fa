/*
 * Fills the sales options from the settings store's current values each time they are asked for,
 * and rounds quantities, prices and amounts with the decimals found there.
 */
#include "sales/SalesOptions.h"

#include "admin/Settings.h"
#include "core/Common.h"

namespace {

// "0.000" -> 3; no format loaded yet -> the default
int DecimalsOf(const QString& format, int fallback) {
    // An empty format means no settings have been loaded yet.
    if (format.isEmpty()) {
        return fallback;
    }
    const int dot = int(format.indexOf(QLatin1Char('.')));
    // For example, "0.000" has its dot at 1 and size 5, so 5 - 1 - 1 = 3; a format with no dot
    // gives 0.
    return dot < 0 ? 0 : int(format.size()) - dot - 1;
}

} // namespace

const TSalesOptions& SalesOptions() {
    // The one static copy is refreshed on every call, so a reference kept from an earlier call
    // shows the newest values too.
    static TSalesOptions options;
    options.WareCodeCaption = WareCodeCaption;
    options.WareNameCaption = WareNameCaption;
    options.WarePartNoCaption = WarePartNoCaption;
    options.WareBrandCaption = WareBrandCaption;
    options.WarePackageCaption = WarePackageCaption;
    options.WareUnitCaption = WareUnitCaption;
    options.WareColorCaption = WareColorCaption;
    options.WareSizeCaption = WareSizeCaption;
    options.WarePropCaption = WarePropCaption;
    options.QtyDecimals = DecimalsOf(QtyFormat, 2);
    options.PriceDecimals = DecimalsOf(PriceFormat, 2);
    return options;
}

double RoundQty(double value) {
    return RoundDecimal(value, qMax(0, SalesOptions().QtyDecimals));
}

double RoundPrice(double value) {
    return RoundDecimal(value, qMax(0, SalesOptions().PriceDecimals));
}

double RoundMoney(double value) {
    return RoundDecimal(value, 2);
}
