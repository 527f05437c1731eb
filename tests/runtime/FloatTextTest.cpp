/*
 * Checks the conversions between double and text in both directions, with the decimal comma as the
 * default separator. Tables of values drive parameterized tests for the general format, for
 * accepted texts and for refused ones. Single tests then cover a separator given by the caller,
 * the error message and the default value. One test replaces the process-wide settings and must
 * put them back, since the other tests rely on the comma.
 */
#include "runtime/FloatText.h"

#include "runtime/ConvertError.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

struct ToTextCase
{
    double value;
    const char* expected;
};

// GoogleTest finds this overload by argument type and uses it to show the parameter in its
// messages; without it a plain struct is printed as raw bytes.
void PrintTo(const ToTextCase& c, std::ostream* os)
{
    *os << c.value;
}

class FloatToStrCases : public ::testing::TestWithParam<ToTextCase>
{
};

TEST_P(FloatToStrCases, generalFormat)
{
    EXPECT_EQ(FloatToStr(GetParam().value), QString::fromLatin1(GetParam().expected)) << GetParam().value;
}

// Values are cut to 15 significant digits, so 0.1 + 0.2, stored as 0.30000000000000004, prints
// "0,3". Plain notation holds from 0.00001 to below 1E15; 0.000001 and 1e15 already switch to an
// exponent, written without plus sign or padding. Negative zero loses its sign.
INSTANTIATE_TEST_SUITE_P(
    Values, FloatToStrCases,
    ::testing::Values(ToTextCase{12.34, "12,34"}, ToTextCase{5, "5"}, ToTextCase{12345, "12345"},
                      ToTextCase{0.1 + 0.2, "0,3"}, ToTextCase{0, "0"}, ToTextCase{-0.0, "0"},
                      ToTextCase{-7.25, "-7,25"}, ToTextCase{12345.0 * 1000 / 1000, "12345"},
                      ToTextCase{12.345 * 1000, "12345"}, ToTextCase{0.00001, "0,00001"},
                      ToTextCase{0.000001, "1E-6"}, ToTextCase{1.5e-7, "1,5E-7"}, ToTextCase{1e-7, "1E-7"},
                      ToTextCase{999999999999999, "999999999999999"}, ToTextCase{1e15, "1E15"},
                      ToTextCase{1234567890123456789.0, "1,23456789012346E18"},
                      ToTextCase{1.0 / 3, "0,333333333333333"}, ToTextCase{2.0 / 3, "0,666666666666667"},
                      ToTextCase{std::numeric_limits<double>::infinity(), "INF"},
                      ToTextCase{-std::numeric_limits<double>::infinity(), "-INF"},
                      ToTextCase{std::numeric_limits<double>::quiet_NaN(), "NAN"}));

TEST(FloatToStr, usesTheGivenSeparator)
{
    TFormatSettings settings;
    settings.DecimalSeparator = u'.';
    EXPECT_EQ(FloatToStr(12.5, settings), "12.5");
}

struct ParseCase
{
    const char* text;
    double expected;
};

void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class StrToFloatAccepts : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(StrToFloatAccepts, withComma)
{
    // No accepted case expects -1, so a call that returns true without storing a result is caught.
    double value = -1;
    ASSERT_TRUE(TryStrToFloat(QString::fromLatin1(GetParam().text), value)) << GetParam().text;
    EXPECT_DOUBLE_EQ(value, GetParam().expected);
    EXPECT_DOUBLE_EQ(StrToFloat(QString::fromLatin1(GetParam().text)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, StrToFloatAccepts,
                         ::testing::Values(ParseCase{"12,5", 12.5}, ParseCase{"12", 12},
                                           ParseCase{"-3,25", -3.25}, ParseCase{"+7", 7},
                                           ParseCase{"  4,5  ", 4.5}, ParseCase{",5", 0.5},
                                           ParseCase{"5,", 5}, ParseCase{"1,5E3", 1500},
                                           ParseCase{"1e-2", 0.01}, ParseCase{"2E+2", 200},
                                           ParseCase{"0012,500", 12.5}));

class StrToFloatRefuses : public ::testing::TestWithParam<const char*>
{
};

TEST_P(StrToFloatRefuses, withComma)
{
    const QString text = QString::fromLatin1(GetParam());
    // The start value shows that a failed parse does not write to its output argument.
    double value = 99;
    EXPECT_FALSE(TryStrToFloat(text, value));
    EXPECT_EQ(value, 99) << "a refused text leaves the value alone";
    EXPECT_THROW(StrToFloat(text), EConvertError);
}

// Thousands points are not skipped, so "1.234,5" fails. A leading tab fails although leading
// spaces pass, and "1e400" fails because it exceeds the range of a double.
INSTANTIATE_TEST_SUITE_P(Texts, StrToFloatRefuses,
                         ::testing::Values("", " ", "abc", "12.5", "1.234,5", "1,2,3", "-", "+,", ",", "1e",
                                           "1e+", "12a", "a12", "1 2", "--1", "\t1", "1e400", "0x10"));

TEST(StrToFloat, explicitSeparator)
{
    EXPECT_DOUBLE_EQ(StrToFloat("12.5", u'.'), 12.5);
    double value = 0;
    // The given separator replaces the comma instead of being accepted beside it.
    EXPECT_FALSE(TryStrToFloat("12,5", value, u'.'));
}

TEST(StrToFloat, messageNamesTheText)
{
    try {
        StrToFloat("abc");
        // Reached only when StrToFloat returns normally; the catch block then has nothing to
        // check.
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid floating point value");
    }
}

TEST(StrToFloat, followsTheProcessSettings)
{
    const TFormatSettings saved = FormatSettings();
    TFormatSettings dot = saved;
    dot.DecimalSeparator = u'.';
    SetFormatSettings(dot);
    double value = 0;
    const bool dotAccepted = TryStrToFloat("2.5", value);
    const QString text = FloatToStr(2.5);
    // Restored before the first check, with the results already held in locals, so later tests
    // find the settings they expect.
    SetFormatSettings(saved);

    EXPECT_TRUE(dotAccepted);
    EXPECT_DOUBLE_EQ(value, 2.5);
    EXPECT_EQ(text, "2.5");
}

TEST(StrToFloatDef, givesTheDefaultOnBadText)
{
    EXPECT_DOUBLE_EQ(StrToFloatDef("x", 7), 7);
    EXPECT_DOUBLE_EQ(StrToFloatDef("3,5", 7), 3.5);
}

} // namespace
