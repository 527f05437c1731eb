/*
 * Runs Oracle-style statements through the translator and turns prepare and execute failures into
 * exceptions, so callers need no error checks of their own.
 */
#include "tools/demo_line/DemoSql.h"

#include "erp/SqlTranslator.h"

#include <QSqlError>
#include <stdexcept>

QSqlQuery runOracle(const QSqlDatabase& db, const QString& oracleSql, const QVariantMap& binds)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(erp::translateStatement(oracleSql)))
        throw std::runtime_error(query.lastError().text().toStdString());
    // The map's keys carry no colon; it is added here.
    for (auto bind = binds.cbegin(); bind != binds.cend(); ++bind)
        query.bindValue(QLatin1Char(':') + bind.key(), bind.value());
    if (!query.exec())
        throw std::runtime_error(query.lastError().text().toStdString());
    return query;
}

QVariant firstValue(const QSqlDatabase& db, const QString& oracleSql, const QVariantMap& binds)
{
    QSqlQuery query = runOracle(db, oracleSql, binds);
    // A NULL column and a missing row look the same to the caller.
    return query.next() ? query.value(0) : QVariant();
}
