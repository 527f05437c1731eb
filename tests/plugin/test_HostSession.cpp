// DBSync's steps in-process: the parameter list and the language it leaves behind.
#include "database/U_Datamodule_Library.h"
#include "plugin/ClockCheck.h"
#include "plugin/HostSession.h"
#include "plugin/LibraryObjects.h"
#include "tests/plugin/HostSessionFixture.h"

namespace {

// Adds access to the library's data module to the shared host fixture, so that the tests can look
// at what SyncWithHost() stored there.
class HostSessionTest : public HostSessionFixture
{
protected:
    // The parameter list and the language live in the library's objects. Freeing them after each
    // test keeps one test's state out of the next.
    void TearDown() override { FreeLibraryObjects(); }

    // Asks for the data module on each call and keeps no pointer, because the objects are freed
    // between tests.
    TDataModule_Library& module() { return *DataModule_Library(); }
};

TEST_F(HostSessionTest, replacesParametersWithTheHostsInOrderWithoutMarker)
{
    // The number in each row gives its place, and the rows are written out of order: 2, 3, 1, 0.
    // The list must come out as SERVER NAME, USER NAME, AB. The marker is removed wherever it
    // stands, so "*BDE*A*BDE*B" becomes AB, and OTHER, which has no marker, stays out although 0
    // would sort it first.
    writeSessionRows({{QStringLiteral("*BDE*USER NAME"), QStringLiteral("VORMA_DEMO"), 2},
                      {QStringLiteral("*BDE*A*BDE*B"), QStringLiteral("x"), 3},
                      {QStringLiteral("*BDE*SERVER NAME"), database->dir(), 1},
                      {QStringLiteral("OTHER"), QStringLiteral("kept"), 0}});
    SyncWithHost(QString::fromLatin1(kConnection));

    EXPECT_EQ(module().Database1.Params(),
              QStringList({QStringLiteral("SERVER NAME=") + database->dir(),
                           QStringLiteral("USER NAME=VORMA_DEMO"), QStringLiteral("AB=x")}));
    EXPECT_EQ(module().Database1.HostConnectionName(), QString::fromLatin1(kConnection));
    EXPECT_EQ(sessionRowCount(), 0);
}

TEST_F(HostSessionTest, secondSyncWithoutRowsLeavesAnEmptyParameterList)
{
    writeSessionRows({{QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("3"), 1}});
    SyncWithHost(QString::fromLatin1(kConnection));
    ASSERT_EQ(module().siLangDispatcher_Main.ActiveLanguage(), 3);

    // The first sync used up the row, so this one finds none. The old list must be emptied, not
    // kept, and the language falls back from 3 to 1.
    SyncWithHost(QString::fromLatin1(kConnection));
    EXPECT_TRUE(module().Database1.Params().isEmpty());
    EXPECT_EQ(module().siLangDispatcher_Main.ActiveLanguage(), 1);
}

struct LanguageCase
{
    const char* rowValue; // nullptr: no LANGUAGE row
    int expected;
};

// GoogleTest calls this to show the parameter in its messages. Streaming a null char pointer is
// undefined, so the case without a row gets a text of its own.
void PrintTo(const LanguageCase& c, std::ostream* os)
{
    *os << (c.rowValue ? c.rowValue : "(none)");
}

class LanguageTest : public HostSessionTest, public ::testing::WithParamInterface<LanguageCase>
{
};

TEST_P(LanguageTest, selectsTheHostsLanguage)
{
    // Another language first, so that falling back to 1 is seen.
    writeSessionRows({{QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("2"), 1}});
    SyncWithHost(QString::fromLatin1(kConnection));
    ASSERT_EQ(module().siLangDispatcher_Main.ActiveLanguage(), 2);

    // Gives the second sync a row in every case, so that a missing LANGUAGE row is tried within a
    // session that does have parameters.
    writeSessionRows({{QStringLiteral("*BDE*DEFAULT COMPANY"), QStringLiteral("1"), 1}});
    if (GetParam().rowValue)
        writeSessionRows({{QStringLiteral("*BDE*LANGUAGE"), QString::fromUtf8(GetParam().rowValue), 2}});
    SyncWithHost(QString::fromLatin1(kConnection));
    EXPECT_EQ(module().siLangDispatcher_Main.ActiveLanguage(), GetParam().expected);
}

// 1, 2 and 3 are taken, also with blanks around them. A missing row, text that is no number, and
// the neighbours 0 and 4 all give 1.
INSTANTIATE_TEST_SUITE_P(Values, LanguageTest,
                         ::testing::Values(LanguageCase{nullptr, 1}, LanguageCase{"3", 3},
                                           LanguageCase{" 2 ", 2}, LanguageCase{"1", 1}, LanguageCase{"x", 1},
                                           LanguageCase{"", 1}, LanguageCase{"4", 1}, LanguageCase{"0", 1}));

// One pair of clocks. The server differs by whole seconds, while the local clock may also carry a
// fraction of a second.
struct ClockCase
{
    double serverSeconds; // server minus local, local at a whole second
    int localMsecs;       // fraction of a second on the local clock
    bool agree;
};

void PrintTo(const ClockCase& c, std::ostream* os)
{
    *os << c.serverSeconds << " s, local +" << c.localMsecs << " ms";
}

class ClockTest : public ::testing::TestWithParam<ClockCase>
{
};

TEST_P(ClockTest, limitIsAnEighthOfADayInclusive)
{
    // A fixed noon keeps the test independent of the real clock, and all the offsets stay within
    // the same day.
    const TDateTime local = EncodeDate(2026, 3, 10) + EncodeTime(12, 0, 0, 0);
    // A TDateTime counts days, so seconds are divided by 86400: 10800 s is 0.125, the eighth of a
    // day.
    const TDateTime server = local + GetParam().serverSeconds / 86400.0;
    EXPECT_EQ(ClocksAgree(server, local + GetParam().localMsecs / MSecsPerDay), GetParam().agree);
}

// The limit holds in both directions and one second more is refused. With the server at -10800 s
// and the local clock 999 ms on, the real gap is 10800.999 s, yet the clocks agree: the fraction
// does not count. At -10801 s they no longer do.
INSTANTIATE_TEST_SUITE_P(Values, ClockTest,
                         ::testing::Values(ClockCase{0, 0, true}, ClockCase{10800, 0, true},
                                           ClockCase{-10800, 0, true}, ClockCase{10801, 0, false},
                                           ClockCase{-10801, 0, false}, ClockCase{10800, 999, true},
                                           ClockCase{-10800, 999, true}, ClockCase{-10801, 999, false},
                                           ClockCase{18000, 0, false}));

} // namespace
