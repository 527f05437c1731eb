#pragma once

#include "erp/PlsqlInterpreter.h"
#include "erp/SqliteStatement.h"
#include "harness/TempErpDatabase.h"

#include <QSqlDriver>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace erptest {

inline sqlite3* handleOf(const QSqlDatabase& db)
{
    return *static_cast<sqlite3* const*>(db.driver()->handle().data());
}

inline QVariant scalarOn(sqlite3* handle, const QString& sql)
{
    erp::SqliteStatement statement(handle, sql);
    return statement.step() ? statement.value(0) : QVariant();
}

// A fresh database with one set-up connection, and short ways to run SQL and blocks on it.
class ErpConnectionTest : public ::testing::Test
{
protected:
    testsupport::TempErpDatabase database;
    QSqlDatabase connection = database.open(QStringLiteral("erp_test_main"));
    sqlite3* db = handleOf(connection);

    void exec(const QString& sql) { erp::execSql(db, sql); }
    void exec(sqlite3* handle, const QString& sql) { erp::execSql(handle, sql); }

    QVariant scalar(const QString& sql) { return scalar(db, sql); }
    static QVariant scalar(sqlite3* handle, const QString& sql) { return scalarOn(handle, sql); }

    void run(const QString& block, const QHash<QString, QVariant>& binds = {})
    {
        erp::executeBlock(db, block, binds);
    }

    // The message of the ErpError the block raises; empty when it runs through.
    QString failure(const QString& block, const QHash<QString, QVariant>& binds = {})
    {
        try {
            run(block, binds);
        } catch (const erp::ErpError& e) {
            return e.message();
        }
        return {};
    }
};

} // namespace erptest
