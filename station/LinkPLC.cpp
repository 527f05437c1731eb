/*
 * Runs the PLC dialogue on one worker thread, while other threads only set flags under the mutex
 * and notify the condition variable. PedirCaixa sets caixaPedida; Executar turns it into a write
 * and aguardandoCaixa, then polls until a reading arrives, queues it and goes idle. The mutex
 * guards the flags and is released around PLC calls and signals, so callers are not held up by a
 * slow PLC.
 */
#include "station/LinkPLC.h"

#include "runtime/TThread.h"
#include "station/ClienteOPC.h"
#include "station/ProtocoloEsteira.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcCycle)

namespace {

// The PLC is asked again after this pause when no box is ready (its scan period).
constexpr std::chrono::milliseconds PeriodoLeitura{50};

} // namespace

class LinkPLC::Sondagem final : public TThread
{
public:
    // Created suspended, so that Execute cannot run before the LinkPLC constructor body calls
    // Start, when the link's members are all initialised.
    explicit Sondagem(LinkPLC& link) : TThread(true), link(link) { SetFreeOnTerminate(false); }
    ~Sondagem() override { WaitFor(); }

protected:
    void Execute() override { link.Executar(); }

private:
    LinkPLC& link;
};

LinkPLC::LinkPLC(std::unique_ptr<ClienteOPC> opc, Tags tags, QObject* parent)
    : LinkEsteira(parent), opc(std::move(opc)), tags(std::move(tags)),
      sondagem(std::make_unique<Sondagem>(*this))
{
    sondagem->Start();
}

LinkPLC::~LinkPLC()
{
    Fechar();
    AguardarFim();
}

void LinkPLC::PedirCaixa()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        caixaPedida = true;
    }
    acordar.notify_all();
}

void LinkPLC::Fechar()
{
    {
        // Set under the mutex, so that a waiter cannot miss the change between testing its
        // predicate and going to sleep.
        std::lock_guard<std::mutex> lock(mutex);
        parar = true;
    }
    acordar.notify_all();
}

void LinkPLC::AguardarFim()
{
    sondagem->WaitFor();
}

bool LinkPLC::Ativo() const
{
    return !queda.EmQueda();
}

void LinkPLC::Executar()
{
    std::unique_lock<std::mutex> lock(mutex);
    while (!parar) {
        // A successful Reconectar does not end the outage by itself: RegistrarRetorno is reached
        // only after a reading that did not throw.
        if (queda.EmQueda()) {
            lock.unlock();
            const bool conectado = Reconectar();
            lock.lock();
            if (!conectado) {
                lock.unlock();
                Esperar(queda.ProximaEspera());
                lock.lock();
                continue;
            }
        }
        if (caixaPedida) {
            // Cleared before the write, so that a request arriving while the lock is released sets
            // it again and gets a write of its own.
            caixaPedida = false;
            aguardandoCaixa = true;
            lock.unlock();
            EscreverItemPronto(ProtocoloEsteira::PlcPedeCaixa);
            lock.lock();
            continue;
        }
        if (!aguardandoCaixa) {
            acordar.wait(lock, [this] { return parar || caixaPedida; });
            continue;
        }
        lock.unlock();
        QString leitura;
        QString erro;
        try {
            leitura = opc->LerIdentificacaoCaixa();
        } catch (const ErroOPC& e) {
            erro = e.Message();
        }
        if (!erro.isEmpty()) {
            if (queda.RegistrarFalha()) {
                qCWarning(lcCycle) << "PLC outage:" << erro;
                emit perdida(erro);
            }
            // PedirCaixa does not shorten this pause; its flag stays set and is handled after the
            // reconnection.
            Esperar(queda.ProximaEspera());
            lock.lock();
            continue;
        }
        if (queda.RegistrarRetorno()) {
            qCInfo(lcCycle) << "PLC outage ended";
            emit restabelecida();
            // A PLC that restarted lost the station's ready state.
            EscreverItemPronto(ProtocoloEsteira::PlcPedeCaixa);
        }
        // An empty reading means no box yet: the next poll comes after 50 ms, or sooner when a new
        // request or the stop wakes the thread.
        if (leitura.isEmpty()) {
            Esperar(PeriodoLeitura, true);
            lock.lock();
            continue;
        }
        // Taken at once, so that the PLC lowers its ready item before it is read again.
        EscreverItemPronto(ProtocoloEsteira::PlcCaixaTomada);
        lock.lock();
        // Only aguardandoCaixa is reset: a PedirCaixa that came during the write above keeps
        // caixaPedida set, and the next pass serves it.
        aguardandoCaixa = false;
        recebido.Push(leitura);
        lock.unlock();
        emit textoRecebido(leitura);
        lock.lock();
    }
    lock.unlock();
    if (opc->Conectado()) {
        // The PLC is told first that the station no longer takes boxes.
        EscreverItemPronto(ProtocoloEsteira::PlcCaixaTomada);
        opc->DesconectarOPC();
    }
}

bool LinkPLC::Reconectar()
{
    try {
        // The old connection's link is gone with the PLC: a new connection and new items.
        opc->DesconectarOPC();
        opc->ConectarServidorOPC(tags.servidor);
        opc->MontarEstruturaLeitura(tags.escrita, tags.identificador, tags.leitura);
        return true;
    } catch (const ErroOPC&) {
        return false;
    }
}

void LinkPLC::EscreverItemPronto(const QString& valor)
{
    if (opc->Conectado() && !opc->EscreverItemOPC(tags.escrita, ClienteOPC::ItemEscrita, valor))
        qCWarning(lcCycle) << "PLC write item refused" << valor;
}

void LinkPLC::Esperar(std::chrono::milliseconds espera, bool atePedido)
{
    std::unique_lock<std::mutex> lock(mutex);
    // The predicate is tested before sleeping, so a stop already requested returns at once, and a
    // spurious wake-up does not shorten the pause.
    acordar.wait_for(lock, espera, [this, atePedido] { return parar || (atePedido && caixaPedida); });
}
