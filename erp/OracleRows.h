#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace erp {

// One Oracle statement on a set-up development connection (a tool's own), through the translator,
// with its ":name" parameters bound. The rows are read whole and the statement is done before it
// returns: a statement left on a row keeps its read snapshot, and a later write on the connection
// then fails at once with "database is locked" when another connection has committed meanwhile.
// Throws ErpError with the database's text.
QList<QVariantList> oracleRows(const QSqlDatabase& db, const QString& oracleSql,
                               const QVariantMap& binds = {});

// The first column of the first row; Null without rows.
QVariant oracleValue(const QSqlDatabase& db, const QString& oracleSql, const QVariantMap& binds = {});

// A statement without rows; the number of rows it changed.
int oracleExec(const QSqlDatabase& db, const QString& oracleSql, const QVariantMap& binds = {});

} // namespace erp
