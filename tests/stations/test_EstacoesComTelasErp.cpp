// Three stations producing as fast as their conveyors send, beside the ERP's screens (four
// processes reading and one writing) on the same development database, for 20 seconds.
#include "harness/AguardarEventos.h"
#include "harness/ErpScreenLoad.h"
#include "harness/LargestLog.h"
#include "tests/stations/TresLinhasTorfresma.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

// More than the run is meant to use up: 4000 boxes in 20 s would be 200 a second on each line.
constexpr int caixasPorLinha = 4000;
constexpr int gramas = 20800;
constexpr int segundos = 20;
constexpr double logMaximoMb = 64;

// Used on the stations' output and on the log rows alike; SQLite reports such a conflict as
// "database is locked" or "database table is locked".
bool falaDeTrava(const QString& texto)
{
    return texto.contains(QLatin1String("locked"), Qt::CaseInsensitive) ||
           texto.contains(QLatin1String("busy"), Qt::CaseInsensitive);
}

class EstacoesComTelasErp : public TresLinhasTorfresma
{
protected:
    void SetUp() override
    {
        prepararLinhas(
            caixasPorLinha, [](int id) { return id * 100000 + 1; }, gramas);
        // The assertion inside prepararLinhas does not end SetUp, and the updates below would run
        // on lines that are only partly prepared.
        if (HasFatalFailure())
            return;
        QSqlDatabase db = erp.open(QStringLiteral("ajuste"));
        for (const auto& linha : linhas) {
            // No weighing window and an item that never closes: the line runs as fast as it can.
            QSqlQuery ajuste(db);
            ASSERT_TRUE(ajuste.exec(QStringLiteral("update vorma_pcp.linha_producao set timeout_pesagem = 0 "
                                                   "where id_linha_producao = %1")
                                        .arg(linha.id)));
            ASSERT_TRUE(
                ajuste.exec(QStringLiteral("update vorma_pcp.item_tabela_pcp set quantidade_produzir = "
                                           "100000000 where id_tabela_pcp = %1")
                                .arg(linha.ordem)));
        }
    }

    void TearDown() override
    {
        // Also reached when an ASSERT leaves the test before its own stop. The base version has to
        // be called by hand because this override replaces it, and it ends the stations.
        telas.stop();
        TresLinhasTorfresma::TearDown();
    }

    // Declared in the derived class, so it is destroyed before erp, whose directory it works on.
    ErpScreenLoad telas{QStringLiteral(ERP_DB_PATH), erp.dir(), 4, 1};
};

// Lets the stations and the screens compete for a fixed time, then looks for lock messages in
// three places: the replies, the stations' output and the log rows. Last, it compares the replies
// with the box records.
TEST_F(EstacoesComTelasErp, threeStationsAtFullSpeedBesideReadersAndAWriter_neverLockedEveryReply200)
{
    // The output is kept because it is searched for lock messages after each station ends.
    ASSERT_TRUE(iniciarEstacoes(true));

    telas.start();
    for (auto& linha : linhas)
        linha.esteira->iniciar();
    const LargestLog log(erp.dir());
    QElapsedTimer relogio;
    relogio.start();
    // Normally runs the full time; it ends early when a station stops or the conveyors have used
    // up their texts.
    aguardarEventos([&] { return algumaParou() || todas([](auto& l) { return l.esteira->terminou(); }); },
                    segundos * 1000);
    for (auto& linha : linhas)
        linha.esteira->parar();
    // Boxes may still be under way after parar, and the counts compared at the end have to stand
    // still first.
    EXPECT_TRUE(aguardarEventos([&] { return todas([](auto& l) { return l.esteira->terminou(); }); }, 30000))
        << "a conveyor waits for its reply";
    // Includes the wait for the last replies, so it can exceed the 20 seconds.
    const double duracao = relogio.elapsed() / 1000.0;
    // Read before the stations are ended, since SQLite normally removes the write-ahead log when
    // the last connection closes.
    const double maiorMb = log.megabytes();
    telas.stop();

    EXPECT_FALSE(algumaParou()) << "a station ended while producing";
    for (auto& linha : linhas) {
        SCOPED_TRACE(linha.estacao.toStdString());
        // value gives an empty string for index -1, so the message also works when no reply came.
        EXPECT_FALSE(linha.esteira->falhouAlguma())
            << "reply " << linha.esteira->respostas().size() << ": "
            << linha.esteira->respostas().value(linha.esteira->respostas().size() - 1).toStdString();
        EXPECT_GT(linha.esteira->respostas().size(), 0);
        std::printf("%s: %lld boxes in %.1f s\n", linha.estacao.toUtf8().constData(),
                    static_cast<long long>(linha.esteira->respostas().size()), duracao);
        // Ended before reading, so that the output includes what the station writes while it shuts
        // down.
        linha.encerrar();
        const QString saida = QString::fromUtf8(linha.host->readAll());
        EXPECT_FALSE(falaDeTrava(saida)) << saida.toStdString();
    }
    EXPECT_LT(maiorMb, logMaximoMb) << "the largest write-ahead log, in MB";
    std::printf("ERP screens: %d erp-db runs; largest write-ahead log %.1f MB\n", telas.runs(), maiorMb);
    const QStringList falhas = telas.failures();
    EXPECT_TRUE(falhas.isEmpty()) << falhas.size()
                                  << " ERP screen runs failed, first: " << falhas.value(0).toStdString();

    QSqlDatabase db = erp.open(QStringLiteral("verificacao"));
    QSqlQuery logs(db);
    ASSERT_TRUE(logs.exec(QStringLiteral("select mensagem_erro from vorma_pcp.producao_automatica")));
    int travados = 0;
    while (logs.next())
        travados += falaDeTrava(logs.value(0).toString());
    EXPECT_EQ(travados, 0) << "log rows that name a lock";
    for (const auto& linha : linhas) {
        QSqlQuery caixas(db);
        ASSERT_TRUE(caixas.exec(
            QStringLiteral("select count(*) from vorma_pcp.lote_entrada where id_linha_producao = %1")
                .arg(linha.id)));
        ASSERT_TRUE(caixas.next());
        // Fails both ways: on a reply without a record and on a record whose reply never arrived.
        EXPECT_EQ(caixas.value(0).toInt(), linha.esteira->respostas().size())
            << linha.estacao.toStdString() << ": one box record per reply";
    }
}

} // namespace
