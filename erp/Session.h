#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

struct sqlite3;

namespace erp {

// State of one database session (one SQLite connection): what Oracle keeps per session.
struct Session
{
    QString user;
    QString databaseDir;
    double company = 1;
    bool nlsSet = false;
    QHash<QString, QVariant> packageVariables; // canonical lower-case name -> value
};

// The session of a connection set up by setupConnection; created on first use, freed when
// the connection closes.
Session& sessionOf(sqlite3* db);
void createSession(sqlite3* db, const QString& user, const QString& databaseDir);

} // namespace erp
