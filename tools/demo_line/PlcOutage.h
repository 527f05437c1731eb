#pragma once

#include <QObject>
#include <QTextStream>

class AsuanConveyor;
class CycleLogWatcher;

// A PLC outage played once during the run: after the second turn the PLC is stopped for the given
// seconds and then started again, each step printed among the turns.
class PlcOutage : public QObject
{
    Q_OBJECT

public:
    PlcOutage(AsuanConveyor& conveyor, CycleLogWatcher& watcher, int seconds, QTextStream& out,
              QObject* parent = nullptr);

private:
    void print(const QString& text);

    AsuanConveyor& conveyor;
    int seconds;
    QTextStream& out;
    bool played = false;
};
