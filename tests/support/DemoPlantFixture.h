#pragma once

#include "harness/PlantaDemo.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

// The demo plant of PlantaDemo for a test.
class DemoPlantFixture : public ::testing::Test, public PlantaDemo
{
protected:
    // Straight to SQLite on the host connection, for changes of the schema.
    void bruto(const QString& sql)
    {
        QSqlQuery query(host);
        ASSERT_TRUE(query.exec(sql)) << query.lastError().text().toStdString();
    }
};
