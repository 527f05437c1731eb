// One label's template filled from one row: a 2 KB ZPL template with 30 placeholders, as a
// box label of the plant carries them (product, weights, dates, lot, bar codes).
#include "labels/U_EtiquetaZPL.h"

#include <QStringList>
#include <benchmark/benchmark.h>

namespace {

struct Modelo
{
    QString layout;
    QStringList colunas;
    QStringList valores;
};

Modelo modeloCaixa()
{
    Modelo m;
    QString texto = QStringLiteral("^XA\n^CI28\n^PW812\n^LL1218\n^LH0,0\n^MD10\n");
    for (int i = 0; i < 30; ++i) {
        const QString coluna = QStringLiteral("CAMPO_%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        m.colunas << coluna;
        m.valores << QStringLiteral("VALOR %1 DA CAIXA 00012345").arg(i + 1);
        texto += QStringLiteral("^FO%1,%2^A0N,28,28^FB380,1,0,L^FD<<%3>>^FS\n")
                     .arg(30 + (i % 2) * 400)
                     .arg(40 + (i / 2) * 70)
                     .arg(coluna);
    }
    // Frames and fixed texts of the layout, to the usual size of a box label.
    while (texto.size() < 2000)
        texto += QStringLiteral("^FO20,1150^GB772,3,3^FS\n^FO30,1170^A0N,22,22^FDSIF 1234^FS\n");
    texto += QStringLiteral("^PQ1,0,1,Y\n^XZ\n");
    m.layout = texto;
    return m;
}

void BM_PreencherLayoutZPL(benchmark::State& state)
{
    const Modelo m = modeloCaixa();
    state.counters["template_bytes"] = double(m.layout.toUtf8().size());
    for (auto _ : state)
        benchmark::DoNotOptimize(PreencherLayoutZPL(m.layout, m.colunas, m.valores));
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_PreencherLayoutZPL);
