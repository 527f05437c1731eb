#pragma once

#include "tools/demo_line/Conveyor.h"
#include "tools/plc_simulator/PlcSimulator.h"

// The Asuan conveyor's PLC, a Modbus TCP server with the registers of the demo plant's tag map: a
// box is put on the data items and the ready item raised, once the station waits (1 on its write
// item) and took the previous box.
class AsuanConveyor : public Conveyor
{
public:
    struct Tags
    {
        QString server;
        QString write;
        QString ready;
        QString data;
    };

    AsuanConveyor(quint16 port, const Tags& tags);

    bool start(QString* error) override;
    bool ready() const override;
    void put(const DemoBox& box) override;
    QString describe() const override;
    // An outage of the PLC: the station loses its link; the items keep their values.
    void stopPlc();
    bool startPlc(QString* error);

private:
    quint16 port;
    Tags tags;
    PlcSimulator plc;
};
