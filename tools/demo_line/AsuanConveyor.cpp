/*
 * Plays the conveyor through the PLC simulator: start() defines the station's items and opens the
 * port, ready() reads the handshake items, and put() presents the box.
 */
#include "tools/demo_line/AsuanConveyor.h"

AsuanConveyor::AsuanConveyor(quint16 port, const Tags& tags) : port(port), tags(tags), plc(tags.server) {}

bool AsuanConveyor::start(QString* error)
{
    // Defined only here and not in startPlc(), so coming back from an outage does not define them
    // again.
    plc.defineStationItems(tags.write, tags.ready, tags.data);
    return startPlc(error);
}

bool AsuanConveyor::ready() const
{
    // Both must hold: the station is waiting and the previous box's ready signal is down again.
    return plc.value(tags.write) == QStringLiteral("1") && plc.value(tags.ready) == QStringLiteral("0");
}

void AsuanConveyor::put(const DemoBox& box)
{
    plc.presentBox(box.conveyorText());
}

QString AsuanConveyor::describe() const
{
    return QStringLiteral(
               "Asuan PLC of OPC server %1, Modbus TCP on %2 (the station's tag map: WTCLIENT_TAG_MAP, "
               "else wtclient.ini beside WTClient.DLL)")
        .arg(tags.server, plc.address());
}

void AsuanConveyor::stopPlc()
{
    plc.stop();
}

bool AsuanConveyor::startPlc(QString* error)
{
    if (plc.start(port)) {
        port = plc.port(); // the same port again after an outage
        return true;
    }
    *error = plc.errorString();
    return false;
}
