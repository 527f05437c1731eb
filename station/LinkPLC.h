#pragma once

#include "station/LinkEsteira.h"
#include "station/TQuedaLigacao.h"

#include <QString>
#include <condition_variable>
#include <memory>
#include <mutex>

class ClienteOPC;

// The "Asuan" conveyor's PLC as the line's link. One thread of its own makes every call to the
// PLC: it raises the station's write item when the station asks for a box (PedirCaixa), watches
// the ready item every scan period, and once a box is ready lowers the write item at once and
// queues the box's identification; it looks no further until the station asks again. A failed
// call is an outage: told once (perdida), the PLC connected again with a growing pause until it
// answers (restabelecida), and the write item raised again when the station was waiting for a box.
// After Fechar the thread lowers the write item and disconnects, as its last calls; AguardarFim and
// the destructor wait for them.
class LinkPLC final : public LinkEsteira
{
    Q_OBJECT

public:
    struct Tags
    {
        QString servidor, identificador, leitura, escrita;
    };

    // opc: connected, its items registered. The thread starts at once; it writes nothing until
    // the first PedirCaixa.
    LinkPLC(std::unique_ptr<ClienteOPC> opc, Tags tags, QObject* parent = nullptr);
    ~LinkPLC() override;

    // The station takes the next box. Any thread.
    void PedirCaixa();
    // Tells the link's thread to end: it lowers the write item and disconnects on its way out.
    void Fechar() override;
    void AguardarFim() override;
    bool Ativo() const override;
    bool EmQueda() const { return queda.EmQueda(); }

private:
    class Sondagem;

    void Executar();
    // Every call below is made on the link's thread.
    bool Reconectar();
    void EscreverItemPronto(const QString& valor);
    // Sleeps, woken by Fechar, and by PedirCaixa when atePedido.
    void Esperar(std::chrono::milliseconds espera, bool atePedido = false);

    std::unique_ptr<ClienteOPC> opc;
    const Tags tags;
    TQuedaLigacao queda;

    std::mutex mutex;
    std::condition_variable acordar;
    bool parar = false;
    bool caixaPedida = false;     // asked for and not yet written
    bool aguardandoCaixa = false; // the write item is up: the PLC may present a box

    std::unique_ptr<Sondagem> sondagem;
};
