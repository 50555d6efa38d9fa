#pragma once

// Rounds as formatting with "0.00" (decimals = 2) and reading the text back would: on the
// decimal value the number stands for (its 15 significant digits), half away from zero.
// 2.675, stored in binary as 2.67499999..., therefore gives 2.68, and -2.675 gives -2.68.
double RoundDecimal(double value, int decimals);

inline double RoundFund(double value) {
    return RoundDecimal(value, 2);
}
