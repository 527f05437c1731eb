/*
 * Runs Oracle SQL through the translator on a query local to one call, so callers get copied rows,
 * a value or a count, not a live cursor.
 */
#include "erp/OracleRows.h"

#include "erp/ErpError.h"
#include "erp/SqlTranslator.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace erp {
namespace {

// Runs the statement and hands the query to `read`; the query ends with the call.
template <typename Read>
auto run(const QSqlDatabase& db, const QString& oracleSql, const QVariantMap& binds, Read read)
{
    QSqlQuery query(db);
    // Rows are read once and in order, so Qt need not cache them for moving back.
    query.setForwardOnly(true);
    if (!query.prepare(translateStatement(oracleSql)))
        throw ErpError(query.lastError().text());
    // Keys come without the colon: an entry "id" binds ":id".
    for (auto bind = binds.cbegin(); bind != binds.cend(); ++bind)
        query.bindValue(QLatin1Char(':') + bind.key(), bind.value());
    if (!query.exec())
        throw ErpError(query.lastError().text());
    return read(query);
}

} // namespace

QList<QVariantList> oracleRows(const QSqlDatabase& db, const QString& oracleSql, const QVariantMap& binds)
{
    return run(db, oracleSql, binds, [](QSqlQuery& query) {
        QList<QVariantList> rows;
        const int columns = query.record().count();
        while (query.next()) {
            QVariantList row;
            row.reserve(columns);
            for (int i = 0; i < columns; ++i)
                row.append(query.value(i));
            rows.append(row);
        }
        // next() returns false on a failure as well as at the end; without this check a partial
        // list would pass for the whole result.
        if (query.lastError().isValid())
            throw ErpError(query.lastError().text());
        return rows;
    });
}

QVariant oracleValue(const QSqlDatabase& db, const QString& oracleSql, const QVariantMap& binds)
{
    // Reads every row even though one value is kept, so the SQL should select little.
    const QList<QVariantList> rows = oracleRows(db, oracleSql, binds);
    // isNull() on the result does not tell a missing row from a stored Null.
    return rows.isEmpty() || rows.first().isEmpty() ? QVariant() : rows.first().first();
}

int oracleExec(const QSqlDatabase& db, const QString& oracleSql, const QVariantMap& binds)
{
    return run(db, oracleSql, binds, [](QSqlQuery& query) { return query.numRowsAffected(); });
}

} // namespace erp
