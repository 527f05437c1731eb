#pragma once

#include "database/TDatabase.h"
#include "database/TQuery.h"
#include "harness/TempErpDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

// A fresh development database, the database "Data_Base" on it (own connections from its
// parameters; the host connection is there to attach), and a small table of our own.
class DatabaseFixture : public ::testing::Test
{
protected:
    DatabaseFixture()
    {
        database.SetParams({QStringLiteral("QT DRIVER=QSQLITE"), QStringLiteral("SERVER NAME=") + erp.dir(),
                            QStringLiteral("DEFAULT COMPANY=1")});
        QSqlQuery create(host);
        const bool created = create.exec(QStringLiteral("CREATE TABLE vorma_pcp.t_test (id NUMBER(10), texto "
                                                        "VARCHAR2(40), valor NUMBER(12,4), data DATE)"));
        EXPECT_TRUE(created) << create.lastError().text().toStdString();
    }

    void exec(const QString& sql)
    {
        TQuery query;
        query.SQL().Add(sql);
        query.ExecSQL();
    }

    testsupport::TempErpDatabase erp;
    QSqlDatabase host = erp.open(QStringLiteral("host"));
    TDatabase database{QStringLiteral("Data_Base")};
};
