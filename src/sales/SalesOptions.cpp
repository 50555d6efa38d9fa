#include "sales/SalesOptions.h"

#include <cmath>

TSalesOptions& SalesOptions() {
    static TSalesOptions options;
    return options;
}

namespace {
double RoundTo(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // away from zero at the half, as the format routines of the program do
    return std::round(value * scale) / scale;
}
} // namespace

double RoundQty(double value) {
    return RoundTo(value, qMax(0, SalesOptions().QtyDecimals));
}

double RoundMoney(double value) {
    return RoundTo(value, 2);
}
