/*
 * Runs a parsed statement through Qt's SQL classes and copies the outcome into a ResultSet that no
 * longer needs the cursor. The query comes from the connection's store of prepared ones, gets its
 * binds, is executed and read, and goes back at the end. Rows are held in the stored forms of
 * fieldvalue, by the type derived for each column.
 */
#include "database/QtStatement.h"

#include "database/DatabaseError.h"
#include "database/FieldValue.h"
#include "database/PreparedQueries.h"
#include "database/ThreadConnections.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Booleans map to Int because oracleValue sends them as 1 or 0, so a null and a set value share
// one type.
QMetaType metaTypeOf(TFieldType type)
{
    switch (fieldvalue::KindOf(type)) {
    case fieldvalue::Kind::Integer:
        return QMetaType(QMetaType::LongLong);
    case fieldvalue::Kind::Float:
        return QMetaType(QMetaType::Double);
    case fieldvalue::Kind::DateTime:
        return QMetaType(QMetaType::QDateTime);
    case fieldvalue::Kind::Bytes:
        return QMetaType(QMetaType::QByteArray);
    case fieldvalue::Kind::Boolean:
        return QMetaType(QMetaType::Int);
    default:
        return QMetaType(QMetaType::QString);
    }
}

// Oracle takes dates as QDateTime; Null keeps a type so that the driver can bind it.
QVariant oracleValue(const TParam& param)
{
    const QVariant& stored = param.StoredValue();
    if (!stored.isValid())
        return QVariant(metaTypeOf(param.DataType()));
    switch (fieldvalue::KindOf(param.DataType())) {
    case fieldvalue::Kind::DateTime:
        return DateTimeToQDateTime(stored.toDouble());
    case fieldvalue::Kind::Boolean:
        return stored.toBool() ? 1 : 0;
    default:
        return stored;
    }
}

// Types not listed, the numeric ones among them, become ftFloat, so an integer column is also kept
// as double.
TFieldType typeOfField(const QSqlField& field)
{
    switch (field.metaType().id()) {
    case QMetaType::QDateTime:
        return ftDateTime;
    case QMetaType::QDate:
        return ftDate;
    case QMetaType::QTime:
        return ftTime;
    case QMetaType::QByteArray:
        return ftBlob;
    case QMetaType::QString:
    case QMetaType::QChar:
        return ftString;
    default:
        return ftFloat;
    }
}

} // namespace

ResultSet RunQtStatement(QSqlDatabase& db, const ParsedStatement& statement, const TParams& params,
                         bool fetchRows)
{
    // Without a store for this connection the query is prepared for this run and destroyed with
    // it.
    PreparedQueries* kept = ThreadConnections::current().preparedQueries(db.connectionName());
    QSqlQuery query = kept ? kept->take(db, statement.text) : PreparedQueries::prepare(db, statement.text);
    // Every bind gets its value each run, so none stays from the run before.
    for (const BindName& bind : statement.binds) {
        // A bind with no parameter is sent as a null string instead of failing here.
        const TParam* param = params.FindParam(bind.name);
        const QVariant value = param ? oracleValue(*param) : QVariant(QMetaType(QMetaType::QString));
        for (const QString& spelling : bind.spellings)
            query.bindValue(QLatin1Char(':') + spelling, value);
    }
    // The throw skips giveBack, so a query that failed is destroyed and the next run prepares the
    // text anew.
    if (!query.exec())
        throw EDatabaseError(QtErrorText(query.lastError()));

    ResultSet result;
    if (query.isSelect()) {
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i)
            result.fields.append(FieldDef{record.fieldName(i), typeOfField(record.field(i))});
        // With fetchRows false the caller still gets the field list, only without rows.
        while (fetchRows && query.next()) {
            QList<QVariant> row;
            row.reserve(record.count());
            for (int i = 0; i < record.count(); ++i)
                row.append(fieldvalue::ToStored(result.fields[i].type, query.value(i)));
            result.rows.append(row);
        }
    } else {
        result.rowsAffected = query.numRowsAffected();
    }
    // Must come after the rows are copied, since giveBack finishes the query and discards its
    // result.
    if (kept)
        kept->giveBack(statement.text, std::move(query));
    return result;
}
