#include "sales/SalesOptions.h"

#include "core/Common.h"

TSalesOptions& SalesOptions() {
    static TSalesOptions options;
    return options;
}

double RoundQty(double value) {
    return RoundDecimal(value, qMax(0, SalesOptions().QtyDecimals));
}

double RoundMoney(double value) {
    return RoundDecimal(value, 2);
}
