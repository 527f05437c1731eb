/*
 * Checks three text functions that need no database: one sorts a driver's error text into a kind
 * of connection failure, one tells whether a text means the database is unavailable, and one folds
 * a text of several lines into one. The first two walk tables of sample texts and print the text
 * of a row that fails, so one wrong row doesn't hide the others. Oracle, unixODBC and SQLite
 * wordings are mixed, since the same functions must judge them.
 */
#include "database/ConnectionFailure.h"

#include <gtest/gtest.h>

namespace {

struct FailureCase
{
    const char* driverText;
    ConnectionFailure expected;
};

// Texts as QOCI and unixODBC give them (Oracle's messages, Oracle's ODBC driver's prefixes).
const FailureCase kCases[] = {
    {"ORA-01017: invalid username/password; logon denied", ConnectionFailure::LoginRefused},
    {"[Oracle][ODBC][Ora]ORA-01017: invalid username/password; logon denied\n",
     ConnectionFailure::LoginRefused},
    {"ORA-28000: the account is locked", ConnectionFailure::LoginRefused},
    {"ORA-28001: the password has expired", ConnectionFailure::LoginRefused},
    {"ORA-12154: TNS:could not resolve the connect identifier specified", ConnectionFailure::UnknownName},
    {"ORA-12514: TNS:listener does not currently know of service requested in connect descriptor",
     ConnectionFailure::UnknownName},
    {"[unixODBC][Driver Manager]Data source name not found and no default driver specified",
     ConnectionFailure::UnknownName},
    {"ORA-03113: end-of-file on communication channel\nProcess ID: 4711\nSession ID: 12 Serial number: 3",
     ConnectionFailure::ConnectionClosed},
    {"[Oracle][ODBC][Ora]ORA-03114: not connected to ORACLE", ConnectionFailure::ConnectionClosed},
    {"ORA-12541: TNS:no listener", ConnectionFailure::ConnectionClosed},
    {"ORA-12537: TNS:connection closed", ConnectionFailure::ConnectionClosed},
    {"[unixODBC][Driver Manager]Communication link failure", ConnectionFailure::ConnectionClosed},
    {"ORA-00942: table or view does not exist", ConnectionFailure::Other},
    {"[SQLite]near \"VORMA\": syntax error (1)", ConnectionFailure::Other},
    {"", ConnectionFailure::Other},
};

// The failures a station waits out: a lost connection, a lock past the busy timeout, a full or failing
// disk; not a statement's own error, nor a refused login.
TEST(ConnectionFailure, aLostConnectionALockAndAFullDiskAreTheDatabaseBeingUnavailable)
{
    // The locked row carries Qt's own words after SQLite's, so the match can't demand that the
    // text ends there.
    const std::pair<const char*, bool> casos[] = {
        {"ORA-03113: end-of-file on communication channel", true},
        {"ORA-12541: TNS:no listener", true},
        {"database is locked Unable to fetch row", true},
        {"database or disk is full", true},
        {"disk I/O error", true},
        {"ORA-01017: invalid username/password; logon denied", false},
        {"ORA-00942: table or view does not exist", false},
        {"UNIQUE constraint failed: lote_entrada.id_lote_entrada", false},
    };
    for (const auto& [texto, indisponivel] : casos)
        EXPECT_EQ(DatabaseUnavailable(QString::fromUtf8(texto)), indisponivel) << texto;
}

TEST(ConnectionFailure, oracleCodesAndOdbcTextsTellALoginAnUnknownNameAndAClosedConnection)
{
    // The code may stand behind ODBC prefixes or before further lines. ORA-12541, where no
    // listener answers, counts as closed, while ORA-12514, where a listener answers but doesn't
    // know the service, counts as an unknown name.
    for (const FailureCase& c : kCases)
        EXPECT_EQ(ClassifyConnectionFailure(QString::fromUtf8(c.driverText)), c.expected) << c.driverText;
}

TEST(ConnectionFailure, oneLineJoinsTheDriversLinesWithSingleSpaces)
{
    // A line break together with the blanks around it becomes one space, and the blank and break
    // at the end leave nothing behind.
    EXPECT_EQ(OneLine(QStringLiteral("ORA-03113: end-of-file\nProcess ID: 4711\r\n  Session ID: 12 \n")),
              QStringLiteral("ORA-03113: end-of-file Process ID: 4711 Session ID: 12"));
    EXPECT_EQ(OneLine(QStringLiteral("one line")), QStringLiteral("one line"));
}

} // namespace
