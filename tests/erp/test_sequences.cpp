// Sequences: unique across connections, threads and processes; never taken back.
#include "ErpTestConnection.h"
#include "erp/ErpDatabase.h"
#include "erp/Sequences.h"

#include <QSet>
#include <thread>

namespace {

using erptest::ErpConnectionTest;
using erptest::handleOf;

// Draws count values through the SQL function on a connection opened and closed here, because Qt
// lets a QSqlDatabase be used only from the thread that created it. Each concurrent caller needs a
// connectionName of its own.
QList<qint64> drawOnOwnConnection(const QString& dir, const QString& connectionName, int count)
{
    QList<qint64> values;
    {
        // db lives in an inner block because removeDatabase expects no QSqlDatabase object of that
        // name to remain in use.
        QSqlDatabase db = erp::openConnection(dir, connectionName);
        for (int i = 0; i < count; ++i)
            values.append(erptest::scalarOn(handleOf(db), "SELECT erp_nextval('vorma_pcp.sq_lote_entrada')")
                              .toLongLong());
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    return values;
}

TEST_F(ErpConnectionTest, threadsAndAnotherConnectionNeverShareAValue)
{
    constexpr int kPerThread = 500;
    QList<qint64> first, second, outside;
    std::thread a([&] { first = drawOnOwnConnection(database.dir(), "seq_a", kPerThread); });
    std::thread b([&] { second = drawOnOwnConnection(database.dir(), "seq_b", kPerThread); });
    // As another process would: its own SQLite connection on the same file.
    erp::SequenceSource other(erp::mainFile(database.dir()));
    for (int i = 0; i < 100; ++i)
        outside.append(other.nextValue("VORMA_PCP.SQ_LOTE_ENTRADA"));
    // The threads write first and second, so these lists may be read only after both joins.
    a.join();
    b.join();

    QSet<qint64> all;
    for (const QList<qint64>* list : {&first, &second, &outside})
        for (qint64 v : *list)
            all.insert(v);
    EXPECT_EQ(all.size(), 2 * kPerThread + 100);
    // With 1100 distinct values counted from 1, a largest value of 1100 also shows that none was
    // skipped.
    EXPECT_EQ(*std::max_element(all.begin(), all.end()), 2 * kPerThread + 100);
}

TEST_F(ErpConnectionTest, valueDrawnByAFailedBlockIsNotGivenAgain)
{
    EXPECT_FALSE(failure("declare v number; begin select vorma_pcp.sq_lote_entrada.nextval into v from dual; "
                         "raise_application_error(-20001, 'x'); end;")
                     .isEmpty());
    exec("BEGIN");
    scalar("SELECT erp_nextval('vorma_pcp.sq_lote_entrada')");
    exec("ROLLBACK");
    // The failed block took 1 and the rolled-back transaction took 2, so the next draw gives 3.
    EXPECT_EQ(scalar("SELECT erp_nextval('sq_lote_entrada')").toLongLong(), 3);
}

TEST_F(ErpConnectionTest, sequenceNamesResolveWithoutSchemaAndUnknownOnesFail)
{
    EXPECT_EQ(erp::nextSequenceValue(db, " Sq_Numero_Caixa "), 1);
    // Getting 2 here shows that the padded, mixed-case name without a schema reached this same
    // sequence.
    EXPECT_EQ(erp::nextSequenceValue(db, "vorma_pcp.sq_numero_caixa"), 2);
    try {
        erp::nextSequenceValue(db, "vorma_pcp.sq_nada");
        FAIL() << "no error";
    } catch (const erp::ErpError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("ORA-02289: sequence does not exist: VORMA_PCP.SQ_NADA"));
    }
    EXPECT_THROW(scalar("SELECT erp_nextval('sq_nada')"), erp::SqliteError);
}

} // namespace
