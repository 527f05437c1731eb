#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <functional>

// Keeps the user-interface thread turning (thread starts, queued and synchronised calls, sockets)
// until the condition holds; false when msecs passed first.
inline bool aguardarEventos(const std::function<bool()>& condicao, int msecs = 10000)
{
    QDeadlineTimer prazo(msecs);
    while (!condicao()) {
        if (prazo.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}
