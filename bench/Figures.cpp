/*
 * Turns collected figures into fixed-width text on standard output and works out percentiles from
 * raw samples. Both print methods judge goals through one shared helper, so "met" means the same
 * in either table, and both finish with the notes, whose flush pushes out the table too. The
 * percentile function stands apart: callers use it to reduce samples to a value before they add
 * the figure.
 */
#include "bench/Figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The target itself counts as met in both directions: 100 against a target of 100 passes whether
// higher or lower is better.
QString verdict(double value, bool higherIsBetter, double target)
{
    return (higherIsBetter ? value >= target : value <= target) ? QStringLiteral("met")
                                                                : QStringLiteral("MISSED");
}

QByteArray line(int width)
{
    return QString(width, u'-').toUtf8();
}

void printNotes(const std::vector<QString>& notes)
{
    for (const QString& n : notes)
        std::printf("  %s\n", n.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

void FigureTable::print() const
{
    std::printf("\n%-68s %14s %-10s %-12s %s\n", "figure", "value", "unit", "goal", "");
    std::printf("%s\n", line(114).constData());
    for (const Figure& f : figures) {
        const QString met = f.goal.isEmpty() ? QString() : verdict(f.value, f.higherIsBetter, f.target);
        std::printf("%-68s %14.3f %-10s %-12s %s\n", f.name.toUtf8().constData(), f.value,
                    f.unit.toUtf8().constData(), f.goal.toUtf8().constData(), met.toUtf8().constData());
    }
    printNotes(notes);
}

void ComparisonTable::print() const
{
    const QByteArray first = titles[0].toUtf8();
    const QByteArray second = titles[1].toUtf8();
    std::printf("\n%-44s %14s %14s %-8s %-16s %-8s %s\n", "figure", first.constData(), second.constData(),
                "unit", "goal", first.left(8).constData(), second.left(8).constData());
    std::printf("%s\n", line(124).constData());
    for (const Comparison& c : rows) {
        QString firstMet, secondMet;
        // The first run is only the baseline here, so its verdict stays blank. With a target of
        // 1.5 and a first value of 10, the second is met up to 15.
        if (c.relative) {
            secondMet = verdict(c.second, c.higherIsBetter, c.target * c.first);
        } else if (!c.goal.isEmpty()) {
            firstMet = verdict(c.first, c.higherIsBetter, c.target);
            secondMet = verdict(c.second, c.higherIsBetter, c.target);
        }
        std::printf("%-44s %14.3f %14.3f %-8s %-16s %-8s %s\n", c.name.toUtf8().constData(), c.first,
                    c.second, c.unit.toUtf8().constData(), c.goal.toUtf8().constData(),
                    firstMet.toUtf8().constData(), secondMet.toUtf8().constData());
    }
    printNotes(notes);
}

// The samples come by value, so sorting leaves the caller's order alone.
double percentile(std::vector<double> samples, double p)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    // Ranks count from 1: for 10 samples, p = 99 gives ceil(9.9) = 10, the last one, and p = 50
    // gives 5. The clamp lifts rank 0, from p = 0, to the smallest sample.
    const auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * double(samples.size())));
    return samples[std::clamp<std::size_t>(rank, 1, samples.size()) - 1];
}
