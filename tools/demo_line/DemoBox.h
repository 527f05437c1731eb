#pragma once

#include <QString>

// One box put on the conveyor: its pre-label (0: none read), what the pre-label says and what the
// scale weighs. `rawReading` replaces the reading of the pre-label when set (a reader that saw
// nothing, a label of the wrong length).
struct DemoBox
{
    qint64 preLabel = 0;
    QString idAlfa;
    int productCode = 0;
    QString temperature = QStringLiteral("R");
    int pieces = 0;
    qint64 grams = 0;
    QString rawReading;

    // The pre-label's bar code as read.
    QString barcode() const;
    // What a Torfresma conveyor sends and an Asuan PLC holds: the bar code and the gross grams.
    QString conveyorText() const;
    // What the Aplipack applicator sends: "01", id_alfa (7), ' ', product (6), pieces (3), ' ',
    // gross kg in 5 characters.
    QString aplipackText() const;
};
