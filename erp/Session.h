#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

struct sqlite3;

namespace erp {

class SequenceSource;
class StatementCache;

// State of one database session (one SQLite connection): what Oracle keeps per session.
struct Session
{
    QString user;
    QString databaseDir;
    QVariant company; // Null until PKG_VORMA.SET_EMPRESA, as the ERP's package starts
    // NLS parameters; VORMA.SET_NLS_PARAMETERS sets the ERP's (',' '.' 'DD/MM/YYYY').
    bool nlsSet = false;
    QChar decimalSeparator = u'.';
    QChar groupSeparator = u',';
    QString dateFormat = QStringLiteral("DD-MON-RR");
    QHash<QString, QVariant> packageVariables;  // canonical lower-case name -> value (absent: default)
    std::shared_ptr<SequenceSource> sequences;  // own connection to main.sqlite, opened on first NEXTVAL
    bool disconnected = false;                  // see markSessionsDisconnected
    std::shared_ptr<void> checkpoints;          // the database's logs are copied into its files meanwhile
    QStringList writeLocks;                     // see beginWriteTransaction; found on first use
    std::shared_ptr<StatementCache> statements; // kept compiled (StatementCache.h); made on first use
};

// The session of a connection set up by setupConnection; created on first use, freed when
// the connection closes.
Session& sessionOf(sqlite3* db);
// The session, or nullptr when the connection has none.
Session* findSession(sqlite3* db);
void createSession(sqlite3* db, const QString& user, const QString& databaseDir);

// Marks every session open now on the database folder as disconnected (the lost connection of
// the development faults, erp/development/DevelopmentFaults.h).
void markSessionsDisconnected(const QString& databaseDir);
// False for a connection without a session.
bool isDisconnected(sqlite3* db);

} // namespace erp
