// A stop of the operator's or of the process waits for nothing: not for a lock another program
// holds on the database, nor for a printer that takes nothing.
#include "ConexaoDireta.h"
#include "PedidosStatus.h"
#include "TorfresmaFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Espera
{
    Bloqueio,  // the turn waits for the production schema's write lock, held for the whole test
    Impressora // the label job writes to a named pipe that nobody reads
};

enum class Parada
{
    Fechar,        // the screen is closed (SIGTERM and the host's close come this way)
    PararEIniciar, // "Parar", then "Iniciar", which waits for the stopped thread
};

struct CasoParada
{
    Espera espera;
    Parada parada;
    const char* nome;
};

void PrintTo(const CasoParada& caso, std::ostream* saida)
{
    *saida << caso.nome;
}

class ParadaSemEspera : public TorfresmaStation, public testing::WithParamInterface<CasoParada>
{
};

TEST_P(ParadaSemEspera, theStopEndsTheWaitAndNothingIsProducedHalfway)
{
    const CasoParada caso = GetParam();
    QTemporaryDir pasta;
    const QString fifo = pasta.filePath(QStringLiteral("impressora"));
    if (caso.espera == Espera::Impressora) {
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        exec(QStringLiteral("update vorma_pcp.parametro_balanca set porta_impressora_1 = '%1'").arg(fifo));
    }
    abrirTela(1);
    conectarEsteira();
    ConexaoDireta outra(erp.dir());
    if (caso.espera == Espera::Bloqueio) {
        ASSERT_TRUE(outra.bloquearEscrita());
    }

    PedidosStatus pedidos(tela->linhaStatus);
    enviar(caixa(103, 1001, 20800));
    ASSERT_TRUE(aguardar([&] { return pedidos.Houve(QStringLiteral("Lendo Peso...")); }));
    aguardar([] { return false; }, 500); // in the wait

    QElapsedTimer relogio;
    relogio.start();
    if (caso.parada == Parada::Fechar) {
        tela->close(); // waits for the thread
        ASSERT_TRUE(aguardar([&] { return tela.isNull(); }, 1000)) << "the screen is still there";
    } else {
        ASSERT_TRUE(tela->Parar());
        ASSERT_TRUE(tela->Iniciar()); // waits for the stopped thread
    }
    const qint64 ms = relogio.elapsed();
    std::printf("stopped in %lld ms\n", static_cast<long long>(ms));
    EXPECT_LE(ms, 3000);

    if (caso.espera == Espera::Bloqueio) {
        ASSERT_TRUE(outra.confirmar());
        EXPECT_EQ(valor(QStringLiteral("select count(*) from vorma_pcp.producao_automatica "
                                       "where id_pre_etiqueta = 103"))
                      .toInt(),
                  0)
            << "the stopped turn left a row";
    } else {
        // The box was recorded before its label; the label was not printed.
        EXPECT_EQ(valor(QStringLiteral("select count(*) from vorma_pcp.lote_entrada")).toInt(), 1);
    }
    if (tela) {
        // The started station serves the next box.
        esteira.abort();
        conectarEsteira();
        const QString ok = QStringLiteral("200: Transação OK");
        if (caso.espera == Espera::Impressora) {
            // Read from now on; a reader that does not wait for the writer.
            const int leitor = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
            ASSERT_GE(leitor, 0);
            EXPECT_EQ(turno(caixa(104, 1001, 20800), ok), ok);
            ::close(leitor);
        } else {
            EXPECT_EQ(turno(caixa(104, 1001, 20800), ok), ok);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paradas, ParadaSemEspera,
    testing::Values(CasoParada{Espera::Bloqueio, Parada::Fechar, "BloqueioFechar"},
                    CasoParada{Espera::Bloqueio, Parada::PararEIniciar, "BloqueioPararEIniciar"},
                    CasoParada{Espera::Impressora, Parada::Fechar, "ImpressoraFechar"},
                    CasoParada{Espera::Impressora, Parada::PararEIniciar, "ImpressoraPararEIniciar"}),
    [](const testing::TestParamInfo<CasoParada>& info) { return info.param.nome; });

} // namespace
