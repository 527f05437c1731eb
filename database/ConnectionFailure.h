#pragma once

#include <QString>

// What a driver's error text means to whoever starts a session, whatever the driver (QOCI, or
// QODBC over Oracle's ODBC driver or another): Oracle's error codes and unixODBC's messages.
enum class ConnectionFailure
{
    LoginRefused,     // wrong user or password, locked account, expired password, no CREATE SESSION
    UnknownName,      // a TNS name, service or ODBC data source the client or listener does not know
    ConnectionClosed, // the server closed or lost the connection, or cannot be reached
    Other,
};

ConnectionFailure ClassifyConnectionFailure(const QString& driverText);

// A statement failed because the database cannot take it for a while, and takes it again by itself:
// its connection was lost (a new one serves), it is locked by another program past the busy
// timeout, full, or failing its disk. Any other failure is the statement's own.
bool DatabaseUnavailable(const QString& driverText);

// The driver's text on one line: line breaks and runs of spaces become one space.
QString OneLine(const QString& text);
