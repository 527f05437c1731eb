#pragma once

#include "tools/demo_line/CycleLogWatcher.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

class BoxPlanner;
class Conveyor;

// Paces the line: a box when the conveyor is ready and the previous turn is in the log (or took
// too long), then a pause; ends after `maxTurns` turns or `maxSeconds` when given.
class DemoRun : public QObject
{
    Q_OBJECT

public:
    struct Pace
    {
        int intervalMs = 1500;
        int turnTimeoutMs = 20000;
        int maxTurns = 0;
        int maxSeconds = 0;
    };

    DemoRun(Conveyor& conveyor, BoxPlanner& planner, CycleLogWatcher& watcher, const Pace& pace,
            QObject* parent = nullptr);

    void start();
    // Called on every turn; by default nothing.
    void setTurnObserver(std::function<void(const Turn&)> observer) { turnObserver = std::move(observer); }

signals:
    void finished();

private:
    void step();
    void turnLogged(const Turn& turn);

    Conveyor& conveyor;
    BoxPlanner& planner;
    CycleLogWatcher& watcher;
    Pace pace;
    QTimer ticker;
    QElapsedTimer sinceBox;
    QElapsedTimer sinceTurn;
    QElapsedTimer running;
    bool waitingForTurn = false;
    std::function<void(const Turn&)> turnObserver;
};
