#pragma once

#include "harness/TempErpDatabase.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

// A host's side of DBSync: a demo-plant database and the host's open connection on it, on which
// the host writes its "*BDE*" session rows.
class HostSessionFixture : public ::testing::Test
{
protected:
    static constexpr const char* kConnection = "test-host";

    void SetUp() override
    {
        database = std::make_unique<testsupport::TempErpDatabase>(testsupport::TempErpDatabase::DemoPlant);
        host = database->open(QString::fromLatin1(kConnection), QStringLiteral("VORMA_DEMO"));
    }

    // Rows as the host writes them: (name with its marker, value, order).
    void writeSessionRows(const std::vector<std::tuple<QString, QString, int>>& rows)
    {
        QSqlQuery insert(host);
        ASSERT_TRUE(insert.prepare(
            QStringLiteral("INSERT INTO temp.vorma_session (name, c_value, n_value) VALUES (?, ?, ?)")));
        for (const auto& [name, value, order] : rows) {
            insert.addBindValue(name);
            insert.addBindValue(value);
            insert.addBindValue(order);
            ASSERT_TRUE(insert.exec());
        }
    }

    int sessionRowCount()
    {
        QSqlQuery count(host);
        EXPECT_TRUE(
            count.exec(QStringLiteral("SELECT count(*) FROM temp.vorma_session WHERE name LIKE '*BDE*%'")));
        return count.next() ? count.value(0).toInt() : -1;
    }

    std::unique_ptr<testsupport::TempErpDatabase> database;
    QSqlDatabase host;
};
