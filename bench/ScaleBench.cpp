// Weight frames through TBalanca as the reading thread hands them over: the demo station's
// layout ("S 020800", stability 'S' at 1, six digits from 3, three decimals).
#include "devices/U_RotinaBalanca.h"

#include <QVariant>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

TBalanca balancaDemo()
{
    TBalanca balanca;
    balanca.SetPosicaoCaracterEstabilizacao(1);
    balanca.SetCaracterPesoEstavel(QStringLiteral("S"));
    balanca.SetPosicaoInicioPeso(3);
    balanca.SetTamanhoPeso(6);
    balanca.SetCasasDecimaisPeso(3);
    balanca.SetUtilizaEstabilizacaoBalanca(1);
    balanca.SetTamanhoBuffer(8);
    return balanca;
}

// A box settling on the scale: moving weights, then the stable one, repeated.
std::vector<QVariant> quadros()
{
    std::vector<QVariant> frames;
    for (int gramas : {3120, 15840, 19960, 20750, 20810, 20800})
        frames.emplace_back(QStringLiteral("M %1").arg(gramas, 6, 10, QLatin1Char('0')));
    for (int i = 0; i < 10; ++i)
        frames.emplace_back(QStringLiteral("S %1").arg(20800 + i * 5, 6, 10, QLatin1Char('0')));
    return frames;
}

void BM_BalancaProcessarString(benchmark::State& state)
{
    TBalanca balanca = balancaDemo();
    const std::vector<QVariant> frames = quadros();
    std::size_t i = 0;
    for (auto _ : state) {
        balanca.processarString(frames[i]);
        benchmark::DoNotOptimize(balanca.Peso());
        i = i + 1 == frames.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_BalancaProcessarString);
