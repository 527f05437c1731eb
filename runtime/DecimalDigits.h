#pragma once

#include <string>

// A finite double as decimal digits: value = sign * 0.Digits * 10^Exponent.
// Digits holds no trailing zeros and is empty for zero.
struct TDecimalDigits
{
    bool Negative = false;
    std::string Digits;
    int Exponent = 0;

    bool IsZero() const { return Digits.empty(); }
    // The digit at the given power of ten ('0' outside the significant digits).
    char DigitAtPower(int power) const;
};

// Delphi's FloatToDecimal: the value to `precision` significant digits, then rounded half away
// from zero to `decimals` places after the point. Rounding on the decimal digits rather than on
// the binary value makes 1.005 round to 1.01, as Delphi does. `value` must be finite.
TDecimalDigits FloatToDecimal(double value, int precision = 15, int decimals = 9999);
