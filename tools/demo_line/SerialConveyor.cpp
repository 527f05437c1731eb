/*
 * Joins two pseudo-terminal pairs to a simulated reader and scale, so that a box becomes a weight
 * and a bar code on the station's serial ports.
 */
#include "tools/demo_line/SerialConveyor.h"

SerialConveyor::SerialConveyor(const QString& readerDevice, const QString& scaleDevice)
    : readerLine(readerDevice), scaleLine(scaleDevice)
{
}

bool SerialConveyor::start(QString* error)
{
    if (readerLine.stationEnd().isEmpty() || scaleLine.stationEnd().isEmpty()) {
        *error = QStringLiteral("the station has no serial reader or scale");
        return false;
    }
    if (!readerLine.start()) {
        *error = readerLine.errorString();
        return false;
    }
    if (!scaleLine.start()) {
        *error = scaleLine.errorString();
        return false;
    }
    // The simulators open the ends that socat makes, so both pairs must be running before this.
    if (!reader.open(readerLine.simulatorEnd())) {
        *error = reader.errorString();
        return false;
    }
    if (!scale.startSerial(scaleLine.simulatorEnd())) {
        *error = scale.errorString();
        return false;
    }
    return true;
}

bool SerialConveyor::ready() const
{
    // Codes read before the station opened its ports would be cleared by it.
    return readerLine.stationHoldsIt() && scaleLine.stationHoldsIt();
}

void SerialConveyor::put(const DemoBox& box)
{
    // The weight goes first: when the bar code arrives, the scale is already set to this box and
    // not to the previous one.
    scale.setWeight(box.grams);
    reader.send(box.barcode());
}

QString SerialConveyor::describe() const
{
    return QStringLiteral("serial reader %1 and scale %2 (socat pseudo-terminals)")
        .arg(readerLine.stationEnd(), scaleLine.stationEnd());
}
