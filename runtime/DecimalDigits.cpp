/*
 * Prints a double in scientific notation and rounds the printed digits. FloatToDecimal passes them
 * to roundDigits and strips trailing zeros; DigitAtPower then reads the result by place.
 */
#include "runtime/DecimalDigits.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

char TDecimalDigits::DigitAtPower(int power) const
{
    // For 123.4, Digits is "1234" and Exponent 3: power 0 gives index 2, the '3'.
    const int index = Exponent - 1 - power;
    if (index < 0 || index >= static_cast<int>(Digits.size()))
        return '0';
    return Digits[index];
}

namespace {

// Rounds the digits half away from zero so that `keep` digits remain.
void roundDigits(TDecimalDigits& decimal, int keep)
{
    if (keep >= static_cast<int>(decimal.Digits.size()))
        return;
    // The value is below a tenth of the last place kept. With keep 0 it may still round up: 0.06
    // to one place becomes 0.1.
    if (keep < 0) {
        decimal.Digits.clear();
        return;
    }
    const bool up = decimal.Digits[keep] >= '5';
    decimal.Digits.resize(keep);
    if (!up)
        return;
    int i = keep - 1;
    while (i >= 0 && decimal.Digits[i] == '9') {
        decimal.Digits[i] = '0';
        --i;
    }
    if (i >= 0) {
        ++decimal.Digits[i];
    } else {
        // All kept digits were nines: 9.99 to one place turns "99" into "100" and Exponent 1 into
        // 2.
        decimal.Digits.insert(decimal.Digits.begin(), '1');
        ++decimal.Exponent;
    }
}

} // namespace

TDecimalDigits FloatToDecimal(double value, int precision, int decimals)
{
    TDecimalDigits decimal;
    if (value == 0)
        return decimal;
    decimal.Negative = value < 0;

    // Locale-independent "d.ddde+XX" with exactly `precision` significant digits.
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, std::fabs(value),
                                      std::chars_format::scientific, precision - 1);
    const std::string scientific(text, result.ptr);
    const auto e = scientific.find('e');
    for (std::size_t i = 0; i < e; ++i) {
        if (scientific[i] != '.')
            decimal.Digits.push_back(scientific[i]);
    }
    // One higher than printed, because the point moves before the first digit.
    decimal.Exponent = std::atoi(scientific.c_str() + e + 1) + 1;

    roundDigits(decimal, decimal.Exponent + decimals);
    while (!decimal.Digits.empty() && decimal.Digits.back() == '0')
        decimal.Digits.pop_back();
    // A value rounded away loses its sign: -0.001 to two places is plain zero.
    if (decimal.Digits.empty()) {
        decimal.Negative = false;
        decimal.Exponent = 0;
    }
    return decimal;
}
