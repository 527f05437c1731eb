#pragma once

#include <QString>
#include <QStringList>

class QSqlDatabase;
struct sqlite3;

namespace erp {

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

// Makes an open QSQLITE connection on mainFile(dir) an ERP session: attaches the schemas,
// sets the busy timeout, registers the Oracle built-ins and the ERP packages, and creates the
// session state (company, package variables, user). The session user is the connection's user
// name upper-cased, or defaultUser() when it has none. Idempotent per connection.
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
