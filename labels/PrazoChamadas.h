#pragma once

#include <QDeadlineTimer>
#include <ctime>

// Bounds the blocking system calls of the calling thread while it lives: a call still blocked at
// the deadline (an open of a pipe nobody reads, a write to a line that takes nothing, a close that
// waits for a terminal to drain) returns with EINTR, woken by a timer signal to this thread alone
// whose handler does nothing; after the deadline the signal repeats, so that a call begun later
// does not block either.
class TPrazoChamadas
{
public:
    explicit TPrazoChamadas(int msecs);
    ~TPrazoChamadas();
    TPrazoChamadas(const TPrazoChamadas&) = delete;
    TPrazoChamadas& operator=(const TPrazoChamadas&) = delete;

    bool Expirado() const { return prazo.hasExpired(); }

private:
    QDeadlineTimer prazo;
    timer_t temporizador{};
    bool armado = false;
};
