// The Oracle built-ins on a bare SQLite connection, one table of cases per family.
// Expected values: "<null>", a number as SQLite prints it, a text as it stands, or
// "error: <part of the message>".

#include "erp/OracleFunctions.h"

#include <QString>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// One table row: SQL text to evaluate and the printed result it must give. Both members point at
// string literals, so the tables can be built during static initialisation and copied without any
// ownership to track.
struct Case
{
    const char* expression;
    const char* expected;
};

// GoogleTest prints a test's parameter through this operator. It has to sit in the same namespace
// as Case to be found by argument lookup; without it a failure would show the raw bytes of the
// struct.
std::ostream& operator<<(std::ostream& os, const Case& c)
{
    return os << c.expression;
}

// 2024-03-15 14:05:09, a Friday, as a day number since 1899-12-30.
const QString kWhen = QStringLiteral("(45366 + 50709 / 86400.0)");

// Runs each case on a connection of its own, so no state passes from one expression to the next.
// check() is the entry point: it takes the parameter, sends it through evaluate() and compares
// strings.
class OracleFunctions : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        // A fatal assertion here makes GoogleTest skip the test body, so evaluate() never runs on
        // a connection that failed to open.
        ASSERT_EQ(sqlite3_open(":memory:", &m_db), SQLITE_OK);
        // SQLite keeps user functions per connection, so each new handle needs them before its
        // first statement is prepared.
        erp::registerOracleFunctions(m_db);
    }
    // sqlite3_close refuses with SQLITE_BUSY while a statement is still open, which is why
    // evaluate() finalizes its statement on each path that prepared one.
    void TearDown() override { sqlite3_close(m_db); }

    // Turns the first column of a one-row SELECT into text, folding errors and NULL into the same
    // string form, so that check() needs a single comparison.
    QString evaluate(QString expression)
    {
        // The replacement is a parenthesised sum, so it stays one operand inside a larger
        // expression. Left in place, $WHEN would be a valid SQLite parameter name and read as NULL
        // instead of failing.
        expression.replace(QLatin1String("$WHEN"), kWhen);
        const QByteArray sql = ("SELECT " + expression).toUtf8();
        sqlite3_stmt* stmt = nullptr;
        // A failed prepare leaves stmt null, so returning early leaks nothing. Mistakes found
        // while compiling, such as an unknown function, end here; those raised by a function on
        // its arguments usually appear at the step below.
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
            return "error: " + QString::fromUtf8(sqlite3_errmsg(m_db));
        QString result;
        if (sqlite3_step(stmt) != SQLITE_ROW) {
            result = "error: " + QString::fromUtf8(sqlite3_errmsg(m_db));
        } else if (sqlite3_column_type(stmt, 0) == SQLITE_NULL) {
            // The marker keeps SQL NULL apart from an empty string, which would print as nothing.
            // Cases such as TRIM('   ') depend on that difference.
            result = "<null>";
        } else if (sqlite3_column_type(stmt, 0) == SQLITE_FLOAT) {
            // Twelve significant digits hide binary rounding noise and drop a trailing ".0": 15/31
            // prints as 0.483870967742 and 45366.0 as 45366. A case therefore can't tell a whole
            // real from an integer.
            result = QString::number(sqlite3_column_double(stmt, 0), 'g', 12);
        } else {
            // Integers arrive here too, converted by SQLite. The returned pointer is valid only
            // until the statement is finalized, so the text is copied first.
            result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        }
        sqlite3_finalize(stmt);
        return result;
    }

    void check()
    {
        const Case& c = GetParam();
        const QString expected = QString::fromUtf8(c.expected);
        const QString actual = evaluate(QString::fromUtf8(c.expression));
        // An expected error needs only a part of the message. mid(7) cuts the seven characters of
        // "error: ", so "error: ORA-01722" accepts any error text containing that code, while a
        // plain value holding the code still fails on the prefix.
        if (expected.startsWith(QLatin1String("error: ")))
            EXPECT_TRUE(actual.startsWith(QLatin1String("error: ")) && actual.contains(expected.mid(7)))
                << c.expression << " gave [" << actual.toStdString() << "]";
        else
            EXPECT_EQ(actual.toStdString(), c.expected) << c.expression;
    }

    sqlite3* m_db = nullptr;
};

using General = OracleFunctions;
// The family names are aliases of one fixture class. Each alias gives its cases a suite name of
// their own, so a family can be filtered and run alone.
TEST_P(General, matchesOracle)
{
    check();
}
// Empty text counts as NULL, and DECODE matches NULL with NULL. The first search value sets how
// DECODE compares: '2' against 2 is numeric, 0 against '0' is text, and 'x' against 0 fails
// because 'x' is no number. GREATEST on texts compares characters, so '3' beats '10'. erp_concat
// skips NULLs and writes 1.5 with a decimal comma.
INSTANTIATE_TEST_SUITE_P(
    Oracle, General,
    ::testing::Values(Case{"NVL('', 'x')", "x"}, Case{"NVL(NULL, 2)", "2"}, Case{"NVL('a', 'x')", "a"},
                      Case{"NVL2('', 'set', 'unset')", "unset"}, Case{"NVL2(0, 'set', 'unset')", "set"},
                      Case{"DECODE(2, 1, 'one', 2, 'two', 3, 'three', 'other')", "two"},
                      Case{"DECODE(9, 1, 'one', 2, 'two', 'other')", "other"},
                      Case{"DECODE(9, 1, 'one', 2, 'two')", "<null>"},
                      Case{"DECODE(NULL, 1, 'one', NULL, 'null', 'other')", "null"},
                      Case{"DECODE('', NULL, 'empty is null', 'other')", "empty is null"},
                      Case{"DECODE('2', 2, 'numeric compare', 'text')", "numeric compare"},
                      Case{"DECODE(0, '0', 'text compare', 'no')", "text compare"},
                      Case{"DECODE('x', 0, 'a', 'b')", "error: ORA-01722"},
                      Case{"COALESCE('', NULL, 'c')", "c"}, Case{"GREATEST(3, 10, 7)", "10"},
                      Case{"GREATEST('3', '10')", "3"}, Case{"LEAST(3, 10, 7)", "3"},
                      Case{"GREATEST(1, NULL, 3)", "<null>"},
                      Case{"erp_concat('a', NULL, 1.5, '', 'b')", "a1,5b"},
                      Case{"erp_concat(NULL, '')", "<null>"}));

using Text = OracleFunctions;
TEST_P(Text, matchesOracle)
{
    check();
}
// Negative positions count from the end: INSTR('ABCABC', 'B', -3) starts at the fourth character
// and searches backwards, finding the B at 2. SUBSTR treats position 0 as 1 and cuts 2.9 to 2.
// Lengths are in characters, so 'ação' has 4 although UTF-8 needs 6 bytes. In TRANSLATE a
// character without a counterpart is removed: '-' becomes '_' and '.' disappears.
INSTANTIATE_TEST_SUITE_P(
    Oracle, Text,
    ::testing::Values(Case{"SUBSTR('ABCDEF', -2)", "EF"}, Case{"SUBSTR('ABCDEF', 0, 2)", "AB"},
                      Case{"SUBSTR('ABCDEF', 2, 3)", "BCD"}, Case{"SUBSTR('ABCDEF', 7)", "<null>"},
                      Case{"SUBSTR('ABCDEF', -7)", "<null>"}, Case{"SUBSTR('ABCDEF', 2, 0)", "<null>"},
                      Case{"SUBSTR('ABCDEF', 2.9, 2.9)", "BC"}, Case{"SUBSTR(12345, 2, 2)", "23"},
                      Case{"INSTR('ABCABC', 'B')", "2"}, Case{"INSTR('ABCABC', 'B', 3)", "5"},
                      Case{"INSTR('ABCABC', 'B', 1, 2)", "5"}, Case{"INSTR('ABCABC', 'B', -1)", "5"},
                      Case{"INSTR('ABCABC', 'B', -3)", "2"}, Case{"INSTR('ABCABC', 'X')", "0"},
                      Case{"INSTR('ABC', 'B', 1, 0)", "error: ORA-01428"}, Case{"RPAD('ABC', 5)", "ABC  "},
                      Case{"RPAD('ABC', 6, 'xy')", "ABCxyx"}, Case{"RPAD('ABCDEF', 3)", "ABC"},
                      Case{"LPAD('7', 3, '0')", "007"}, Case{"LPAD('ABCDEF', 2)", "AB"},
                      Case{"LPAD(123, 9, '0')", "000000123"}, Case{"RPAD('ABC', 0)", "<null>"},
                      Case{"RPAD(NULL, 3)", "<null>"}, Case{"TRIM('  a b  ')", "a b"},
                      Case{"TRIM('   ')", "<null>"}, Case{"TRIM('xxaxx', 'x')", "a"},
                      Case{"LTRIM('  a  ')", "a  "}, Case{"RTRIM('  a  ')", "  a"},
                      Case{"LTRIM('xxa', 'x')", "a"}, Case{"UPPER('ação')", "AÇÃO"},
                      Case{"LOWER('ÁB')", "áb"}, Case{"INITCAP('joão da SILVA-x')", "João Da Silva-X"},
                      Case{"LENGTH('')", "<null>"}, Case{"LENGTH('ação')", "4"}, Case{"LENGTH(12.5)", "4"},
                      Case{"REPLACE('a-b-c', '-')", "abc"}, Case{"REPLACE('a-b-c', '-', NULL)", "abc"},
                      Case{"REPLACE('a-b-c', '-', '+')", "a+b+c"}, Case{"REPLACE('abc', '', 'x')", "abc"},
                      Case{"TRANSLATE('a-b.c', '-.', '_')", "a_bc"}, Case{"CHR(65)", "A"},
                      Case{"ASCII('A')", "65"}));

using Number = OracleFunctions;
TEST_P(Number, matchesOracle)
{
    check();
}
// Results must look decimal although doubles are binary: 0.29 * 100 is stored just below 29, yet
// TRUNC gives 29, and ROUND(2.675, 2) gives 2.68. Halves round away from zero. MOD takes the sign
// of the dividend and returns the dividend when the divisor is 0. Text numbers may use a comma or
// a point.
INSTANTIATE_TEST_SUITE_P(
    Oracle, Number,
    ::testing::Values(
        Case{"ROUND(2.5)", "3"}, Case{"ROUND(-2.5)", "-3"}, Case{"ROUND(2.675, 2)", "2.68"},
        Case{"ROUND(1234.5, -2)", "1200"}, Case{"ROUND(NULL)", "<null>"}, Case{"TRUNC(2.99)", "2"},
        Case{"TRUNC(-2.99)", "-2"}, Case{"TRUNC(0.29 * 100)", "29"}, Case{"TRUNC(1.239, 2)", "1.23"},
        Case{"TRUNC('12,7')", "12"}, Case{"MOD(7, 3)", "1"}, Case{"MOD(-7, 3)", "-1"},
        Case{"MOD(7, -3)", "1"}, Case{"MOD(7, 0)", "7"}, Case{"MOD(5.5, 2)", "1.5"},
        Case{"FLOOR(-1.5)", "-2"}, Case{"CEIL(1.2)", "2"}, Case{"ABS(-3)", "3"}, Case{"SIGN(-0.5)", "-1"},
        Case{"POWER(2, 10)", "1024"}, Case{"SQRT(16)", "4"}, Case{"SQRT(-1)", "error: ORA-01428"},
        Case{"TO_NUMBER('12,5')", "12.5"}, Case{"TO_NUMBER(' 12.5 ')", "12.5"},
        Case{"TO_NUMBER('')", "<null>"}, Case{"TO_NUMBER('1a')", "error: ORA-01722: invalid number"},
        Case{"TO_NUMBER('1.234,50', '9G999D99')", "1234.5"}, Case{"TO_NUMBER('12-', '99MI')", "-12"}));

using NumberMask = OracleFunctions;
TEST_P(NumberMask, matchesOracle)
{
    check();
}
// A mask's width includes one place for the sign: '999D99' gives seven characters, so 0.5 becomes
// four spaces and ",50", and 1234 in '99' overflows to three '#'. FM drops the padding. In
// NLS_NUMERIC_CHARACTERS the decimal mark comes first and the group mark second.
INSTANTIATE_TEST_SUITE_P(
    Oracle, NumberMask,
    ::testing::Values(Case{"TO_CHAR(12.5, '999G990D00', 'NLS_NUMERIC_CHARACTERS='',.''')", "      12,50"},
                      Case{"TRIM(TO_CHAR(12.5, '999G990D00', 'NLS_NUMERIC_CHARACTERS='',.'''))", "12,50"},
                      Case{"TO_CHAR(12.5, 'FM999G990D00', 'NLS_NUMERIC_CHARACTERS='',.''')", "12,50"},
                      Case{"TO_CHAR(1234567.891, '9G999G990D00', 'NLS_NUMERIC_CHARACTERS=''.,''')",
                           " 1,234,567.89"},
                      Case{"TO_CHAR(1234.5, '9G999D99')", " 1.234,50"},
                      Case{"TO_CHAR(-12.5, '999D99')", " -12,50"}, Case{"TO_CHAR(0.5, '999D99')", "    ,50"},
                      Case{"TO_CHAR(0.5, '990D99')", "   0,50"}, Case{"TO_CHAR(0, '999')", "   0"},
                      Case{"TO_CHAR(123, '000000000')", " 000000123"}, Case{"TO_CHAR(1234, '99')", "###"},
                      Case{"TO_CHAR(1.5, 'FM9.99')", "1.5"}, Case{"TO_CHAR(12, '99MI')", "12 "},
                      Case{"TO_CHAR(-12, '99MI')", "12-"}, Case{"TO_CHAR(-12, 'S99')", "-12"},
                      Case{"TO_CHAR(-12, '99PR')", "<12>"}, Case{"TO_CHAR(2.675, '0D00')", " 2,68"},
                      Case{"TO_CHAR(12.5)", "12,5"}, Case{"TO_CHAR(0.25)", ",25"}, Case{"TO_CHAR(42)", "42"},
                      Case{"TO_CHAR(12.5, '9X9')", "error: date format not recognized"},
                      Case{"TO_CHAR(1, '9', 'NLS_DATE_LANGUAGE=X')", "error: ORA-12702"}));

using DateFunctions = OracleFunctions;
TEST_P(DateFunctions, matchesOracle)
{
    check();
}
// TRUNC to 'MM' takes 14 days off 45366, giving 45352. DAY and MONTH are padded to nine characters
// unless FM is set. ADD_MONTHS maps a month's last day to the last day of the target month, so
// 28/02/2023 becomes 31/03/2023. MONTHS_BETWEEN is whole between two month ends; otherwise
// leftover days count as 31sts, here 15/31.
INSTANTIATE_TEST_SUITE_P(
    Oracle, DateFunctions,
    ::testing::Values(
        Case{"TO_CHAR($WHEN, 'HH24:MI')", "14:05"},
        Case{"TO_CHAR($WHEN, 'DD/MM/YYYY HH24:MI:SS')", "15/03/2024 14:05:09"},
        Case{"TO_CHAR($WHEN, 'YY-MM-DD HH:MI AM')", "24-03-15 02:05 PM"},
        Case{"TO_CHAR($WHEN, 'D DAY DY MON MONTH')", "6 FRIDAY    FRI MAR MARCH    "},
        Case{"TO_CHAR($WHEN, 'FMDay, DD \"de\" Month')", "Friday, 15 de March"},
        Case{"TO_CHAR($WHEN, 'DDMMYYYY')", "15032024"}, Case{"TRUNC($WHEN)", "45366"},
        Case{"TRUNC($WHEN, 'MM')", "45352"}, Case{"TRUNC($WHEN, 'YYYY')", "45292"},
        Case{"TO_CHAR(TRUNC($WHEN, 'HH24'), 'HH24:MI:SS')", "14:00:00"},
        Case{"TO_CHAR(TRUNC($WHEN, 'MI'), 'HH24:MI:SS')", "14:05:00"},
        Case{"TO_CHAR(TRUNC($WHEN) + 0.5, 'HH24:MI')", "12:00"},
        Case{"TO_DATE('15/03/2024', 'DD/MM/YYYY')", "45366"}, Case{"TO_DATE('15/03/2024')", "45366"},
        Case{"TO_CHAR(TO_DATE('15-03-2024 14:05:09', 'DD/MM/YYYY HH24:MI:SS'), 'DD/MM/YYYY HH24:MI:SS')",
             "15/03/2024 14:05:09"},
        Case{"TO_DATE('15-MAR-24', 'DD-MON-RR')", "45366"},
        Case{"TO_DATE('31/02/2024', 'DD/MM/YYYY')", "error: ORA-01847"},
        Case{"TO_DATE('15/03/2024 x', 'DD/MM/YYYY')", "error: ORA-01830"},
        Case{"TO_CHAR(ADD_MONTHS(TO_DATE('31/01/2024'), 1), 'DD/MM/YYYY')", "29/02/2024"},
        Case{"TO_CHAR(ADD_MONTHS(TO_DATE('29/02/2024'), 12), 'DD/MM/YYYY')", "28/02/2025"},
        Case{"TO_CHAR(ADD_MONTHS(TO_DATE('28/02/2023'), 1), 'DD/MM/YYYY')", "31/03/2023"},
        Case{"TO_CHAR(LAST_DAY($WHEN), 'DD/MM/YYYY HH24:MI')", "31/03/2024 14:05"},
        Case{"MONTHS_BETWEEN(TO_DATE('31/03/2024'), TO_DATE('29/02/2024'))", "1"},
        Case{"MONTHS_BETWEEN(TO_DATE('16/03/2024'), TO_DATE('01/03/2024'))", "0.483870967742"}));

} // namespace
