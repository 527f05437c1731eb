#include "bench/Figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

void FigureTable::print() const
{
    std::printf("\n%-68s %14s %-10s %-12s %s\n", "figure", "value", "unit", "goal", "");
    std::printf("%s\n", QString(114, u'-').toUtf8().constData());
    for (const Figure& f : figures) {
        QString verdict;
        if (!f.goal.isEmpty())
            verdict = (f.higherIsBetter ? f.value >= f.target : f.value <= f.target)
                          ? QStringLiteral("met")
                          : QStringLiteral("MISSED");
        std::printf("%-68s %14.3f %-10s %-12s %s\n", f.name.toUtf8().constData(), f.value,
                    f.unit.toUtf8().constData(), f.goal.toUtf8().constData(), verdict.toUtf8().constData());
    }
    for (const QString& n : notes)
        std::printf("  %s\n", n.toUtf8().constData());
    std::fflush(stdout);
}

double percentile(std::vector<double> samples, double p)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * double(samples.size())));
    return samples[std::clamp<std::size_t>(rank, 1, samples.size()) - 1];
}
