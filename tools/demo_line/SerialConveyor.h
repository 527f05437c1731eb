#pragma once

#include "tools/barcode_reader/BarcodeReaderSimulator.h"
#include "tools/demo_line/Conveyor.h"
#include "tools/demo_line/PseudoTerminalPair.h"
#include "tools/scale_simulator/ScaleSimulator.h"

// The plain station's devices: a serial bar-code reader and a serial scale streaming the weight of
// the box on it, each on a socat pseudo-terminal pair.
class SerialConveyor : public Conveyor
{
public:
    SerialConveyor(const QString& readerDevice, const QString& scaleDevice);

    bool start(QString* error) override;
    bool ready() const override;
    void put(const DemoBox& box) override;
    QString describe() const override;

private:
    PseudoTerminalPair readerLine;
    PseudoTerminalPair scaleLine;
    BarcodeReaderSimulator reader;
    ScaleSimulator scale;
};
