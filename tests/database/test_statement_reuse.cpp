// Queries on the development database run the statements their connection keeps compiled.
#include "DatabaseFixture.h"
#include "database/TTransacao.h"
#include "tests/support/RepeatedCompiles.h"

#include <functional>

namespace {

class StatementReuseTest : public DatabaseFixture
{
protected:
    // Builds a new TQuery on each call, so no query object carries over between runs. The SQL must
    // name its parameter :id and return a row, because the first field is read straight after
    // Open.
    QVariant firstValue(const QString& sql, const QVariant& id)
    {
        TQuery query;
        query.SQL().Add(sql);
        query.ParamByName(QStringLiteral("id")).Value(id);
        query.Open();
        return query.Fields(0).Value();
    }
};

TEST_F(StatementReuseTest, queriesBlocksAndTransactionsCompileOnlyTheirFirstRun)
{
    exec(QStringLiteral("insert into vorma_pcp.t_test (id, texto) values (1, 'um')"));
    int next = 100;
    const struct
    {
        const char* what;
        std::function<void()> run;
    } runs[] = {
        {"a query",
         [&] { firstValue(QStringLiteral("select texto from vorma_pcp.t_test where id = :id"), 1); }},
        {"a write", [&] { exec(QStringLiteral("update vorma_pcp.t_test set valor = nvl(valor, 0) + 1")); }},
        {"a block",
         [&] { exec(QStringLiteral("begin update vorma_pcp.t_test set valor = 2 where id = 1; end;")); }},
        {"a transaction",
         [&] {
             TTransacao transacao;
             transacao.Iniciar();
             TQuery insert;
             insert.SQL().Add(QStringLiteral("insert into vorma_pcp.t_test (id) values (:id)"));
             // The id is bound rather than written into the SQL, so the text stays the same on
             // each run while the key changes: 101, then 102, and so on.
             insert.ParamByName(QStringLiteral("id")).AsInteger(++next);
             insert.ExecSQL();
             transacao.Confirmar();
         }},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.what);
        EXPECT_EQ(testsupport::compilesAfterTheFirstRun(run.run), 0);
    }
    // The row with id 1 stays out of this count. The four rows are ids 101 to 104, one for each
    // committed run of the transaction, so the number must change if the helper calls its function
    // more or fewer times.
    EXPECT_EQ(firstValue(QStringLiteral("select count(*) from vorma_pcp.t_test where id > :id"), 100).toInt(),
              4);
}

TEST_F(StatementReuseTest, aNullAfterAValueIsNull)
{
    exec(QStringLiteral("insert into vorma_pcp.t_test (id, texto) values (1, 'um')"));
    // One binding fills both uses of :id. With 2 neither side holds and the count is 0; with null
    // the second side holds for the single row and the count is 1.
    const QString sql = QStringLiteral("select count(*) from vorma_pcp.t_test where id = :id or :id is null");
    EXPECT_EQ(firstValue(sql, 2).toInt(), 0);
    // A 2 left over from the run before would give 0 here.
    EXPECT_EQ(firstValue(sql, QVariant()).toInt(), 1);
    // The way back matters too: a null left bound would give 1.
    EXPECT_EQ(firstValue(sql, 2).toInt(), 0);
}

TEST_F(StatementReuseTest, aQueryOfAllColumnsSeesAColumnAddedSinceItsLastRun)
{
    const QString sql = QStringLiteral("select * from vorma_pcp.t_test where id = :id or :id is null");
    // No id is set, and the check needs only the column count, not a row.
    TQuery before;
    before.SQL().Add(sql);
    before.Open();
    EXPECT_EQ(before.FieldCount(), 4);
    exec(QStringLiteral("alter table vorma_pcp.t_test add extra varchar2(10)"));
    exec(QStringLiteral("insert into vorma_pcp.t_test (id, extra) values (1, 'novo')"));
    TQuery after;
    after.SQL().Add(sql);
    after.Open();
    // Fatal on a mismatch, because the next line looks up the added column by name.
    ASSERT_EQ(after.FieldCount(), 5);
    EXPECT_EQ(after.FieldByName(QStringLiteral("extra")).AsString(), QStringLiteral("novo"));
}

} // namespace
