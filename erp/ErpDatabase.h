#pragma once

#include <QString>
#include <QStringList>

class QSqlDatabase;
struct sqlite3;

namespace erp {

// Several processes share a development database all day (stations, the ERP's screens, tools), so
// every piece of code that opens or uses one keeps to these rules; none may answer "database is
// locked" while another only holds the database for a while:
// - every connection waits for the others on BusyTimeoutMs before anything else it does (attaching,
//   the WAL switch, its session objects), the tools' own connections as well;
// - a transaction that will write begins with beginWriteTransaction (erp/WriteTransaction.h), which
//   holds the write locks from its start: a deferred BEGIN that reads first fails its first write at
//   once when another connection committed meanwhile, and SQLite cannot wait that out;
// - no statement outlives its call: rows are read whole and the statement reset or finalized before
//   the next one (erp/OracleRows.h for tools on Qt's driver; the statements a connection keeps
//   compiled, erp/StatementCache.h, are reset as they come back); a statement left on a row keeps its
//   read snapshot, which fails a later write on the connection in the same way and holds the
//   write-ahead log back;
// - the write-ahead logs go back into the files on the background checkpoints, and are truncated
//   past LogSizeLimitBytes or when idle (erp/BackgroundCheckpoints.h), so they stay small on a busy
//   day.
constexpr int BusyTimeoutMs = 15000;

// Makes the connection wait for the others as the rules above say, for up to BusyTimeoutMs, and
// give up at once when the waiting thread is asked to stop (runtime/ThreadInterruption.h): the
// statement then fails with "database is locked".
void waitWhileBusy(sqlite3* db);

// The schemas of the ERP, one SQLite file each ("<schema>.sqlite"), attached under their names
// to a connection opened on "main.sqlite".
QStringList schemaNames();

QString mainFile(const QString& dir);
bool isDevelopmentDatabase(const QString& dir);

// Creates the folder and every schema object (tables, views, sequences, triggers). Fails when
// the folder already holds a database.
void createDatabase(const QString& dir);

// Adds the demo plant to a database made by createDatabase.
void loadDemoPlant(const QString& dir);

// Makes an open QSQLITE connection on mainFile(dir) an ERP session: attaches the schemas, adds
// what an older database lacks (erp/schema/upgrades.sql), sets the busy timeout, registers the
// Oracle built-ins and the ERP packages, and creates the session state (company, package
// variables, user). The session user is the connection's user name upper-cased, or defaultUser()
// when it has none. Idempotent per connection.
void setupConnection(QSqlDatabase& db);

// True once setupConnection ran on this connection's handle.
bool isSetUp(const QSqlDatabase& db);

QString defaultUser();

// Attaches every schema file of the database folder to the connection under its schema name.
// Throws ErpError.
void attachSchemas(sqlite3* db, const QString& dir);

// LIKE tells upper from lower case, as Oracle's does; SQLite's folds ASCII letters unless told
// otherwise. Every connection on a development database is told, so that no statement, index or
// plan meets the other meaning. Throws ErpError.
void useCaseSensitiveLike(sqlite3* db);

// Opens a new QSQLITE connection under connectionName on the database folder and sets it up.
QSqlDatabase openConnection(const QString& dir, const QString& connectionName, const QString& user = {});

} // namespace erp
