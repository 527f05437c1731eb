/*
 * Arms a timer whose signal interrupts the blocking calls of one thread. The constructor sets the
 * deadline, Cortar moves it to now, and the destructor takes down the stop callback and then the
 * timer.
 */
#include "labels/PrazoChamadas.h"

#include <csignal>
#include <mutex>
#include <unistd.h>

namespace {

int sinalPrazo()
{
    static const int sinal = SIGRTMIN + 3;
    static std::once_flag instalado;
    std::call_once(instalado, [] {
        struct sigaction acao
        {
        };
        // Without a handler, the default action of a real-time signal would end the process.
        acao.sa_handler = [](int) {};
        sigemptyset(&acao.sa_mask);
        acao.sa_flags = 0; // no SA_RESTART: the blocked call returns with EINTR
        sigaction(sinal, &acao, nullptr);
    });
    return sinal;
}

} // namespace

TPrazoChamadas::TPrazoChamadas(int msecs) : prazo(msecs)
{
    sigevent evento{};
    evento.sigev_notify = SIGEV_THREAD_ID;
    evento.sigev_signo = sinalPrazo();
#ifdef sigev_notify_thread_id
    evento.sigev_notify_thread_id = ::gettid();
#else
    evento._sigev_un._tid = ::gettid(); // glibc before 2.37 names no accessor
#endif
    if (timer_create(CLOCK_MONOTONIC, &evento, &temporizador) != 0)
        return;
    armado = true;
    itimerspec quando{};
    quando.it_value.tv_sec = msecs / 1000;
    // The extra nanosecond keeps msecs = 0 from disarming the timer; 1500 gives 1 s and 500000001
    // ns.
    quando.it_value.tv_nsec = long(msecs % 1000) * 1000000L + 1;
    quando.it_interval.tv_nsec = 50 * 1000000L;
    timer_settime(temporizador, 0, &quando, nullptr);
    aviso = std::make_unique<ThreadInterruption::Waker>([this] { Cortar(); });
    if (ThreadInterruption::CurrentRequested())
        Cortar();
}

void TPrazoChamadas::Cortar()
{
    // Set before the timer is rearmed, so that a call it wakes finds Expirado() true.
    cortado = true;
    itimerspec agora{};
    agora.it_value.tv_nsec = 1;
    agora.it_interval.tv_nsec = 50 * 1000000L;
    timer_settime(temporizador, 0, &agora, nullptr);
}

TPrazoChamadas::~TPrazoChamadas()
{
    // The callback rearms the timer, so it goes first.
    aviso.reset();
    if (armado)
        timer_delete(temporizador);
}
