/*
 * Keeps a loopback TCP connection to the station and sends each box over it as one Windows-1252
 * text. A timer retries for as long as the object runs, so start succeeds before the station
 * listens, and ready tells when boxes can go.
 */
#include "tools/demo_line/TorfresmaConveyor.h"

#include "runtime/Windows1252.h"

TorfresmaConveyor::TorfresmaConveyor(quint16 stationPort, QObject* parent)
    : QObject(parent), stationPort(stationPort)
{
    reconnect.setInterval(500);
    connect(&reconnect, &QTimer::timeout, this, &TorfresmaConveyor::connectToStation);
    // The station's answers ("200: ...", "400: ...") are in the cycle log too.
    connect(&socket, &QTcpSocket::readyRead, this, [this] { socket.readAll(); });
}

bool TorfresmaConveyor::start(QString* error)
{
    if (stationPort == 0) {
        *error = QStringLiteral("the line has no conveyor port");
        return false;
    }
    // The timer first fires after 500 ms, so the first attempt is made here.
    connectToStation();
    reconnect.start();
    return true;
}

bool TorfresmaConveyor::ready() const
{
    return socket.state() == QAbstractSocket::ConnectedState;
}

void TorfresmaConveyor::put(const DemoBox& box)
{
    socket.write(ParaWindows1252(box.conveyorText()));
    socket.flush();
}

QString TorfresmaConveyor::describe() const
{
    return QStringLiteral("Torfresma conveyor, connecting to the station on 127.0.0.1:%1").arg(stationPort);
}

void TorfresmaConveyor::connectToStation()
{
    // An attempt under way is left alone; only a closed socket connects.
    if (socket.state() == QAbstractSocket::UnconnectedState)
        socket.connectToHost(QHostAddress::LocalHost, stationPort);
}
