#pragma once

#include "labels/FilaEtiquetas.h"
#include "labels/TEstadoEtiqueta.h"
#include "labels/TEtiqueta.h"
#include "runtime/ThreadInterruption.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// The end of a label job, owned by whoever waits for it: the job only holds a reference, so the
// waiter never reads a job that has freed itself.
class TConclusaoEtiqueta
{
public:
    void Sinalizar(bool falhou);
    bool Terminado() const;
    // Once ended: the run stopped on a failure, or its last label did not pass or, when it was to
    // be printed, did not print; also a job that never ran.
    bool Falhou() const;
    // Blocks until the job has ended.
    void Aguardar();
    // False when the job has not ended within msecs.
    bool Aguardar(int msecs);
    // The station stops: the job's waits for its printer and for database locks give up, now or
    // once it begins (runtime/ThreadInterruption.h); a printer that answers still gets the label.
    void Interromper();
    // Called by the job on its worker as it begins.
    void Iniciar();

private:
    mutable std::mutex mutex;
    std::condition_variable sinal;
    bool terminado = false;
    bool falhou = false;
    bool interrompido = false;
    std::shared_ptr<ThreadInterruption> trabalhador; // while the job runs
};

// A label job: numbers, validates, records and prints the labels of one box on a long-lived label
// worker (FilasEtiquetas.h), then frees itself. Jobs run in the order they were made; those that
// print to a port one at a time in the process, spooler jobs alongside them.
class TGeraEtiquetaTesteira : private TTrabalhoFila
{
public:
    // Starts a job with a copy of etq. For an internal label the requested count goes to the layout
    // and one label is printed. conclusao, when given, is signalled when the run ends, whatever ended
    // it. The job must not be waited for on the user-interface thread (its steps need it).
    static TGeraEtiquetaTesteira* CriarEtq(const TEtiqueta& etq, bool etqInterna,
                                           std::shared_ptr<TConclusaoEtiqueta> conclusao = {});

    bool processoTerminado() const { return FprocessoTerminado; }

private:
    TGeraEtiquetaTesteira(const TEtiqueta& etq, bool etqInterna,
                          std::shared_ptr<TConclusaoEtiqueta> conclusao);

    bool Executar(const TThread& trabalhador) override;
    void Descartar() override;
    // Signals the waiter with the run's outcome, then frees the job on the user-interface thread.
    void Concluir(bool falhou);
    // The last label passed and, when it was to be printed, was printed.
    bool UltimaEtiquetaAceita() const;

    void PrepararExecucao();
    void ProduzirEtiqueta();
    void ImprimirEtiquetas();
    void MarcarSegundaVia(int valor);
    void AtualizarTela();
    void ConfirmarPesagem();
    // Runs a step on the user-interface thread when the caller gave the control it needs.
    void NaTela(bool temReferencia, const std::function<void()>& passo);
    void MostrarProgresso(int impressas, int total);

    TEtiqueta etiqueta;
    TEstadoEtiqueta estado;
    QString dataBaseNameThread;
    int etiquetasMostradas = 0; // the labels told to showProgress
    std::atomic<bool> FprocessoTerminado{false};
    std::shared_ptr<TConclusaoEtiqueta> conclusao;
};
