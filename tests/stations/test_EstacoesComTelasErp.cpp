// Three stations producing as fast as their conveyors send, beside the ERP's screens (four
// processes reading and one writing) on the same development database, for 20 seconds.
#include "tests/stations/LinhaEstacao.h"
#include "tests/support/AguardarEventos.h"
#include "tests/support/ErpScreenLoad.h"
#include "tests/support/TempErpDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

const QString transacaoOk = QStringLiteral("200: Transação OK");
constexpr int caixasPorLinha = 4000;
constexpr int gramas = 20800;
constexpr int segundos = 20;
constexpr qint64 logMaximo = 64 * 1024 * 1024;

// The largest write-ahead log of the database folder now.
qint64 maiorLog(const QString& pasta)
{
    qint64 maior = 0;
    for (const QFileInfo& log : QDir(pasta).entryInfoList({QStringLiteral("*-wal")}, QDir::Files))
        maior = std::max(maior, log.size());
    return maior;
}

bool falaDeTrava(const QString& texto)
{
    return texto.contains(QLatin1String("locked"), Qt::CaseInsensitive) ||
           texto.contains(QLatin1String("busy"), Qt::CaseInsensitive);
}

class EstacoesComTelasErp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSqlDatabase db = erp.open(QStringLiteral("preparo"));
        linhas.reserve(3);
        for (int id : {1, 5, 6}) {
            auto& linha = linhas.emplace_back();
            linha.id = id;
            ASSERT_TRUE(linha.preparar(db, caixasPorLinha, id * 100000 + 1, gramas, transacaoOk))
                << linha.impressora->errorString().toStdString();
            // No weighing window and an item that never closes: the line runs as fast as it can.
            QSqlQuery ajuste(db);
            ASSERT_TRUE(ajuste.exec(
                QStringLiteral(
                    "update vorma_pcp.linha_producao set timeout_pesagem = 0 where id_linha_producao = %1")
                    .arg(id)));
            ASSERT_TRUE(
                ajuste.exec(QStringLiteral("update vorma_pcp.item_tabela_pcp set quantidade_produzir = "
                                           "100000000 where id_tabela_pcp = %1")
                                .arg(linha.ordem)));
        }
    }

    void TearDown() override
    {
        telas.stop();
        for (auto& linha : linhas)
            linha.encerrar();
    }

    testsupport::TempErpDatabase erp{testsupport::TempErpDatabase::DemoPlant};
    std::vector<LinhaEstacao> linhas;
    ErpScreenLoad telas{QStringLiteral(ERP_DB_PATH), erp.dir(), 4, 1};
};

TEST_F(EstacoesComTelasErp, threeStationsAtFullSpeedBesideReadersAndAWriter_neverLockedEveryReply200)
{
    for (auto& linha : linhas) {
        linha.iniciar(erp.dir(), true);
        ASSERT_TRUE(linha.host->waitForStarted()) << linha.host->errorString().toStdString();
        linha.esteira->conectar();
    }
    const auto algumaParou = [&] {
        return std::any_of(linhas.begin(), linhas.end(), [](auto& l) { return l.parou(); });
    };
    const auto todas = [&](auto condicao) { return std::all_of(linhas.begin(), linhas.end(), condicao); };
    ASSERT_TRUE(aguardarEventos(
        [&] { return todas([](auto& l) { return l.esteira->conectado(); }) || algumaParou(); }, 30000));
    ASSERT_FALSE(algumaParou()) << "a station ended before it listened";

    telas.start();
    for (auto& linha : linhas)
        linha.esteira->iniciar();
    qint64 maior = 0;
    QElapsedTimer relogio;
    relogio.start();
    aguardarEventos(
        [&] {
            maior = std::max(maior, maiorLog(erp.dir()));
            return algumaParou() || todas([](auto& l) { return l.esteira->terminou(); });
        },
        segundos * 1000);
    for (auto& linha : linhas)
        linha.esteira->parar();
    EXPECT_TRUE(aguardarEventos(
        [&] {
            maior = std::max(maior, maiorLog(erp.dir()));
            return todas([](auto& l) { return l.esteira->terminou(); });
        },
        30000))
        << "a conveyor waits for its reply";
    const double duracao = relogio.elapsed() / 1000.0;
    telas.stop();

    EXPECT_FALSE(algumaParou()) << "a station ended while producing";
    for (auto& linha : linhas) {
        SCOPED_TRACE(linha.estacao.toStdString());
        EXPECT_FALSE(linha.esteira->falhouAlguma())
            << "reply " << linha.esteira->respostas().size() << ": "
            << linha.esteira->respostas().value(linha.esteira->respostas().size() - 1).toStdString();
        EXPECT_GT(linha.esteira->respostas().size(), 0);
        std::printf("%s: %lld boxes in %.1f s\n", linha.estacao.toUtf8().constData(),
                    static_cast<long long>(linha.esteira->respostas().size()), duracao);
        linha.encerrar();
        const QString saida = QString::fromUtf8(linha.host->readAll());
        EXPECT_FALSE(falaDeTrava(saida)) << saida.toStdString();
    }
    EXPECT_LT(maior, logMaximo) << "the largest write-ahead log";
    std::printf("ERP screens: %d erp-db runs; largest write-ahead log %.1f MB\n", telas.runs(),
                double(maior) / (1024 * 1024));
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
        EXPECT_EQ(caixas.value(0).toInt(), linha.esteira->respostas().size())
            << linha.estacao.toStdString() << ": one box record per reply";
    }
}

} // namespace
