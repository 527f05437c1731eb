/*
 * Checks that an installed observer hears of a finished statement once, with its text, whichever
 * of two connections ran it, and hears nothing after removal. The fixture's callback appends each
 * text to a list under a mutex, and the test empties that list between steps. Opening connections
 * can add reports of its own, so the list must be drained before the first expectation.
 */
#include "erp/StatementObserver.h"
#include "harness/TempErpDatabase.h"

#include <QSqlQuery>
#include <gtest/gtest.h>
#include <mutex>
#include <utility>
#include <vector>

namespace {

class StatementObserverTest : public ::testing::Test
{
protected:
    StatementObserverTest()
    {
        // The callback holds this, so the destructor has to remove it before the mutex and the
        // list are destroyed. simplified() folds runs of white space, which is why the expected
        // texts are written with single spaces.
        erp::setStatementObserver([this](const char* sql) {
            std::lock_guard lock(mutex);
            seen.emplace_back(QString::fromUtf8(sql).simplified());
        });
    }
    ~StatementObserverTest() override { erp::setStatementObserver({}); }

    // Takes the list and leaves an empty one under a single lock, so a report lands in exactly one
    // batch.
    std::vector<QString> taken()
    {
        std::lock_guard lock(mutex);
        return std::exchange(seen, {});
    }

    testsupport::TempErpDatabase erp;
    std::mutex mutex;
    std::vector<QString> seen;
};

TEST_F(StatementObserverTest, finishedStatementsOfEveryConnectionAreReported_untilRemoved)
{
    QSqlDatabase a = erp.open(QStringLiteral("observed-a"));
    QSqlDatabase b = erp.open(QStringLiteral("observed-b"));
    taken();

    struct Caso
    {
        QSqlDatabase* db;
        QString sql;
    };
    // The update matches no row, yet must still be reported.
    const std::vector<Caso> casos = {
        {&a, QStringLiteral("select count(*) from vorma_pcp.linha_producao")},
        {&b, QStringLiteral("update vorma_pcp.linha_producao set descricao = 'X' where 1 = 0")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.sql.toStdString());
        QSqlQuery query(*caso.db);
        ASSERT_TRUE(query.exec(caso.sql));
        // The rows are read to the end and the query finished before the reports are taken, as an
        // open select is not a finished statement.
        while (query.next()) {
        }
        query.finish();
        const auto reported = taken();
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported.front(), caso.sql);
    }

    erp::setStatementObserver({});
    QSqlQuery query(a);
    ASSERT_TRUE(query.exec(QStringLiteral("select 1")));
    query.finish();
    EXPECT_TRUE(taken().empty());
}

} // namespace
