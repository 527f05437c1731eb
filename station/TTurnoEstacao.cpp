/*
 * Keeps a station's reading thread going through a shift: it starts, stops and periodically renews
 * it, and disposes of the old ones. Iniciar builds the thread and AlterarEstadoProcesso starts it;
 * a stop moves it from threadAtual to threadsEncerradas. From there it is either waited for before
 * the next thread is built or deleted once it has finished. The flags in estado, which is also
 * handed to the thread, decide in ExecutarDepoisThread whether its end stops the station or asks
 * for a restart.
 */
#include "station/TTurnoEstacao.h"

#include "database/DatabaseHelpers.h"
#include "dialogs/ExceptionGuard.h"
#include "dialogs/MessagePresenter.h"
#include "dialogs/U_MensagemPadrao.h"
#include "labels/LabelMessages.h"
#include "labels/TEstadoEtiqueta.h"
#include "station/LinhaStatus.h"
#include "station/TThreadLeitura.h"

#include <QLoggingCategory>
#include <QScopeGuard>

Q_DECLARE_LOGGING_CATEGORY(lcConveyor)

namespace {

const QString Parado = QStringLiteral("Parado");

} // namespace

TTurnoEstacao::TTurnoEstacao(LinhaStatus& status, QObject* parent) : QObject(parent), status(status)
{
    TimerThread.setObjectName(QStringLiteral("TimerThread"));
    TimerThread.setInterval(intervaloRenovacao);
    connect(&TimerThread, &QTimer::timeout, this, GuardedSlot([this] { TimerThreadTimer(); }));
    // The operator sees the label jobs' messages in the standard message box.
    SetLabelMessageHandler(MostrarMensagemPadrao);
}

// The threads' OnTerminate handlers capture this object, so they are waited for before it goes
// away.
TTurnoEstacao::~TTurnoEstacao()
{
    encerrarThreads();
}

bool TTurnoEstacao::Iniciar(const TConfiguracaoEstacao& configuracao)
{
    if (executando || iniciando)
        return false;
    const bool criada = criarThread(configuracao);
    // Tested even when no thread was created, and cleared here so that an old request does not
    // cancel the next start.
    if (inicioCanceladoPedido) {
        // Closed while the start waited for the old thread: the new one never runs.
        inicioCanceladoPedido = false;
        emit inicioCancelado();
        return false;
    }
    if (criada) {
        // Kept only after a successful start; the timer's renewal starts again from this copy.
        configuracaoAtual = configuracao;
        AlterarEstadoProcesso(true);
    }
    return criada;
}

void TTurnoEstacao::Parar()
{
    if (!executando)
        return;
    // Cleared before the thread is stopped, so its end is not taken as a reason to emit
    // reinicioPedido. The next start reloads it from reiniciaThreadMarcado.
    estado.vReiniciaThread = false;
    AlterarEstadoProcesso(false);
}

void TTurnoEstacao::CancelarInicio()
{
    // The flag goes up before the waits are broken, so Iniciar finds it as soon as its wait
    // returns.
    inicioCanceladoPedido = true;
    interromperEsperas();
}

void TTurnoEstacao::Fechar()
{
    // Set first, because threads that end during the shutdown below must not ask for a restart.
    fechado = true;
    TimerThread.stop();
    interromperEsperas();
    encerrarThreads();
}

void TTurnoEstacao::SetIntervaloRenovacao(int msecs)
{
    intervaloRenovacao = msecs;
    // On a running timer Qt begins the count again, so the next renewal comes a full new interval
    // after this call.
    TimerThread.setInterval(msecs);
}

bool TTurnoEstacao::criarThread(const TConfiguracaoEstacao& configuracao)
{
    iniciando = true;
    // Lowers the flag on every way out, an exception not caught below included; left up, it would
    // make Iniciar refuse all later starts.
    const auto fim = qScopeGuard([this] { iniciando = false; });
    try {
        // Retired threads are waited for before the new one is constructed, so none of them is
        // still running beside it.
        aguardarThreadsEncerradas();
        threadAtual = std::make_unique<TThreadLeitura>(configuracao, estado, &status);
    } catch (const EInicioAbortado&) {
        status.Definir(Parado);
        emit inicioAbortado();
        return false;
    }
    TThreadLeitura* thread = threadAtual.get();
    // The handler and signals are hooked up before AlterarEstadoProcesso calls Start, so nothing
    // the running thread reports is missed.
    thread->OnTerminate = [this](TThread* encerrada) { ExecutarDepoisThread(encerrada); };
    connect(thread, &TThreadLeitura::linhasLogGravadas, this, &TTurnoEstacao::linhasLogGravadas);
    connect(thread, &TThreadLeitura::estadoLigacao, &status, &LinhaStatus::Definir);
    connect(thread, &TThreadLeitura::leitorRecebido, this, &TTurnoEstacao::leitorRecebido);
    connect(thread, &TThreadLeitura::balancaRecebida, this, &TTurnoEstacao::balancaRecebida);
    connect(thread, &TThreadLeitura::textoEsteiraRecebido, this, &TTurnoEstacao::textoEsteiraRecebido);
    connect(thread, &TThreadLeitura::progressoEtiqueta, this, &TTurnoEstacao::progressoEtiqueta);
    return true;
}

void TTurnoEstacao::AlterarEstadoProcesso(bool Iniciar)
{
    executando = Iniciar;
    status.Definir(Iniciar ? QStringLiteral("Aguardando a pesagem...") : Parado);
    emit estadoProcessoAlterado(Iniciar);
    if (Iniciar) {
        // An error left by the previous thread would otherwise stop the station when this one
        // ends.
        estado.vErroThread = false;
        estado.vReiniciaThread = estado.reiniciaThreadMarcado.load();
        TimerThread.start(intervaloRenovacao);
        descartarMensagens(threadAtual.get());
        EncerrarQuedaImpressora();
        if (threadAtual) {
            threadAtual->LimparDadosCiclo();
            const QVariant rendimento = RetornaConfiguracao(QStringLiteral("utiliza_rendimento"));
            threadAtual->SetUtilizaRendimento(rendimento.isValid() && !rendimento.isNull() ? rendimento
                                                                                           : QVariant(0));
            threadAtual->SetIdioma(0);
            threadAtual->Start();
        }
        return;
    }
    TimerThread.stop();
    // A renewal lets the old thread finish its waits by itself; any other stop cuts them short.
    if (!renovando)
        interromperEsperas();
    descartarMensagens(threadAtual.get());
    if (threadAtual) {
        if (!threadAtual->Terminated()) {
            threadAtual->DesconectarThread();
            threadAtual->Terminate();
        }
        // Retired rather than deleted, since it may still be running at this point.
        threadsEncerradas.push_back(std::move(threadAtual));
    }
}

void TTurnoEstacao::descartarMensagens(TThreadLeitura* thread)
{
    // Texts of a connection the stop closed: their conveyor gets no reply to them, and a box made
    // from one later would be made from a stale reading.
    const qsizetype descartadas = thread ? thread->DescartarMensagens() : 0;
    if (descartadas > 0)
        qCWarning(lcConveyor) << "dropped" << descartadas
                              << "conveyor messages that came before the station stopped; none is produced";
}

void TTurnoEstacao::TimerThreadTimer()
{
    // A new thread would find the PLC down and stop the station; the current one reconnects.
    if (threadAtual && threadAtual->EmQuedaPLC())
        return;
    // Inside a message box's event loop the old thread may wait for that box: the renewal, which
    // waits for the old thread, comes once the box is answered.
    if (OpenMessageBoxes() > 0) {
        // Tries again each second while a box is open, and gives up if the station has been
        // stopped meanwhile.
        QTimer::singleShot(1000, this, GuardedSlot([this] {
                               if (executando)
                                   TimerThreadTimer();
                           }));
        return;
    }
    // Must be set before Parar, which reaches the check of this flag in AlterarEstadoProcesso.
    renovando = true;
    const auto fim = qScopeGuard([this] { renovando = false; });
    Parar();
    Iniciar(configuracaoAtual);
}

void TTurnoEstacao::ExecutarDepoisThread(TThread* thread)
{
    status.Definir(Parado);
    // Retired first, so that the stop below finds no current thread to disconnect. A thread that a
    // stop already retired does not match and is left where it is.
    if (threadAtual && threadAtual.get() == thread)
        threadsEncerradas.push_back(std::move(threadAtual));
    // Parar is not used here because it would clear vReiniciaThread, which the next test still
    // needs.
    if (estado.vErroThread)
        AlterarEstadoProcesso(false);
    if (estado.vReiniciaThread && thread->Terminated() && !fechado)
        QTimer::singleShot(0, this, [this] { emit reinicioPedido(); });
    // Deferred to the event loop, because the thread must not be deleted from inside its own
    // OnTerminate handler.
    QTimer::singleShot(0, this, [this] { recolherThreadsEncerradas(); });
}

void TTurnoEstacao::recolherThreadsEncerradas()
{
    // Works on a local copy and puts back what still runs: of three threads with one finished,
    // that one is deleted and two return in their old order.
    auto lista = std::move(threadsEncerradas);
    threadsEncerradas.clear();
    for (auto& thread : lista) {
        if (thread->Finished())
            thread.reset();
        else
            threadsEncerradas.push_back(std::move(thread));
    }
}

void TTurnoEstacao::aguardarThreadsEncerradas()
{
    auto lista = std::move(threadsEncerradas);
    threadsEncerradas.clear();
    if (lista.empty())
        return;
    // A stopping thread's messages find nobody to wait for: each is answered as dismissed.
    DismissMessages();
    // During the wait the threads belong to the local list, so these plain pointers are how
    // interromperEsperas can still reach them. They are cleared before that list deletes the
    // threads.
    for (auto& thread : lista)
        threadsAguardadas.push_back(thread.get());
    for (auto& thread : lista) {
        thread->Terminate();
        thread->WaitFor();
    }
    threadsAguardadas.clear();
    ResumeMessages();
}

// Covers the three places a thread can be: current, retired, or being waited for by a start or
// shutdown in progress.
void TTurnoEstacao::interromperEsperas()
{
    if (threadAtual)
        threadAtual->InterromperEsperas();
    for (auto& thread : threadsEncerradas)
        thread->InterromperEsperas();
    for (TThreadLeitura* thread : threadsAguardadas)
        thread->InterromperEsperas();
}

// Retires the current thread as a stop does, but without changing executando or emitting
// estadoProcessoAlterado, then waits for all retired ones.
void TTurnoEstacao::encerrarThreads()
{
    if (threadAtual) {
        if (!threadAtual->Terminated()) {
            threadAtual->DesconectarThread();
            threadAtual->Terminate();
        }
        threadsEncerradas.push_back(std::move(threadAtual));
    }
    aguardarThreadsEncerradas();
}
