#pragma once

#include "tools/aplipack_server/AplipackServerSimulator.h"
#include "tools/demo_line/Conveyor.h"

// The Aplipack applicator: a server the station connects to, sending one text per box.
class AplipackConveyor : public Conveyor
{
public:
    explicit AplipackConveyor(quint16 port);

    bool start(QString* error) override;
    bool ready() const override;
    void put(const DemoBox& box) override;
    QString describe() const override;

private:
    quint16 port;
    AplipackServerSimulator server;
};
