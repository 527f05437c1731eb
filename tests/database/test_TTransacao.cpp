#include "DatabaseFixture.h"
#include "database/TTransacao.h"
#include "erp/ErpDatabase.h"

#include <chrono>
#include <future>
#include <sqlite3.h>

namespace {

class TTransacaoTest : public DatabaseFixture
{
protected:
    int linhasVistasDeFora()
    {
        QSqlQuery count(host);
        EXPECT_TRUE(count.exec(QStringLiteral("SELECT count(*) FROM vorma_pcp.t_test")));
        return count.next() ? count.value(0).toInt() : -1;
    }

    double proximoLote()
    {
        TQuery query;
        query.SQL().Add(QStringLiteral("select vorma_pcp.sq_lote_entrada.nextval id from dual"));
        query.Open();
        return query.Fields(0).AsFloat();
    }
};

// Writes and sequence draws in one transaction (the draws go on a connection of their own and
// must not wait for it): nothing is seen outside before the commit; without one, nothing stays.
TEST_F(TTransacaoTest, writesLastOnlyWhenCommittedAndSequencesDrawInside)
{
    for (const bool confirmar : {true, false}) {
        SCOPED_TRACE(confirmar);
        exec(QStringLiteral("delete from vorma_pcp.t_test"));
        double ultimo = 0;
        {
            TTransacao transacao;
            transacao.Iniciar();
            exec(QStringLiteral("insert into vorma_pcp.t_test (id) values (1)"));
            const double primeiro = proximoLote();
            transacao.Iniciar();
            exec(QStringLiteral("insert into vorma_pcp.t_test (id) values (2)"));
            ultimo = proximoLote();
            EXPECT_GT(ultimo, primeiro);
            EXPECT_TRUE(transacao.Ativa());
            EXPECT_EQ(linhasVistasDeFora(), 0);
            if (confirmar)
                transacao.Confirmar();
        }
        EXPECT_EQ(linhasVistasDeFora(), confirmar ? 2 : 0);
        EXPECT_GT(proximoLote(), ultimo) << "a rollback gives no sequence value back";
    }
}

// Another process's write to the same schema file, on a connection of its own with the busy
// timeout; SQLite's result code.
int escreverDeFora(const QString& pasta, int id)
{
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(erp::mainFile(pasta).toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, erp::BusyTimeoutMs);
        erp::attachSchemas(db, pasta);
        rc =
            sqlite3_exec(db, QStringLiteral("insert into vorma_pcp.t_test (id) values (%1)").arg(id).toUtf8(),
                         nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    return rc;
}

// A transaction that reads before it writes: a writer that commits in between would leave its
// snapshot stale, and SQLite fails such a write at once ("database is locked") without waiting.
// The transaction holds the write locks from its start, so the other writer waits for its commit.
TEST_F(TTransacaoTest, aWriteAfterAReadWaitsForNoOneAndOtherWritersWaitForTheCommit)
{
    exec(QStringLiteral("insert into vorma_pcp.t_test (id) values (1)"));
    TTransacao transacao;
    transacao.Iniciar();
    TQuery leitura;
    leitura.SQL().Add(QStringLiteral("select count(*) from vorma_pcp.t_test"));
    leitura.Open();
    EXPECT_EQ(leitura.Fields(0).AsInteger(), 1);
    leitura.Close();

    std::future<int> deFora = std::async(std::launch::async, [this] { return escreverDeFora(erp.dir(), 2); });
    EXPECT_EQ(deFora.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout)
        << "another writer committed inside the transaction";
    EXPECT_NO_THROW(exec(QStringLiteral("insert into vorma_pcp.t_test (id) values (3)")));
    transacao.Confirmar();
    EXPECT_EQ(deFora.get(), SQLITE_OK);
    EXPECT_EQ(linhasVistasDeFora(), 3);
}

} // namespace
