// Blocks of several connections at once: each block is one unit, whatever the others do.
#include "ErpTestConnection.h"
#include "erp/ErpDatabase.h"

#include <thread>

namespace {

using erptest::ErpConnectionTest;

// Reads, then writes what it read plus one: loses updates unless the block holds its rows.
const char* const kIncrement = "declare v number;\n"
                               "begin\n"
                               "  select quantidade_peca into v from vorma_pcp.lote_entrada_lote_abate\n"
                               "   where id_lote_entrada_lote_abate = 1;\n"
                               "  update vorma_pcp.lote_entrada_lote_abate set quantidade_peca = v + 1\n"
                               "   where id_lote_entrada_lote_abate = 1;\n"
                               "end;";

// A lost update shows up as a total below the number of runs: if both threads read 5 and both
// write 6, two runs have added only one.
TEST_F(ErpConnectionTest, readThenWriteBlocksOfTwoThreadsLoseNothing)
{
    // The block's select into needs row 1 to exist, and starting at 0 makes the final value equal
    // the number of increments.
    exec("INSERT INTO vorma_pcp.lote_entrada_lote_abate (id_lote_entrada_lote_abate, id_lote_entrada, "
         "id_lote_abate, "
         "quantidade_peca) VALUES (1, 1, 1, 0)");
    constexpr int kRuns = 100;
    // Each worker appends to its own element and the test reads both after the joins, so no lock
    // is needed.
    QStringList errors[2];
    auto worker = [&](int n) {
        const QString name = QStringLiteral("concurrent_%1").arg(n);
        {
            // Qt wants a connection used in the thread that created it, so each worker opens its
            // own. The inner scope ends db before removeDatabase, which expects no handle to be
            // left.
            QSqlDatabase db = erp::openConnection(database.dir(), name);
            for (int i = 0; i < kRuns; ++i) {
                try {
                    erp::executeBlock(erptest::handleOf(db), QString::fromUtf8(kIncrement), {});
                } catch (const erp::ErpError& e) {
                    // An exception leaving a thread function would terminate the process, so
                    // errors are kept for the main thread to report.
                    errors[n].append(e.message());
                }
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    };
    std::thread a(worker, 0);
    std::thread b(worker, 1);
    a.join();
    b.join();
    EXPECT_TRUE(errors[0].isEmpty() && errors[1].isEmpty())
        << (errors[0] + errors[1]).join('\n').toStdString();
    EXPECT_EQ(scalar("SELECT quantidade_peca FROM vorma_pcp.lote_entrada_lote_abate").toInt(), 2 * kRuns);
}

} // namespace
