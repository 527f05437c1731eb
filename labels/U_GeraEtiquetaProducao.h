#pragma once

#include "labels/U_GeraEtiquetaProducao_Estado.h"
#include "labels/U_GeraEtiquetaProducao_Etiqueta.h"
#include "runtime/TThread.h"

#include <condition_variable>
#include <memory>
#include <mutex>

// The end of a label job, owned by whoever waits for it: the job only holds a reference, so the
// waiter never reads a job that has freed itself.
class TConclusaoEtiqueta
{
public:
    void Sinalizar();
    bool Terminado() const;
    // Blocks until the job has ended.
    void Aguardar();
    // False when the job has not ended within msecs.
    bool Aguardar(int msecs);

private:
    mutable std::mutex mutex;
    std::condition_variable sinal;
    bool terminado = false;
};

// A label job: numbers, validates, records and prints the labels of one box on a thread of its own,
// then frees itself. Jobs that print to a port run one at a time in the process; spooler jobs run
// alongside them.
class TGeraEtiquetaTesteira : public TThread
{
public:
    // Starts a job with a copy of etq. For an internal label the requested count goes to the layout
    // and one label is printed. conclusao, when given, is signalled when the run ends, whatever ended
    // it. The job must not be waited for on the user-interface thread (its steps need it).
    static TGeraEtiquetaTesteira* CriarEtq(const TEtiqueta& etq, bool etqInterna,
                                           std::shared_ptr<TConclusaoEtiqueta> conclusao = {});

    bool processoTerminado() const { return FprocessoTerminado; }

protected:
    void Execute() override;

private:
    TGeraEtiquetaTesteira(const TEtiqueta& etq, bool etqInterna, std::shared_ptr<TConclusaoEtiqueta> conclusao);

    void PrepararExecucao();
    void ProduzirEtiqueta();
    void ImprimirEtiquetas();
    void MarcarSegundaVia(int valor);
    void AtualizarTela();
    void ConfirmarPesagem();
    // Runs a step on the user-interface thread when the caller gave the control it needs.
    void NaTela(bool temReferencia, const std::function<void()>& passo);

    TEtiqueta etiqueta;
    TEstadoEtiqueta estado;
    QString dataBaseNameThread;
    std::atomic<bool> FprocessoTerminado{false};
    std::shared_ptr<TConclusaoEtiqueta> conclusao;
};
