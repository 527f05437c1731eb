#include "DatabaseFixture.h"
#include "database/TTransacao.h"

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

} // namespace
