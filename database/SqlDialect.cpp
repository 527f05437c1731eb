/*
 * Runs statements and transactions on a connection, choosing one of two routes by its driver. Each
 * entry point asks openSqliteHandle first: a handle sends the work to the registered development
 * database, nullptr to Qt's own calls. Failures come back as EDatabaseError, except from
 * RollbackTransaction, which returns the text.
 */
#include "database/SqlDialect.h"

#include "database/DatabaseError.h"
#include "database/DevelopmentDatabase.h"
#include "database/QtStatement.h"
#include "database/SqlLog.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>

// Debug output is off at this threshold, and qCDebug then skips its arguments, so RunStatement
// masks text for the log only when the category is enabled.
Q_LOGGING_CATEGORY(lcSql, "database.sql", QtWarningMsg)

namespace {

sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    // The variant stores the pointer itself, so data() is the address of a sqlite3*. The type name
    // check above must come first, since this cast checks nothing.
    return *static_cast<sqlite3* const*>(handle.data());
}

// The open development database's handle; nullptr on other drivers.
sqlite3* openSqliteHandle(const QSqlDatabase& db)
{
    if (db.driverName() != QLatin1String("QSQLITE"))
        return nullptr;
    sqlite3* handle = sqliteHandle(db);
    // A closed SQLite connection throws here, because returning nullptr would send the caller down
    // the Qt route.
    if (!handle || !db.isOpen())
        throw EDatabaseError(QStringLiteral("Database connection is not open"));
    return handle;
}

} // namespace

QString RedactSecrets(const QString& sql)
{
    // A quoted password without its closing quote is masked up to the end of the text.
    static const QRegularExpression password(QStringLiteral(R"((IDENTIFIED\s+BY\s+)("[^"]*"?|\S+))"),
                                             QRegularExpression::CaseInsensitiveOption);
    // An ODBC connection string's password, braced ("{a;b}}c}") or up to the next ';'.
    static const QRegularExpression odbcPassword(
        QStringLiteral(R"((\bPWD\s*=\s*)(\{(?:[^}]|\}\})*\}?|[^;]*))"),
        QRegularExpression::CaseInsensitiveOption);
    QString redacted = sql;
    // Group 1 is kept: 'IDENTIFIED BY "abc"' becomes 'IDENTIFIED BY ***', and 'PWD={a;b}}c};UID=x'
    // becomes 'PWD=***;UID=x'.
    redacted.replace(password, QStringLiteral("\\1***"));
    return redacted.replace(odbcPassword, QStringLiteral("\\1***"));
}

void BeginWriteTransaction(QSqlDatabase& db)
{
    if (sqlite3* handle = openSqliteHandle(db))
        RegisteredDevelopmentDatabase().BeginWriteTransaction(handle);
    else if (!db.transaction())
        throw EDatabaseError(db.lastError().text());
}

void CommitTransaction(QSqlDatabase& db)
{
    if (sqlite3* handle = openSqliteHandle(db))
        RegisteredDevelopmentDatabase().EndTransaction(handle, QStringLiteral("COMMIT"));
    else if (!db.commit())
        throw EDatabaseError(db.lastError().text());
}

QString RollbackTransaction(QSqlDatabase& db)
{
    try {
        if (sqlite3* handle = openSqliteHandle(db))
            RegisteredDevelopmentDatabase().EndTransaction(handle, QStringLiteral("ROLLBACK"));
        else if (!db.rollback())
            return db.lastError().text();
    } catch (const EDatabaseError& error) {
        // Covers a connection that is not open too, so the caller gets that as text as well.
        return error.Message();
    }
    return {};
}

ResultSet RunStatement(QSqlDatabase& db, const ParsedStatement& statement, const TParams& params,
                       bool fetchRows)
{
    qCDebug(lcSql).noquote() << db.connectionName() << RedactSecrets(statement.text);
    try {
        if (sqlite3* handle = openSqliteHandle(db))
            return RegisteredDevelopmentDatabase().RunStatement(handle, statement, params, fetchRows);
        return RunQtStatement(db, statement, params, fetchRows);
    } catch (const EDatabaseError& error) {
        // A driver may quote the statement in its message.
        throw EDatabaseError(RedactSecrets(error.Message()));
    }
}
