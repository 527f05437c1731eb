/*
 * Wraps compiled SQLite statements: compile, bind, step, read the columns, then release. A
 * statement either belongs to a StatementCache, to which its destructor returns it, or is
 * finalized there. Failures of compiling, binding and stepping become SqliteError, carrying the
 * connection's extended code and message. bind and setResult turn QVariant into SQLite values by
 * the same type rules, and valueOf turns them back.
 */
#include "erp/SqliteStatement.h"

#include "erp/StatementCache.h"

#include <atomic>
#include <sqlite3.h>
#include <utility>

namespace erp {

// Call it right after the SQLite call that gave rc: code and message are read from the connection,
// and a later call on it may overwrite them.
void checkSqlite(sqlite3* db, int rc)
{
    if (rc != SQLITE_OK)
        throw SqliteError(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
}

namespace {

// Shared by all threads; relaxed order is enough because the count guards no other data.
std::atomic<qint64> compiles{0};

} // namespace

// The caller owns the result. It is null, without an error, when the text holds only blanks or
// comments. Failed compilations are counted too.
sqlite3_stmt* compileStatement(sqlite3* db, const QByteArray& utf8, unsigned flags, const char** tail)
{
    compiles.fetch_add(1, std::memory_order_relaxed);
    sqlite3_stmt* stmt = nullptr;
    checkSqlite(db, sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), flags, &stmt, tail));
    return stmt;
}

qint64 compiledStatements()
{
    return compiles.load(std::memory_order_relaxed);
}

// Runs the statements of a script one by one. For "A; B" the first pass compiles A and leaves tail
// just after its semicolon, where the second pass starts. Each is compiled only after the previous
// one has run, so B may use a table that A creates.
void execSql(sqlite3* db, const QString& sql)
{
    const QByteArray utf8 = sql.toUtf8();
    const char* rest = utf8.constData();
    const char* end = rest + utf8.size();
    while (rest < end) {
        const char* tail = end;
        // fromRawData copies nothing, so utf8 has to outlive the loop. With a null home the
        // statement is finalized at the end of each pass.
        SqliteStatement statement(
            db, compileStatement(db, QByteArray::fromRawData(rest, end - rest), 0, &tail), nullptr, {});
        statement.execute();
        // Without progress in the text the loop would never end.
        if (tail <= rest)
            break;
        rest = tail;
    }
}

// Statements that ran before the failing one are not undone here.
bool tryExecSql(sqlite3* db, const QString& sql) noexcept
{
    try {
        execSql(db, sql);
        return true;
    } catch (...) {
        return false;
    }
}

SqliteStatement::SqliteStatement(sqlite3* db, const QString& sql)
    : SqliteStatement(db, compileStatement(db, sql.toUtf8()), nullptr, {})
{
}

// Takes ownership of stmt. With a home, sql is the key under which the destructor hands it back;
// with nullptr it is finalized instead.
SqliteStatement::SqliteStatement(sqlite3* db, sqlite3_stmt* stmt, StatementCache* home, const QString& sql)
    : m_db(db), m_stmt(stmt), m_home(home), m_sql(sql)
{
}

// Emptying other.m_stmt keeps the statement from being released twice: the moved-from object then
// finalizes nullptr, which SQLite ignores.
SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : m_db(other.m_db), m_stmt(std::exchange(other.m_stmt, nullptr)), m_home(other.m_home),
      m_sql(std::move(other.m_sql))
{
}

SqliteStatement::~SqliteStatement()
{
    if (m_home && m_stmt)
        m_home->giveBack(m_sql, m_stmt);
    else
        sqlite3_finalize(m_stmt);
}

// Indexes start at 1. Whole numbers and booleans are bound as 64-bit integers (true as 1), and
// types without a case of their own as the text QVariant::toString gives.
void SqliteStatement::bind(int index, const QVariant& value)
{
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::ULongLong:
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the local
            // buffer is gone before the statement runs.
            rc = sqlite3_bind_blob(m_stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        }
    }
    checkSqlite(m_db, rc);
}

// The name includes its prefix, as in ":id". A name the statement does not contain gives index 0
// and is skipped silently, so callers may offer more values than it uses.
void SqliteStatement::bind(const QString& parameterName, const QVariant& value)
{
    const int index = sqlite3_bind_parameter_index(m_stmt, parameterName.toUtf8().constData());
    if (index > 0)
        bind(index, value);
}

int SqliteStatement::parameterCount() const
{
    return sqlite3_bind_parameter_count(m_stmt);
}

// A parameter written as a bare "?" has no name and gives an empty string.
QString SqliteStatement::parameterName(int index) const
{
    return QString::fromUtf8(sqlite3_bind_parameter_name(m_stmt, index));
}

// True while a row is ready to read, false at the end or for an empty statement. Do not step again
// after false: SQLite would start the statement over.
bool SqliteStatement::step()
{
    if (!m_stmt)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The statement's own result code carries the failure; reset gives the message for it.
    sqlite3_reset(m_stmt);
    throw SqliteError(sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)));
}

// Steps to the end, discarding remaining rows. The count is that of the connection's latest
// INSERT, UPDATE or DELETE, so after a SELECT it still reports an earlier statement.
int SqliteStatement::execute()
{
    while (step()) {
    }
    return sqlite3_changes(m_db);
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString SqliteStatement::columnName(int index) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, index));
}

// Meaningful only while step() has a row ready; the returned QVariant owns its data and outlasts
// the next step.
QVariant SqliteStatement::value(int index) const
{
    return valueOf(sqlite3_column_value(m_stmt, index));
}

// Goes by the type of the stored value, not the declared column type: a bool bound as true comes
// back as the integer 1, and NULL as an invalid QVariant.
QVariant valueOf(sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(value));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                          sqlite3_value_bytes(value)));
    case SQLITE_BLOB:
        return QVariant(
            QByteArray(static_cast<const char*>(sqlite3_value_blob(value)), sqlite3_value_bytes(value)));
    default:
        return QVariant();
    }
}

// Gives the result of an SQL function by the same type rules as bind; change both together, or a
// value would be stored differently depending on its route.
void setResult(sqlite3_context* context, const QVariant& value)
{
    if (!value.isValid() || value.isNull()) {
        sqlite3_result_null(context);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULongLong:
        sqlite3_result_int64(context, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_result_double(context, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        sqlite3_result_blob(context, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    }
}

} // namespace erp
