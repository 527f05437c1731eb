/*
 * Runs one Oracle statement for the database layer on SQLite and returns its outcome as a
 * ResultSet. The text first passes the statement guard; a PL/SQL block then goes to the
 * interpreter with its parameters, while other text is translated, bound and stepped as a kept
 * statement. Column types come from the declarations where there are some, and from the values
 * once all rows are read. An ErpError leaves the public functions as an EDatabaseError.
 */
#include "erp/connector/SqliteStatement.h"

#include "database/DatabaseError.h"
#include "database/FieldValue.h"
#include "erp/ErpError.h"
#include "erp/PlsqlInterpreter.h"
#include "erp/SqlTranslator.h"
#include "erp/SqliteStatement.h"
#include "erp/StatementCache.h"
#include "erp/StatementGuard.h"
#include "erp/WriteTransaction.h"

#include <QHash>
#include <sqlite3.h>

namespace {

QString errorText(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// Values as the development database keeps them: dates as day numbers, booleans as 1 and 0.
QVariant sqliteValue(const TParam& param)
{
    const QVariant& stored = param.StoredValue();
    if (!stored.isValid())
        return {};
    switch (fieldvalue::KindOf(param.DataType())) {
    case fieldvalue::Kind::Boolean:
        return qint64(stored.toBool() ? 1 : 0);
    case fieldvalue::Kind::DateTime:
        return stored.toDouble();
    default:
        return stored;
    }
}

// Chooses the bind call by the QVariant's own type, and types without a case go in as text. A bool
// would end up there as "true", which is why sqliteValue makes it a number first. SQLITE_TRANSIENT
// has SQLite copy the bytes, as the local buffers end with their case.
void bindValue(sqlite3_stmt* stmt, int index, const QVariant& value)
{
    int rc = SQLITE_OK;
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        rc = sqlite3_bind_null(stmt, index);
        break;
    case QMetaType::LongLong:
    case QMetaType::Int:
        rc = sqlite3_bind_int64(stmt, index, value.toLongLong());
        break;
    case QMetaType::Double:
        rc = sqlite3_bind_double(stmt, index, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        rc = sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        rc = sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    }
    if (rc != SQLITE_OK)
        throw EDatabaseError(errorText(sqlite3_db_handle(stmt)));
}

void bindParams(sqlite3_stmt* stmt, const TParams& params)
{
    const int count = sqlite3_bind_parameter_count(stmt);
    // SQLite numbers parameters from 1 and includes the prefix in their names, so name + 1 turns
    // ":id" into "id". A parameter without a name, or one the caller did not supply, is bound as
    // Null.
    for (int i = 1; i <= count; ++i) {
        const char* name = sqlite3_bind_parameter_name(stmt, i);
        const TParam* param = name ? params.FindParam(QString::fromUtf8(name + 1)) : nullptr;
        bindValue(stmt, i, param ? sqliteValue(*param) : QVariant());
    }
}

// The first test that hits decides, so their order matters: "LONG RAW" is a blob through RAW
// before LONG could make it text. "VARCHAR2(20)" is text through CHAR, and "NUMBER(10,2)" is
// ftFloat through NUM, as whole-number types are too.
TFieldType typeOfDeclaredText(const QByteArray& declared)
{
    const QByteArray type = declared.toUpper();
    if (type.startsWith("DATE") || type.startsWith("TIMESTAMP"))
        return ftDateTime;
    if (type.contains("BLOB") || type.contains("RAW"))
        return ftBlob;
    if (type.contains("CHAR") || type.contains("CLOB") || type.contains("TEXT") || type.startsWith("LONG"))
        return ftString;
    for (const char* numeric : {"INT", "NUM", "FLOAT", "REAL", "DOUB", "DEC"})
        if (type.contains(numeric))
            return ftFloat;
    return ftUnknown;
}

// Every column of every query asks; the schema declares a few dozen types.
TFieldType typeOfDeclared(const char* declared)
{
    if (!declared)
        return ftUnknown;
    // One table per thread, so lookups need no lock.
    thread_local QHash<QByteArray, TFieldType> known;
    // Wraps SQLite's buffer without copying it, which is enough for a lookup. The key that is
    // inserted must be a real copy, because the table outlives the statement that owns the buffer.
    const QByteArray text = QByteArray::fromRawData(declared, qstrlen(declared));
    const auto found = known.constFind(text);
    if (found != known.constEnd())
        return *found;
    const QByteArray copy(declared);
    return *known.insert(copy, typeOfDeclaredText(copy));
}

// Oracle's spelling of an unquoted name; names are nearly always ASCII, upper-cased as they are read.
QString upperCaseName(const char* name)
{
    const qsizetype size = qsizetype(qstrlen(name));
    QString upper(size, Qt::Uninitialized);
    QChar* out = upper.data();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = name[i];
        // The first byte outside ASCII discards what was written so far and leaves the whole name
        // to Qt, since a UTF-8 letter spans several bytes: "preço" becomes "PREÇO".
        if (uchar(c) >= 0x80)
            return QString::fromUtf8(name, size).toUpper();
        out[i] = QLatin1Char(c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c);
    }
    return upper;
}

// Integers and reals share ftFloat, so a column that holds both 1 and 1.5 does not count as mixed.
TFieldType typeOfStorage(int storageClass)
{
    switch (storageClass) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return ftFloat;
    case SQLITE_BLOB:
        return ftBlob;
    case SQLITE_TEXT:
        return ftString;
    default:
        return ftUnknown;
    }
}

// One value in the stored form of the column's type; Oracle has no empty text, only Null.
QVariant readValue(sqlite3_stmt* stmt, int column, TFieldType type)
{
    // Asked before the value is read, because reading it in another form may convert it, after
    // which SQLite no longer defines its type.
    const int storage = sqlite3_column_type(stmt, column);
    if (storage == SQLITE_NULL)
        return {};
    if (type == ftUnknown)
        type = typeOfStorage(storage);
    switch (fieldvalue::KindOf(type)) {
    case fieldvalue::Kind::Float:
    case fieldvalue::Kind::DateTime:
        // SQLite would read text such as "abc" as 0 here, so text leaves the switch and is
        // converted below.
        if (storage == SQLITE_TEXT)
            break;
        return sqlite3_column_double(stmt, column);
    case fieldvalue::Kind::Bytes: {
        const void* data = sqlite3_column_blob(stmt, column);
        return QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(stmt, column));
    }
    default:
        break;
    }
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                                           sqlite3_column_bytes(stmt, column));
    if (text.isEmpty())
        return {};
    if (fieldvalue::KindOf(type) == fieldvalue::Kind::Text)
        return text;
    // Text that does not fit the column's type is returned as it is, so one odd value does not
    // fail the query.
    try {
        return fieldvalue::ToStored(type, text);
    } catch (const std::exception&) {
        return text;
    }
}

// Columns without a declared type (expressions) take the type of their values; a column that
// mixes text and numbers becomes text.
void settleUndeclaredTypes(ResultSet& result, const QList<bool>& undeclared)
{
    for (int column = 0; column < result.fields.size(); ++column) {
        if (!undeclared[column])
            continue;
        // The first pass finds the type the column's values share and skips Nulls; once two types
        // meet, it stays ftString. The second pass converts the cells that differ. For 1, Null and
        // "A" the column becomes text, the 1 is turned into text and the Null stays.
        TFieldType type = ftUnknown;
        for (const QList<QVariant>& row : result.rows) {
            if (!row[column].isValid())
                continue;
            const TFieldType cell = fieldvalue::TypeOfVariant(row[column]);
            type = type == ftUnknown || type == cell ? cell : ftString;
        }
        // No value to go by: the column had only Nulls or no rows.
        if (type == ftUnknown)
            type = ftString;
        result.fields[column].type = type;
        for (QList<QVariant>& row : result.rows) {
            const TFieldType cell = fieldvalue::TypeOfVariant(row[column]);
            if (row[column].isValid() && cell != type)
                row[column] = fieldvalue::AsString(cell, row[column]);
        }
    }
}

ResultSet runQuery(sqlite3* db, const QString& sql, const TParams& params, bool fetchRows)
{
    // Holds the statement for the whole function and gives it back on every way out, so a throw
    // while binding or stepping leaves it reset for the next use.
    erp::SqliteStatement statement = erp::keptStatement(db, sql);
    sqlite3_stmt* stmt = statement.handle();
    // A text of blanks or comments compiles to nothing and gives a result without columns.
    if (!stmt)
        return {};
    bindParams(stmt, params);

    // The columns are read after the first step: a kept statement that SQLite compiles again after a
    // schema change gets its new columns there.
    int rc = sqlite3_step(stmt);
    ResultSet result;
    QList<bool> undeclared;
    const int columns = sqlite3_column_count(stmt);
    for (int i = 0; i < columns; ++i) {
        const TFieldType type = typeOfDeclared(sqlite3_column_decltype(stmt, i));
        result.fields.append(FieldDef{upperCaseName(sqlite3_column_name(stmt, i)), type});
        undeclared.append(type == ftUnknown);
    }
    for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt)) {
        // Unwanted rows are still stepped through, so the statement runs to its end and its errors
        // show.
        if (!fetchRows)
            continue;
        QList<QVariant> row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row.append(readValue(stmt, i, result.fields[i].type));
        result.rows.append(row);
    }
    // An error in the first step arrives here too, as the loop above is then skipped.
    if (rc != SQLITE_DONE)
        throw EDatabaseError(errorText(db));
    // sqlite3_changes keeps the count of the last write, so a query would report an earlier
    // statement's number; with columns present the count is 0.
    result.rowsAffected = columns == 0 ? sqlite3_changes(db) : 0;
    settleUndeclaredTypes(result, undeclared);
    return result;
}

} // namespace

ResultSet RunSqliteStatement(sqlite3* db, const ParsedStatement& statement, const TParams& params,
                             bool fetchRows)
{
    try {
        // Inside the try, so that an error thrown by the guard reaches the caller in the same form
        // as one from the database. It sees the Oracle text, before translation.
        erp::beforeStatement(db, statement.text);
        if (erp::isPlsqlBlock(statement.text)) {
            QHash<QString, QVariant> binds;
            // Keys are upper-cased, so parameters whose names differ only in case share an entry
            // and the later one wins.
            for (const TParam& param : params)
                binds.insert(param.Name().toUpper(), sqliteValue(param));
            erp::executeBlock(db, statement.text, binds);
            return {};
        }
        return runQuery(db, erp::translateStatement(statement.text), params, fetchRows);
    } catch (const erp::ErpError& error) {
        throw EDatabaseError(error.message());
    }
}

void BeginSqliteWriteTransaction(sqlite3* db)
{
    try {
        erp::beginWriteTransaction(db);
    } catch (const erp::ErpError& error) {
        throw EDatabaseError(error.message());
    }
}

void EndSqliteTransaction(sqlite3* db, const QString& statement)
{
    try {
        // The text goes to SQLite as given, without the guard or the translator, and its compiled
        // form is kept for the next transaction.
        erp::execKept(db, statement);
    } catch (const erp::ErpError& error) {
        throw EDatabaseError(error.message());
    }
}
