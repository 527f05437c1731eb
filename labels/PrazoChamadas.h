#pragma once

#include "runtime/ThreadInterruption.h"

#include <QDeadlineTimer>
#include <atomic>
#include <ctime>
#include <memory>

// Bounds the blocking system calls of the calling thread while it lives: a call still blocked at
// the deadline (an open of a pipe nobody reads, a write to a line that takes nothing, a close that
// waits for a terminal to drain) returns with EINTR, woken by a timer signal to this thread alone
// whose handler does nothing; after the deadline the signal repeats, so that a call begun later
// does not block either. A stop request to the thread (runtime/ThreadInterruption.h) brings the
// deadline forward to that moment.
class TPrazoChamadas
{
public:
    explicit TPrazoChamadas(int msecs);
    ~TPrazoChamadas();
    TPrazoChamadas(const TPrazoChamadas&) = delete;
    TPrazoChamadas& operator=(const TPrazoChamadas&) = delete;

    bool Expirado() const { return cortado || prazo.hasExpired(); }

private:
    void Cortar();

    QDeadlineTimer prazo;
    std::atomic<bool> cortado{false};
    std::unique_ptr<ThreadInterruption::Waker> aviso;
    timer_t temporizador{};
    bool armado = false;
};
