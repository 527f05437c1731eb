/*
 * Paces a run from two sides: a ticker calls step(), which puts boxes on the conveyor, and the
 * watcher's turnLogged signal tells that the station has dealt with one. waitingForTurn joins the
 * two, holding back the next box until its turn is logged or the timeout has passed.
 */
#include "tools/demo_line/DemoRun.h"

#include "tools/demo_line/BoxPlanner.h"
#include "tools/demo_line/Conveyor.h"

#include <exception>
#include <iostream>

DemoRun::DemoRun(Conveyor& conveyor, BoxPlanner& planner, CycleLogWatcher& watcher, const Pace& pace,
                 QObject* parent)
    : QObject(parent), conveyor(conveyor), planner(planner), watcher(watcher), pace(pace)
{
    ticker.setInterval(100);
    connect(&ticker, &QTimer::timeout, this, &DemoRun::step);
    connect(&watcher, &CycleLogWatcher::turnLogged, this, &DemoRun::turnLogged);
}

void DemoRun::start()
{
    running.start();
    // Started here too, so the first box also waits for a full interval.
    sinceTurn.start();
    ticker.start();
}

void DemoRun::step()
{
    if (pace.maxSeconds > 0 && running.elapsed() >= pace.maxSeconds * 1000LL) {
        ticker.stop();
        emit finished();
        return;
    }
    if (waitingForTurn && sinceBox.elapsed() < pace.turnTimeoutMs)
        return;
    if (sinceTurn.elapsed() < pace.intervalMs || !conveyor.ready())
        return;
    try {
        const DemoBox box = planner.next();
        conveyor.put(box);
    } catch (const std::exception& error) {
        // A busy database: the box is made again on the next tick.
        std::cerr << "demo-line: " << error.what() << std::endl;
        return;
    }
    // Reached only when put() did not throw, so a failed box does not cost a whole turn timeout.
    waitingForTurn = true;
    sinceBox.start();
}

void DemoRun::turnLogged(const Turn& turn)
{
    if (turn.outcome == QStringLiteral("OK") && !turn.preLabel.isNull())
        planner.produced(turn.preLabel.toLongLong());
    waitingForTurn = false;
    sinceTurn.start();
    if (turnObserver)
        turnObserver(turn);
    if (pace.maxTurns > 0 && watcher.turns() >= pace.maxTurns) {
        ticker.stop();
        emit finished();
    }
}
