#pragma once

#include "runtime/TThread.h"

#include <condition_variable>
#include <deque>
#include <mutex>

// A job for a TFilaEtiquetas. The queue calls exactly one of Executar or Descartar, and leaves the
// job alone after that.
class TTrabalhoFila
{
public:
    virtual ~TTrabalhoFila() = default;
    // Runs on the worker; stops between labels once trabalhador.Terminated(). False when the run
    // ended on a failure.
    virtual bool Executar(const TThread& trabalhador) = 0;
    // The job will not run: the queue was stopped first.
    virtual void Descartar() = 0;
};

// One long-lived worker running its jobs one after the other, in the order they came. The
// thread's database connections stay open between jobs; after a job that failed they are closed,
// so that the next job opens fresh ones (a lost connection looks like any other failed step).
// Terminate discards the jobs still waiting, at once, and ends the worker after the running one.
class TFilaEtiquetas : public TThread
{
public:
    TFilaEtiquetas() = default;
    ~TFilaEtiquetas() override;

    // False once the queue was told to stop: the job was not taken.
    bool Enfileirar(TTrabalhoFila* trabalho);

protected:
    void Execute() override;
    void TerminateRequested() override;

private:
    // The next job; nullptr once the queue was told to stop. Blocks while there is none.
    TTrabalhoFila* Proximo();

    std::mutex mutex;
    std::condition_variable sinal;
    std::deque<TTrabalhoFila*> pendentes;
};
