#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>

// Runs one Oracle statement on an ERP development database connection, through the translator,
// with its ":name" parameters bound. Throws std::runtime_error with the database's text.
QSqlQuery runOracle(const QSqlDatabase& db, const QString& oracleSql, const QVariantMap& binds = {});

// The first column of the first row; Null without rows.
QVariant firstValue(const QSqlDatabase& db, const QString& oracleSql, const QVariantMap& binds = {});
