#pragma once

#include "tools/demo_line/Conveyor.h"

#include <QObject>
#include <QTcpSocket>
#include <QTimer>

// The Torfresma conveyor: a TCP client of the station that sends the bar code and the weight of
// each box; it connects again whenever the station is not (yet) listening.
class TorfresmaConveyor : public QObject, public Conveyor
{
public:
    explicit TorfresmaConveyor(quint16 stationPort, QObject* parent = nullptr);

    bool start(QString* error) override;
    bool ready() const override;
    void put(const DemoBox& box) override;
    QString describe() const override;

private:
    void connectToStation();

    quint16 stationPort;
    QTcpSocket socket;
    QTimer reconnect;
};
