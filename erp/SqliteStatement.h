#pragma once

#include "erp/ErpError.h"

#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;
struct sqlite3_context;

namespace erp {

// A failure reported by SQLite; code is the extended result code.
class SqliteError : public ErpError
{
public:
    SqliteError(int code, const QString& message) : ErpError(message), m_code(code) {}
    int code() const { return m_code; }

private:
    int m_code;
};

class StatementCache;

// One prepared statement. Made from a text it is compiled for the object and finalized with it;
// taken from a connection's kept statements (StatementCache.h) it goes back to them, reset and
// with its bindings cleared. A text without a statement (blanks, comments) gives an empty one that
// runs nothing. Values are QVariants: Null is an invalid QVariant, whole numbers qlonglong, other
// numbers double, text QString, blobs QByteArray.
class SqliteStatement
{
public:
    SqliteStatement(sqlite3* db, const QString& sql); // throws SqliteError
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    SqliteStatement& operator=(SqliteStatement&&) = delete;

    void bind(int index, const QVariant& value);                    // 1-based
    void bind(const QString& parameterName, const QVariant& value); // ":name"; ignored when absent
    int parameterCount() const;
    QString parameterName(int index) const;

    // Runs to the next row: true when there is one. Throws SqliteError.
    bool step();
    // Runs to the end (DML); the number of rows changed.
    int execute();

    int columnCount() const;
    QString columnName(int index) const;
    QVariant value(int index) const;

    bool isEmpty() const { return !m_stmt; }
    sqlite3_stmt* handle() const { return m_stmt; }

private:
    friend class StatementCache;
    friend void execSql(sqlite3* db, const QString& sql);
    SqliteStatement(sqlite3* db, sqlite3_stmt* stmt, StatementCache* home, const QString& sql);

    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    StatementCache* m_home = nullptr; // takes the statement back; none: finalized here
    QString m_sql;                    // its key there
};

// Compiles the first statement of the text (nullptr when it has none), counted in
// compiledStatements; `tail` gets what follows it. Throws SqliteError.
sqlite3_stmt* compileStatement(sqlite3* db, const QByteArray& utf8, unsigned flags = 0,
                               const char** tail = nullptr);
// Statements SQLite compiled for the system since the process started, on every connection.
qint64 compiledStatements();

QVariant valueOf(sqlite3_value* value);
void setResult(sqlite3_context* context, const QVariant& value);
// Throws SqliteError when rc is not SQLITE_OK, with the connection's message.
void checkSqlite(sqlite3* db, int rc);
// Runs statements without results (may be several, ";"-separated). Throws SqliteError.
void execSql(sqlite3* db, const QString& sql);
// The same for a clean-up that may fail (a rollback after a failure): false when it did.
bool tryExecSql(sqlite3* db, const QString& sql) noexcept;

} // namespace erp
