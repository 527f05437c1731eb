#include "TorfresmaFixture.h"
#include "station/U_ProducaoAutomatizada_Thread.h"

#include <chrono>

namespace {

using EsperaEtiqueta = TThreadLeitura::EsperaEtiqueta;

class TorfresmaEsperaEtiqueta : public TorfresmaStation, public ::testing::WithParamInterface<EsperaEtiqueta>
{
protected:
    ~TorfresmaEsperaEtiqueta() override { TThreadLeitura::SetEsperaEtiqueta(EsperaEtiqueta::Conclusao); }
};

// Either wait answers the conveyor only once the box's label reached the printer.
TEST_P(TorfresmaEsperaEtiqueta, producedBox_isAnsweredAfterItsLabelArrived)
{
    TThreadLeitura::SetEsperaEtiqueta(GetParam());
    abrirTela(1);
    conectarEsteira();
    const QString transacaoOk = QStringLiteral("200: Transação OK");
    for (int preEtiqueta : {103, 104}) {
        SCOPED_TRACE(preEtiqueta);
        const int antes = int(impressora.jobs().size());
        ASSERT_EQ(turno(caixa(preEtiqueta, 1001, 20800), transacaoOk), transacaoOk);
        const auto respondida = std::chrono::steady_clock::now();
        const auto chegadas = impressora.jobArrivals();
        ASSERT_EQ(chegadas.size(), antes + 1) << "the label is at the printer before the reply";
        EXPECT_EQ(impressora.jobs().size(), chegadas.size());
        EXPECT_LE(chegadas.back(), respondida);
    }
}

INSTANTIATE_TEST_SUITE_P(Esperas, TorfresmaEsperaEtiqueta,
                         ::testing::Values(EsperaEtiqueta::Conclusao, EsperaEtiqueta::Sondagem100ms));

} // namespace
