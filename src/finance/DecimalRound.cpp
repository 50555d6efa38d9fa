#include "finance/DecimalRound.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

double RoundDecimal(double value, int decimals) {
    if (!std::isfinite(value) || value == 0) {
        return value;
    }
    // the shortest honest decimal form: 15 significant digits, as a double is printed
    char text[40];
    std::snprintf(text, sizeof text, "%.14e", std::fabs(value));
    // "d.dddddddddddddde±x": mantissa digits as one integer and the decimal exponent
    long long mantissa = 0;
    const char* p = text;
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') {
            mantissa = mantissa * 10 + (*p - '0');
        }
    }
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    // value = mantissa * 10^(exponent - 14); scaled = value * 10^decimals
    const int shift = exponent - 14 + decimals;
    if (shift >= 0) {
        return value; // no digit beyond the wanted decimals
    }
    if (shift < -16) {
        return std::copysign(0.0, value);
    }
    long long divisor = 1;
    for (int i = 0; i < -shift; ++i) {
        divisor *= 10;
    }
    long long scaled = mantissa / divisor;
    if ((mantissa % divisor) * 2 >= divisor) {
        ++scaled; // half away from zero
    }
    const double result = double(scaled) / std::pow(10.0, decimals);
    return value < 0 ? -result : result;
}
