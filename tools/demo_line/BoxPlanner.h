#pragma once

#include "tools/demo_line/DemoBox.h"

#include <QList>
#include <QRandomGenerator>
#include <functional>
#include <optional>

class DemoPlant;

// What the driver may put on a line besides good boxes.
enum class BoxFault
{
    UnknownPreLabel,  // a pre-label id nobody printed
    AlreadyProduced,  // the last produced pre-label again
    WeightOutOfRange, // a fresh pre-label, far heavier than the item allows
    TooManyPieces,    // a fresh pre-label with more pieces than the item allows
    NotRead,          // the Aplipack applicator could not read the pre-label
    WrongLength,      // the reader got a bar code one character short
};

// The boxes of a demo run: mostly good ones on fresh pre-labels, every `faultEvery`-th one a
// fault, taking the line's faults in turn.
class BoxPlanner
{
public:
    BoxPlanner(DemoPlant& plant, QList<BoxFault> faults, int faultEvery, quint32 seed = 1);

    DemoBox next();
    // The station produced this pre-label: the next AlreadyProduced fault repeats it.
    void produced(qint64 preLabel);

private:
    DemoBox goodBox();
    DemoBox faultBox(BoxFault fault);
    DemoBox onFreshPreLabel(int pieces, qint64 grams);

    DemoPlant& plant;
    QList<BoxFault> faults;
    int faultEvery;
    QRandomGenerator random;
    int boxes = 0;
    int faultsMade = 0;
    QList<DemoBox> made;
    std::optional<DemoBox> lastProduced;
};
