/*
 * Plays a single PLC outage, set off by the watcher's turnLogged signal and ended by a one-shot
 * timer, so the event loop keeps running while the PLC is down.
 */
#include "tools/demo_line/PlcOutage.h"

#include "tools/demo_line/AsuanConveyor.h"
#include "tools/demo_line/CycleLogWatcher.h"

#include <QTime>
#include <QTimer>

namespace {

constexpr int TurnsBefore = 2;

} // namespace

PlcOutage::PlcOutage(AsuanConveyor& conveyor, CycleLogWatcher& watcher, int seconds, QTextStream& out,
                     QObject* parent)
    : QObject(parent), conveyor(conveyor), seconds(seconds), out(out)
{
    connect(&watcher, &CycleLogWatcher::turnLogged, this, [this, &watcher] {
        // The watcher counts a turn before it signals it, so the second turn itself starts the
        // outage.
        if (played || watcher.turns() < TurnsBefore)
            return;
        played = true;
        this->conveyor.stopPlc();
        print(QStringLiteral("PLC stopped for %1 s").arg(this->seconds));
        // With `this` as context, the restart is dropped if this object is destroyed first.
        QTimer::singleShot(this->seconds * 1000, this, [this] {
            QString error;
            print(this->conveyor.startPlc(&error) ? QStringLiteral("PLC started")
                                                  : QStringLiteral("PLC not started: ") + error);
        });
    });
}

void PlcOutage::print(const QString& text)
{
    out << QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) << "  " << text << Qt::endl;
}
