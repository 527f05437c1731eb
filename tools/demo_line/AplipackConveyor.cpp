/*
 * Passes the demo line's boxes to the stations connected to its own server.
 */
#include "tools/demo_line/AplipackConveyor.h"

AplipackConveyor::AplipackConveyor(quint16 port) : port(port) {}

bool AplipackConveyor::start(QString* error)
{
    // The server would take any free port for 0, while describe() would still show 0.
    if (port == 0) {
        *error = QStringLiteral("the line has no conveyor port");
        return false;
    }
    if (server.start(port))
        return true;
    *error = server.errorString();
    return false;
}

bool AplipackConveyor::ready() const
{
    return server.clientCount() > 0;
}

void AplipackConveyor::put(const DemoBox& box)
{
    // Without a connected station the text goes nowhere, so check ready() first.
    server.send(box.aplipackText());
}

QString AplipackConveyor::describe() const
{
    return QStringLiteral("Aplipack applicator server on 127.0.0.1:%1").arg(port);
}
