// The exports of the built plug-in, loaded with dlopen as a host does.
#include "erp/PlsqlInterpreter.h"
#include "tests/plugin/HostSessionFixture.h"
#include "tests/plugin/LoadedPlugin.h"
#include "tests/plugin/ScreenWatcher.h"

#include <QProcess>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <QThread>
#include <QTime>
#include <sqlite3.h>

namespace {

// Compared letter by letter with what the screen watcher collected, so the plug-in's text and this
// one must change together.
const QString kClockMessage = QStringLiteral("Data/hora do servidor é muito diferente do computador local.");
// One second as a fraction of a day, the smallest step past the limit that the cases below try.
constexpr double kOneSecond = 1.0 / 86400.0;

// Calls the built plug-in through its exported functions, with the fixture's open connection as
// the host's side.
class PluginExportsTest : public HostSessionFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the block below runs on the host connection it
        // provides.
        HostSessionFixture::SetUp();
        // Qt's SQLite driver returns its handle as a QVariant that holds a sqlite3 pointer. data()
        // gives the address of that pointer, hence the cast to a pointer to a pointer and the
        // dereference.
        erp::executeBlock(*static_cast<sqlite3* const*>(host.driver()->handle().data()),
                          QStringLiteral("BEGIN VORMA.PKG_VORMA.SET_EMPRESA(1); END;"), {});
    }

    void TearDown() override
    {
        // The plug-in stays loaded for the whole process, so each test has to end its session.
        // Otherwise the test that opens the station before DBSync could find the session of an
        // earlier one.
        plugin.LibExit();
        // The variable belongs to the whole process and would shift the clock for the tests that
        // follow.
        qunsetenv("ERP_DEV_CLOCK_OFFSET_DAYS");
    }

    // The ASSERT leaves only this helper. A test goes on after a failed sync, with the plug-in's
    // error text already reported.
    void sync() { ASSERT_EQ(plugin.DBSync(nullptr, kConnection, nullptr), LIB_OK) << plugin.LibLastError(); }

    LoadedPlugin& plugin = LoadedPlugin::instance();
};

TEST_F(PluginExportsTest, dbSyncConsumesTheSessionRows)
{
    writeSessionRows({{QStringLiteral("*BDE*SERVER NAME"), database->dir(), 1},
                      {QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("2"), 2}});
    sync();
    EXPECT_EQ(sessionRowCount(), 0);
    EXPECT_STREQ(plugin.LibLastError(), "");
}

TEST_F(PluginExportsTest, stationBeforeDbSyncIsRefused)
{
    // No sync() comes before this call, and that is the point: the plug-in must answer with an
    // error code and a text rather than open the screen.
    EXPECT_NE(plugin.Ex_F_ProducaoAutomatizada(nullptr, false), LIB_OK);
    EXPECT_STRNE(plugin.LibLastError(), "");
}

// A handle the library cannot use reaches the host as a database error.
class UnusableHandleTest : public PluginExportsTest, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        PluginExportsTest::SetUp();
        // Two handles that Qt knows but the plug-in cannot use: "closed" names the real database
        // file but is never opened here, and "plain" is open on a fresh file without the session
        // table.
        QSqlDatabase closed = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("closed"));
        closed.setDatabaseName(database->dir() + QStringLiteral("/main.sqlite"));
        QSqlDatabase plain = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain"));
        plain.setDatabaseName(scratch.filePath(QStringLiteral("plain.sqlite")));
        ASSERT_TRUE(plain.open());
    }

    void TearDown() override
    {
        // The plug-in lets go first, then the connections are closed and removed. The `false`
        // fetches "plain" without opening it, and that temporary is gone by the next statement, as
        // removeDatabase() needs: Qt warns when a connection is still in use.
        PluginExportsTest::TearDown();
        QSqlDatabase::database(QStringLiteral("plain"), false).close();
        QSqlDatabase::removeDatabase(QStringLiteral("plain"));
        QSqlDatabase::removeDatabase(QStringLiteral("closed"));
    }

    // A member is destroyed after TearDown(), so the folder is deleted only when the connection on
    // its file has been closed.
    QTemporaryDir scratch;
};

TEST_P(UnusableHandleTest, dbSyncReturnsADatabaseError)
{
    // This row goes to the fixture's good database. It must still be there at the end, because a
    // sync that fails may not use up the host's parameters.
    writeSessionRows({{QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("2"), 1}});
    EXPECT_EQ(plugin.DBSync(nullptr, GetParam(), nullptr), LIB_DATABASE_ERROR);
    EXPECT_STRNE(plugin.LibLastError(), "");
    EXPECT_EQ(sessionRowCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Handles, UnusableHandleTest,
                         ::testing::Values("no-such-connection", "", "closed", "plain"));

// `shown` tells which outcome is expected: the screen, or the clock message in its place.
struct ClockCase
{
    // In days, so 0.125 is three hours.
    double offsetDays;
    bool modal;
    bool shown;
};

void PrintTo(const ClockCase& c, std::ostream* os)
{
    *os << "offset " << c.offsetDays << (c.modal ? " modal" : " modeless");
}

class ClockCheckTest : public PluginExportsTest, public ::testing::WithParamInterface<ClockCase>
{
};

// The server clock has whole seconds and is read a moment before the local one: starting at the
// beginning of a second keeps both readings in the same second.
void waitForTheStartOfASecond()
{
    // At 400 ms into a second this sleeps 605 ms and wakes about 5 ms after the next one began.
    // The extra 5 ms guard against waking just before the change.
    QThread::msleep(1000 - QTime::currentTime().msec() + 5);
}

TEST_P(ClockCheckTest, modalScreenNeedsClocksWithinAnEighthOfADay)
{
    sync();
    // 17 significant digits bring a double back unchanged. Fewer could move an offset across the
    // limit, which the cases miss by a single second.
    qputenv("ERP_DEV_CLOCK_OFFSET_DAYS", QByteArray::number(GetParam().offsetDays, 'g', 17));
    // The watcher has to exist before the call, since a modal screen blocks the call until it is
    // closed.
    ScreenWatcher watcher;
    waitForTheStartOfASecond();
    // A clock refusal is told to the operator and is no error for the host: LIB_OK is expected in
    // every case.
    ASSERT_EQ(plugin.Ex_F_ProducaoAutomatizada(nullptr, GetParam().modal), LIB_OK) << plugin.LibLastError();
    // A modeless call returns while its screen is still open, so what is left is closed here
    // before counting.
    watcher.closeRemaining();

    EXPECT_EQ(watcher.screensShown, GetParam().shown ? 1 : 0);
    EXPECT_EQ(watcher.messages, GetParam().shown ? QStringList() : QStringList{kClockMessage});
}

// Exactly three hours either way still opens the modal screen, and one second more does not. The
// modeless cases pass at five hours, because the limit does not apply to them.
INSTANTIATE_TEST_SUITE_P(Offsets, ClockCheckTest,
                         ::testing::Values(ClockCase{0.125, true, true}, ClockCase{-0.125, true, true},
                                           ClockCase{0.125 + kOneSecond, true, false},
                                           ClockCase{-0.125 - kOneSecond, true, false},
                                           ClockCase{5.0 / 24, false, true},
                                           ClockCase{-5.0 / 24, false, true}));

// A host sees the plug-in's C functions and nothing else of it, so that no symbol of the libraries
// inside it can clash with the host's own.
TEST(PluginSymbols, onlyTheCFunctionsAreExported)
{
    QProcess nm;
    // -D lists the dynamic symbols, the ones a host can bind to, and --defined-only leaves out
    // those the plug-in itself imports.
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), QStringLiteral(PLUGIN_PATH)});
    ASSERT_TRUE(nm.waitForFinished(30000));
    ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();
    // The linker's own markers of the data segments are in every shared library.
    const QStringList marcadores = {QStringLiteral("__bss_start"), QStringLiteral("_edata"), QStringLiteral("_end")};
    QStringList exportados;
    for (const QByteArray& linha : nm.readAllStandardOutput().split('\n')) {
        // A line of nm has three fields, address, type and name, as in "0000000000001139 T
        // DBSync". The empty piece after the last line end has fewer and is skipped.
        const QList<QByteArray> campos = linha.simplified().split(' ');
        if (campos.size() == 3 && !marcadores.contains(QString::fromLatin1(campos[2])))
            exportados << QString::fromLatin1(campos[2]);
    }
    // Sorted here so that the comparison does not depend on the order nm prints in; the expected
    // list is in the same order.
    exportados.sort();
    EXPECT_EQ(exportados, (QStringList{QStringLiteral("DBSync"), QStringLiteral("Ex_F_ProducaoAutomatizada"),
                                       QStringLiteral("Ex_F_ProducaoAutomatizadaOpcoes"), QStringLiteral("LibExit"),
                                       QStringLiteral("LibLastError")}))
        << exportados.size() << " symbols exported";
}

} // namespace
