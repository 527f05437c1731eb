/*
 * Plans the boxes of the demo line, good ones with a fault mixed in at a fixed interval. Most
 * kinds get a pre-label newly created in the plant and are remembered, so that a later produced()
 * call can find the box by its pre-label. The last box confirmed that way is the source for the
 * already-produced fault.
 */
#include "tools/demo_line/BoxPlanner.h"

#include "tools/demo_line/DemoPlant.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 UnknownPreLabelId = 9999999999;
// Box tares of the demo products are at most 1,2 kg: good gross weights keep this far from the
// item's net limits.
constexpr double WeightMarginKg = 2.5;

qint64 middleGrams(const LineProduct& product)
{
    // Limits of 10 and 30 kg give 20000 g.
    return qRound64((product.minKg + product.maxKg) / 2 * 1000);
}

} // namespace

BoxPlanner::BoxPlanner(DemoPlant& plant, QList<BoxFault> faults, int faultEvery, quint32 seed)
    : plant(plant), faults(std::move(faults)), faultEvery(faultEvery), random(seed)
{
}

DemoBox BoxPlanner::next()
{
    ++boxes;
    // With faultEvery 5 and two faults, box 5 gets the first, box 10 the second and box 15 the
    // first again. Zero or less turns faults off.
    if (faultEvery > 0 && !faults.isEmpty() && boxes % faultEvery == 0)
        return faultBox(faults[faultsMade++ % faults.size()]);
    return goodBox();
}

void BoxPlanner::produced(qint64 preLabel)
{
    // A pre-label not among the remembered boxes changes nothing.
    for (const DemoBox& box : made) {
        if (box.preLabel == preLabel)
            lastProduced = box;
    }
}

DemoBox BoxPlanner::goodBox()
{
    const LineProduct& product = plant.product();
    plant.keepItemOpen();
    // The upper bound of bounded() is exclusive, hence the + 1: limits 4 and 6 give bounded(3), so
    // 4 to 6 pieces. The outer max keeps the argument at least 1.
    const int pieces = product.minPieces +
                       random.bounded(std::max(1, std::min(product.maxPieces, 99) - product.minPieces + 1));
    double lowKg = product.minKg + WeightMarginKg;
    double highKg = product.maxKg - WeightMarginKg + 1;
    // A narrow range can cross over: limits 10 and 13 give 12.5 and 11.5, so the upper end becomes
    // 13.5 and the span stays positive.
    if (highKg <= lowKg)
        highKg = lowKg + 1;
    // Rounds to whole 100 g: 25.34 kg becomes 25300.
    const qint64 grams = qRound64((lowKg + random.bounded(highKg - lowKg)) * 10) * 100;
    return onFreshPreLabel(pieces, grams);
}

DemoBox BoxPlanner::faultBox(BoxFault fault)
{
    const LineProduct& product = plant.product();
    switch (fault) {
    case BoxFault::UnknownPreLabel: {
        DemoBox box;
        box.preLabel = UnknownPreLabelId;
        box.idAlfa = QStringLiteral("ZZ99999");
        box.productCode = product.productCode;
        box.temperature = product.temperature;
        box.pieces = product.minPieces;
        box.grams = middleGrams(product);
        return box;
    }
    case BoxFault::AlreadyProduced:
        if (lastProduced) {
            DemoBox box = *lastProduced;
            box.grams += 100; // a new weighing, not the same text again
            return box;
        }
        // Until produced() has matched a box there is nothing to repeat.
        return faultBox(BoxFault::UnknownPreLabel);
    case BoxFault::WeightOutOfRange:
        // Six kilos over the limit is more than a box tare can account for.
        return onFreshPreLabel(product.minPieces, qRound64((product.maxKg + 6) * 1000));
    case BoxFault::TooManyPieces:
        return onFreshPreLabel(std::min(product.maxPieces + 3, 99), middleGrams(product));
    case BoxFault::NotRead: {
        DemoBox box;
        box.rawReading = QStringLiteral("NO LEIDO");
        return box;
    }
    case BoxFault::WrongLength: {
        DemoBox box = onFreshPreLabel(product.minPieces, middleGrams(product));
        // The reading is changed on this copy only; the remembered box keeps its normal one.
        box.rawReading = box.barcode().chopped(1);
        return box;
    }
    }
    return goodBox();
}

DemoBox BoxPlanner::onFreshPreLabel(int pieces, qint64 grams)
{
    const LineProduct& product = plant.product();
    const erp::FreshPreLabel preLabel = plant.createPreLabel(pieces);
    DemoBox box;
    box.preLabel = preLabel.id;
    box.idAlfa = preLabel.idAlfa;
    box.productCode = product.productCode;
    box.temperature = product.temperature;
    box.pieces = pieces;
    box.grams = grams;
    made.append(box);
    // Bounds the memory on a long run; confirmations for boxes older than the last 100 are
    // ignored.
    if (made.size() > 100)
        made.removeFirst();
    return box;
}
