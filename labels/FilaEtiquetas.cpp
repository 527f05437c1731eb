/*
 * Runs label jobs on one worker thread. Enfileirar puts a job in a deque guarded by the mutex,
 * Proximo blocks on the condition variable until one is there, and Execute runs it. A stop empties
 * the deque and makes Proximo return nullptr, which ends the loop. The connection count is shared
 * by the process's workers.
 */
#include "labels/FilaEtiquetas.h"

#include "database/ThreadConnections.h"
#include "labels/FilasEtiquetas.h"
#include "runtime/ThreadInterruption.h"

#include <QLoggingCategory>
#include <atomic>

Q_LOGGING_CATEGORY(lcLabelQueue, "labels.queue")

namespace {

// Counts the calls of RenovarConexoesEtiquetas; a worker that saw an older count renews.
std::atomic<quint64> geracaoConexoes{0};

} // namespace

void RenovarConexoesEtiquetas()
{
    ++geracaoConexoes;
}

TFilaEtiquetas::~TFilaEtiquetas()
{
    // The worker uses the mutex, the condition variable and the deque, so it must have ended
    // before these members are destroyed.
    Terminate();
    WaitFor();
}

bool TFilaEtiquetas::Enfileirar(TTrabalhoFila* trabalho)
{
    {
        std::lock_guard lock(mutex);
        if (Terminated())
            return false;
        pendentes.push_back(trabalho);
    }
    sinal.notify_one();
    return true;
}

void TFilaEtiquetas::TerminateRequested()
{
    std::deque<TTrabalhoFila*> descartados;
    {
        std::lock_guard lock(mutex);
        descartados.swap(pendentes);
    }
    sinal.notify_one();
    // Called outside the lock, so a Descartar that takes long or comes back to this queue cannot
    // block on the mutex.
    for (TTrabalhoFila* trabalho : descartados)
        trabalho->Descartar();
}

TTrabalhoFila* TFilaEtiquetas::Proximo()
{
    std::unique_lock lock(mutex);
    sinal.wait(lock, [this] { return Terminated() || !pendentes.empty(); });
    if (Terminated())
        return nullptr;
    TTrabalhoFila* trabalho = pendentes.front();
    pendentes.pop_front();
    return trabalho;
}

void TFilaEtiquetas::Execute()
{
    quint64 geracao = geracaoConexoes;
    while (TTrabalhoFila* trabalho = Proximo()) {
        if (geracao != geracaoConexoes) {
            // Several renewals between two jobs cost one release: a worker at 3 that finds 5 goes
            // straight to 5.
            geracao = geracaoConexoes;
            ThreadConnections::current().releaseAll();
        }
        // A stop request was for the job before.
        ThreadInterruption::Current()->Clear();
        bool terminouBem = false;
        try {
            terminouBem = trabalho->Executar(*this);
        } catch (...) {
            // The job has ended; the worker stays for the next one.
            qCWarning(lcLabelQueue) << "a label job let a failure escape";
        }
        if (!terminouBem)
            ThreadConnections::current().releaseAll();
    }
}
