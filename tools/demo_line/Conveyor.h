#pragma once

#include "tools/demo_line/DemoBox.h"

#include <QString>

// The device side of one line kind: what puts a box in front of the station.
class Conveyor
{
public:
    virtual ~Conveyor() = default;
    // Opens the simulated devices; false with a reason when they cannot be opened.
    virtual bool start(QString* error) = 0;
    // True when the station can take a box now.
    virtual bool ready() const = 0;
    virtual void put(const DemoBox& box) = 0;
    // Where the station finds this conveyor, for the start-up line.
    virtual QString describe() const = 0;
};
