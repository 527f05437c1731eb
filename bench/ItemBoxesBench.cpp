/*
 * Feeds one order item a long series of boxes and sets the process CPU and reply times of an early
 * span beside those of the closing one. The boxes go through a single bench in consecutive calls
 * to produzir, so the item's box records pile up from span to span, and the order of the calls is
 * what makes a span early or late. The CPU ratio goes into the caller's table; the side-by-side
 * rows and the notes are returned. Both early exits return a note alone and leave the caller's
 * table as it was.
 */
#include "bench/ItemBoxesBench.h"

#include "bench/TorfresmaBench.h"

#include <algorithm>
#include <cstdio>

namespace {

QString runNote(const QString& span, const TurnosMedidos& turns)
{
    return QStringLiteral("%1: %2 boxes in %3 s, %4 failed replies")
        .arg(span)
        .arg(turns.caixas)
        .arg(turns.segundos, 0, 'f', 2)
        .arg(turns.falhas);
}

void progress(const char* what, int boxes)
{
    std::printf("station (one order item): %s, %d boxes...\n", what, boxes);
    // Flushed so that the line shows before the long run it announces, also when output goes to a
    // pipe.
    std::fflush(stdout);
}

} // namespace

ComparisonTable itemBoxesFigures(FigureTable& table, int boxes)
{
    const int warmUp = 10;
    // Integer division: 511 boxes give two spans of 250, and 11 or fewer give 0, which returns
    // before a plant is built.
    const int span = std::clamp((boxes - warmUp) / 2, 0, 1000);
    const QString first = QStringLiteral("first");
    const QString last = QStringLiteral("last");
    ComparisonTable comparison(first, last);
    if (span == 0) {
        comparison.note(QStringLiteral("--item-boxes needs more than %1 boxes").arg(warmUp + 1));
        return comparison;
    }
    BancadaTorfresma bench(boxes);
    if (!bench.iniciar()) {
        comparison.note(QStringLiteral("the station did not start on the Torfresma line"));
        return comparison;
    }
    progress("warm-up", warmUp);
    bench.produzir(warmUp);
    progress("the first", span);
    const TurnosMedidos early = bench.produzir(span);
    // 5000 boxes leave 2990 here; 2011 or fewer leave 0 or 1.
    const int middle = boxes - warmUp - 2 * span;
    progress("the boxes between", middle);
    const TurnosMedidos between = bench.produzir(middle);
    progress("the last", span);
    const TurnosMedidos late = bench.produzir(span);

    const QString ms = QStringLiteral("ms");
    comparison.add({QStringLiteral("process CPU per box"), early.cpuMsPorCaixa, late.cpuMsPorCaixa, ms,
                    QStringLiteral("<= 1.3 x first"), false, 1.3, true});
    for (const double p : {50.0, 99.0})
        comparison.add({QStringLiteral("message -> reply, %1")
                            .arg(p == 50 ? QStringLiteral("median") : QStringLiteral("p99")),
                        percentile(early.respostaMs, p), percentile(late.respostaMs, p), ms, QString(), false,
                        0, false});
    comparison.note(runNote(
        QStringLiteral("first: boxes %1 to %2 of the item").arg(warmUp + 1).arg(warmUp + span), early));
    comparison.note(runNote(QStringLiteral("between"), between));
    comparison.note(
        runNote(QStringLiteral("last: boxes %1 to %2 of the item").arg(boxes - span + 1).arg(boxes), late));
    comparison.note(QStringLiteral("box records of the order item after the run: %1 (of %2 boxes sent)")
                        .arg(bench.caixasDoItem())
                        .arg(boxes));

    // The first span's CPU stays 0 when it got no reply, hence the guard on the division.
    table.add({QStringLiteral("one item of %1 boxes: CPU per box, last %2 / first %2").arg(boxes).arg(span),
               early.cpuMsPorCaixa > 0 ? late.cpuMsPorCaixa / early.cpuMsPorCaixa : 0, QStringLiteral("x"),
               QStringLiteral("<= 1.3"), false, 1.3});
    return comparison;
}
