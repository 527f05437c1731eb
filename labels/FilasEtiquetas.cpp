#include "labels/FilasEtiquetas.h"

#include "labels/FilaEtiquetas.h"

#include <QCoreApplication>
#include <QThread>
#include <memory>
#include <mutex>

namespace {

struct Filas
{
    std::mutex mutex;
    std::unique_ptr<TFilaEtiquetas> porta;
    std::unique_ptr<TFilaEtiquetas> spool;
    bool rotinaSaidaRegistrada = false;

    void encerrar();

    // A process that ends without the library's exit or a QCoreApplication.
    ~Filas() { encerrar(); }
};

Filas& filas()
{
    static Filas instancia;
    return instancia;
}

// Runs while the QCoreApplication is destroyed: the workers must not outlive it.
void EncerrarAoDestruirAplicacao()
{
    EncerrarFilasEtiquetas();
}

} // namespace

void EnfileirarEtiqueta(TTrabalhoFila* trabalho, bool usaSpoolImpressora)
{
    Filas& f = filas();
    std::lock_guard lock(f.mutex);
    std::unique_ptr<TFilaEtiquetas>& fila = usaSpoolImpressora ? f.spool : f.porta;
    if (!fila) {
        fila = std::make_unique<TFilaEtiquetas>();
        fila->Start();
        if (!f.rotinaSaidaRegistrada) {
            qAddPostRoutine(EncerrarAoDestruirAplicacao);
            f.rotinaSaidaRegistrada = true;
        }
    }
    // A queue still held here has not been told to stop.
    fila->Enfileirar(trabalho);
}

void EncerrarFilasEtiquetas()
{
    filas().encerrar();
}

void Filas::encerrar()
{
    std::unique_ptr<TFilaEtiquetas> paradaPorta;
    std::unique_ptr<TFilaEtiquetas> paradaSpool;
    {
        std::lock_guard lock(mutex);
        paradaPorta = std::move(porta);
        paradaSpool = std::move(spool);
        // The routine must not be left behind in a library that is unloaded.
        if (rotinaSaidaRegistrada) {
            qRemovePostRoutine(EncerrarAoDestruirAplicacao);
            rotinaSaidaRegistrada = false;
        }
    }
    // Both are told before either is waited for (their destructors wait).
    for (TFilaEtiquetas* fila : {paradaPorta.get(), paradaSpool.get()})
        if (fila)
            fila->Terminate();
    paradaPorta.reset();
    paradaSpool.reset();
    // Ended jobs free themselves through the application's queue, which may not be served again
    // (the application is going, or the library that holds their code is unloaded next).
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        QCoreApplication::sendPostedEvents(app, QEvent::MetaCall);
}
