/*
 * Runs FormatFloat over a table of masks, values and expected texts, then checks custom separators
 * and the refusal of scientific masks. In a mask the point marks the decimals and the comma asks
 * for grouping, whatever the output uses; the table expects a decimal comma and thousands points.
 * Up to three sections split by semicolons serve positive, negative and zero values.
 */
#include "runtime/FormatFloat.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

struct FormatCase
{
    const char* mask;
    double value;
    const char* expected;
};

// Shows a failing case as the call that produced it.
void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << "FormatFloat(\"" << c.mask << "\", " << c.value << ")";
}

class FormatFloatCases : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(FormatFloatCases, matchesDelphi)
{
    const FormatCase& c = GetParam();
    // Masks and expected texts are both read as UTF-8, so literals outside ASCII would compare
    // correctly.
    EXPECT_EQ(FormatFloat(QString::fromUtf8(c.mask), c.value), QString::fromUtf8(c.expected));
}

// Digits fill the mask from the right, so 1234 in "00-00" gives "12-34", and surplus digits are
// kept: "000" prints 1234 whole. The double for 1.005 lies just below it; rounding to 15 digits
// first restores the tie and gives "1,01". A negative section supplies its own sign, hence
// "(5,00)", while an empty section falls back to the first one: -3 in "0.00;;'zero'" is "-3,00". A
// value that rounds to zero drops its minus.
INSTANTIATE_TEST_SUITE_P(
    Masks, FormatFloatCases,
    ::testing::Values(
        // Forced and optional digits.
        FormatCase{"00000000", 4711, "00004711"}, FormatCase{"000", 7, "007"}, FormatCase{"00", 4, "04"},
        FormatCase{"000", 1234, "1234"}, FormatCase{"#", 0, ""}, FormatCase{"#", 5, "5"},
        FormatCase{"0", 0, "0"}, FormatCase{"0", 2.5, "3"}, FormatCase{"0", -2.5, "-3"},
        FormatCase{"0", 0.4, "0"}, FormatCase{"#.##", 0.5, ",5"}, FormatCase{"0.##", 1, "1"},
        FormatCase{"0.##", 1.2, "1,2"}, FormatCase{"0.0#", 1.234, "1,23"}, FormatCase{".00", 12.5, "12,50"},
        // Decimal rounding on 15 significant digits, half away from zero.
        FormatCase{"0.00", 1.005, "1,01"}, FormatCase{"0.00", 2.675, "2,68"},
        FormatCase{"0.00", -1.005, "-1,01"}, FormatCase{"0.00", 0.995, "1,00"},
        FormatCase{"0", 999.5, "1000"}, FormatCase{"0.000", 0.0005, "0,001"},
        // Grouping.
        FormatCase{"#,##0.00", 12.5, "12,50"}, FormatCase{"#,##0.00", 1234567.891, "1.234.567,89"},
        FormatCase{"#,##0.00", 0.5, "0,50"}, FormatCase{"#,##0", 999, "999"},
        FormatCase{"#,##0", 1000, "1.000"}, FormatCase{"#,##0.00", -1234.5, "-1.234,50"},
        FormatCase{"0,000", 7, "0.007"}, FormatCase{"#,##0.00", 999999.999, "1.000.000,00"},
        FormatCase{"#####0.00", 12.5, "12,50"},
        // Literal text.
        FormatCase{"0.000 Kg", 1234.5, "1234,500 Kg"}, FormatCase{"'CX'000000", 42, "CX000042"},
        FormatCase{"\"R$ \"#,##0.00", 1500, "R$ 1.500,00"}, FormatCase{"'0.#,;'0", 3, "0.#,;3"},
        FormatCase{"00-00", 1234, "12-34"},
        // Signs and sections.
        FormatCase{"0.00", -5, "-5,00"}, FormatCase{"0.00", -0.001, "0,00"},
        FormatCase{"'CX'000", -42, "-CX042"}, FormatCase{"0.00;(0.00)", -5, "(5,00)"},
        FormatCase{"0.00;(0.00)", 5, "5,00"}, FormatCase{"0.00;(0.00);'zero'", 0, "zero"},
        FormatCase{"0.00;(0.00);'zero'", -3, "(3,00)"}, FormatCase{"0.00;;'zero'", -3, "-3,00"},
        FormatCase{"0.00;(0.00)", 0, "0,00"}, FormatCase{"0.0;-0.0;", 0, "0,0"},
        // Empty mask: general format.
        FormatCase{"", 12.34, "12,34"}, FormatCase{"", 1e20, "1E20"}));

TEST(FormatFloat, usesTheGivenSettings)
{
    TFormatSettings settings;
    settings.DecimalSeparator = u'.';
    settings.ThousandSeparator = u',';
    // Only the output characters are swapped; the mask is written as before.
    EXPECT_EQ(FormatFloat("#,##0.00", 1234567.891, settings), "1,234,567.89");
}

TEST(FormatFloat, scientificMaskIsRefused)
{
    EXPECT_THROW(FormatFloat("0.00E+00", 1234.5), std::invalid_argument);
    // Inside quotes the exponent mark is plain text, so the mask is accepted.
    EXPECT_EQ(FormatFloat("0 'E+'", 5), "5 E+");
}

} // namespace
