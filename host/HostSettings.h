#pragma once

#include <QString>
#include <QStringList>

// What erp-host runs: from the command line, over an optional INI file (--config FILE) whose keys
// are the option names without dashes ("database", "line", "start", ...).
//
// Without a driver it runs on the development database (databaseDir); with --driver QOCI or QODBC
// on a production database: server and user are then required, and the password comes from the
// environment or a file (HostPassword.h), never from the command line or the INI file.
struct HostSettings
{
    QString driver;               // empty: the development database; else QOCI or QODBC
    QString server;               // QOCI: TNS name or host:port/service; QODBC: data source name
    QString passwordFile;         // empty: the environment variable
    QString databaseDir;          // the development database's folder
    bool databaseDefault = false; // databaseDir is the user's demo database: used, never made
    QString pluginPath;           // empty: the plug-in beside the executable
    QString user = QStringLiteral("VORMA_DEMO");
    QString station; // empty: leave ClientName as it is
    int company = 1;
    int language = 1;
    int lineId = 0; // 0: the screen's own choice
    bool start = false;
    bool modeless = false;
    QString reply; // --help or --version: the text to print instead of running

    bool production() const { return !driver.isEmpty(); }
};

// Throws std::invalid_argument with a message for the operator on a bad option or file.
HostSettings ParseHostSettings(const QStringList& arguments);

// $XDG_DATA_HOME/vorma/demo-db
QString DefaultDatabaseDir();
