/*
 * Pins down the Delphi-style string helpers by comparing results for literal inputs, edge cases
 * first. Positions count from 1, and 0 from a search means not found. Delete and Insert change the
 * QString they are given, while the other helpers are checked through what they return. The tests
 * share no state and can run in any order.
 */
#include "runtime/DelphiStrings.h"

#include "runtime/ConvertError.h"

#include <gtest/gtest.h>

namespace {

TEST(Copy, oneBasedWithClampedEdges)
{
    EXPECT_EQ(Copy("abcdef", 1, 3), "abc");
    EXPECT_EQ(Copy("abcdef", 4, 10), "def");
    // A start below 1 is moved to 1 without shortening the count, so (-5, 2) still gives two
    // characters.
    EXPECT_EQ(Copy("abcdef", 0, 2), "ab");
    EXPECT_EQ(Copy("abcdef", -5, 2), "ab");
    EXPECT_EQ(Copy("abcdef", 6, 1), "f");
    EXPECT_EQ(Copy("abcdef", 7, 1), "");
    EXPECT_EQ(Copy("abcdef", 2, 0), "");
    EXPECT_EQ(Copy("abcdef", 2, -1), "");
    EXPECT_EQ(Copy("", 1, 1), "");
}

TEST(Pos, oneBasedZeroWhenAbsent)
{
    EXPECT_EQ(Pos("a", "abc"), 1);
    EXPECT_EQ(Pos("c", "abc"), 3);
    EXPECT_EQ(Pos("bc", "abcbc"), 2);
    EXPECT_EQ(Pos("x", "abc"), 0);
    // An empty search text counts as absent, not as found at 1.
    EXPECT_EQ(Pos("", "abc"), 0);
    EXPECT_EQ(Pos("ERROR", "  ERROR_0006: x"), 3);
}

TEST(Delete, removesInPlace)
{
    struct Case
    {
        int index;
        int count;
        const char* expected;
    };
    // Unlike Copy, Delete does not clamp the index: {0, 2} leaves the text alone. Only the count
    // is cut, so {5, 10} removes just "ef".
    for (const Case& c : {Case{1, 2, "cdef"}, Case{5, 10, "abcd"}, Case{3, 1, "abdef"}, Case{0, 2, "abcdef"},
                          Case{7, 1, "abcdef"}, Case{2, 0, "abcdef"}}) {
        QString text = "abcdef";
        Delete(text, c.index, c.count);
        EXPECT_EQ(text, c.expected) << c.index << "," << c.count;
    }
}

TEST(Insert, clampsThePosition)
{
    QString text = "ace";
    // The calls build on each other: "ace", "abce", "<abce", "<abce>". Position 0 acts as 1, and
    // 99 as the end.
    Insert("b", text, 2);
    Insert("<", text, 0);
    Insert(">", text, 99);
    EXPECT_EQ(text, "<abce>");
}

TEST(Trim, removesBlanksAndControlCharacters)
{
    // The NUL is appended as a QChar because fromUtf8 stops at the first zero byte of a C string.
    const QString text = QString::fromUtf8("\t\r\n \x01") + QChar(u'\0') + "a b" + QChar(u'\0') + " \r\n";
    EXPECT_EQ(Trim(text), "a b");
    EXPECT_EQ(TrimLeft(text), QString("a b") + QChar(u'\0') + " \r\n");
    EXPECT_EQ(TrimRight(text), QString::fromUtf8("\t\r\n \x01") + QChar(u'\0') + "a b");
    // The no-break space is not a blank here, so it survives Trim.
    EXPECT_EQ(Trim(QString::fromUtf8("\u00a0x\u00a0")), QString::fromUtf8("\u00a0x\u00a0"));
    EXPECT_EQ(Trim(" \t "), "");
    EXPECT_EQ(TrimRight(""), "");
}

TEST(UpperCase, asciiOnlyUnlessAnsi)
{
    EXPECT_EQ(UpperCase(QString::fromUtf8("kg ação")), QString::fromUtf8("KG AçãO"));
    EXPECT_EQ(AnsiUpperCase(QString::fromUtf8("kg ação")), QString::fromUtf8("KG AÇÃO"));
    EXPECT_EQ(LowerCase(QString::fromUtf8("KG AÇÃO")), QString::fromUtf8("kg aÇÃo"));
    EXPECT_EQ(AnsiLowerCase(QString::fromUtf8("KG AÇÃO")), QString::fromUtf8("kg ação"));
}

TEST(StrToInt, acceptedTexts)
{
    struct Case
    {
        const char* text;
        int expected;
    };
    // The lowest int is written as a subtraction because 2147483648 does not fit an int literal.
    for (const Case& c :
         {Case{"42", 42}, Case{"-7", -7}, Case{"+3", 3}, Case{"  12", 12}, Case{"0006", 6}, Case{"$FF", 255},
          Case{"0x10", 16}, Case{"2147483647", 2147483647}, Case{"-2147483648", -2147483647 - 1}})
        EXPECT_EQ(StrToInt(c.text), c.expected) << c.text;
}

TEST(StrToInt, refusedTexts)
{
    // A trailing blank is refused although leading ones are accepted, and so is a hex prefix
    // without digits.
    for (const char* text :
         {"", " ", "12 ", "1,5", "abc", "2147483648", "-2147483649", "$", "0x", "--1", "$G"}) {
        EXPECT_EQ(StrToIntDef(text, -99), -99) << text;
        EXPECT_THROW(StrToInt(text), EConvertError) << text;
    }
}

TEST(IntToStr, plainDecimal)
{
    EXPECT_EQ(IntToStr(-15), "-15");
    EXPECT_EQ(IntToStr(1234567890123LL), "1234567890123");
}

} // namespace
