// The reading thread's link to the "Asuan" conveyor PLC: its set-up, and its outages as the cycle
// log tells them.
#include "database/TDatabase.h"
#include "database/TQuery.h"
#include "station/ClienteOPC.h"
#include "station/ConsultasEstacao.h"
#include "station/ErrosEstacao.h"
#include "station/LinkPLC.h"
#include "station/LogCiclo.h"
#include "station/TThreadLeitura.h"

#include <QCoreApplication>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcCycle)

namespace {

// The library's folder: the connection parameter "OPC LIBRARY FOLDER", else the host's folder.
QString PastaBibliotecaOPC(const QString& baseDados)
{
    // A database name that is not found and an empty parameter end the same way: the text stays
    // empty and the program's own directory is used.
    const TDatabase* database = TDatabase::Find(baseDados);
    const QString pasta = database ? database->ParamValue(QStringLiteral("OPC LIBRARY FOLDER")) : QString();
    return pasta.isEmpty() ? QCoreApplication::applicationDirPath() : pasta;
}

} // namespace

// Loads the OPC library, reads the four tags by company and station, connects, builds the read
// structure and only then wraps the client in a link. Each stage has its own catch, so FalhaInicio
// gets ERROR_9994 for set-up trouble, whose detail goes to the log, and the OPC error's own text
// for the two later stages.
std::unique_ptr<LinkEsteira> TThreadLeitura::IniciarPLC()
{
    auto opc = std::make_unique<ClienteOPC>();
    LinkPLC::Tags tags;
    try {
        opc->CarregarBiblioteca(PastaBibliotecaOPC(Q_Aux->DatabaseName()));
        const auto consulta = ConsultasEstacao::NovaConsulta(ConsultasEstacao::Q_ParametrosPLC());
        TQuery& plc = *consulta;
        plc.ParamByName(QStringLiteral("codigo_empresa")).AsFloat(configuracao.codigoEmpresa);
        plc.ParamByName(QStringLiteral("estacao")).AsString(configuracao.nomeEstacao);
        plc.Open();
        tags.servidor = plc.FieldByName(QStringLiteral("PLC_TAG_SERVER")).AsString();
        tags.identificador = plc.FieldByName(QStringLiteral("PLC_TAG_IDENTIFICADOR")).AsString();
        tags.leitura = plc.FieldByName(QStringLiteral("PLC_TAG_READ_ITEM1")).AsString();
        tags.escrita = plc.FieldByName(QStringLiteral("PLC_TAG_WRITE_ITEM1")).AsString();
    } catch (const std::exception& e) {
        qCWarning(lcCycle) << "PLC set-up failed:" << e.what();
        FalhaInicio(ErrosEstacao::ERROR_9994);
    }

    try {
        opc->ConectarServidorOPC(tags.servidor);
    } catch (const ErroOPC& e) {
        Advertir(e.Message());
        FalhaInicio(e.Message());
    }

    try {
        opc->MontarEstruturaLeitura(tags.escrita, tags.identificador, tags.leitura);
    } catch (const ErroOPC& e) {
        FalhaInicio(e.Message());
    }

    // Both the client and the tags are moved into the link, so every use of them has to come
    // before this line.
    auto link = std::make_unique<LinkPLC>(std::move(opc), std::move(tags));
    // Told on the link's thread; the cycle log is written by this thread's own connection.
    LinkPLC* plc = link.get();
    // The raw pointer stays good because returning the unique_ptr moves ownership, not the object.
    // The link is also the context of both connections, so they end with it.
    const auto anotar = [this, plc](EventoLigacao evento) {
        AnotarEventoLigacao(plc->Recebido(), std::move(evento));
    };
    QObject::connect(
        plc, &LinkEsteira::perdida, plc,
        [anotar](const QString& erro) {
            anotar({true, erro});
        },
        Qt::DirectConnection);
    QObject::connect(
        plc, &LinkEsteira::restabelecida, plc,
        [anotar] {
            anotar({false, {}});
        },
        Qt::DirectConnection);
    return link;
}

// False also when there is no link or it is of another kind, since the cast then gives null.
// TTurnoEstacao asks this before renewing the thread.
bool TThreadLeitura::EmQuedaPLC() const
{
    const auto* plc = qobject_cast<const LinkPLC*>(linkEsteira.get());
    return plc && plc->EmQueda();
}

// The event is stored before the queue's waiters are woken, so a woken thread finds it. Waking
// after the lock is released lets that thread take the mutex at once.
void TThreadLeitura::AnotarEventoLigacao(ReceiveQueue& fila, EventoLigacao evento)
{
    {
        std::lock_guard<std::mutex> lock(eventosMutex);
        eventosLigacao.push_back(std::move(evento));
        eventoPendente = true;
    }
    fila.WakeWaiters();
}

void TThreadLeitura::TratarEventosLigacao()
{
    std::vector<EventoLigacao> eventos;
    {
        std::lock_guard<std::mutex> lock(eventosMutex);
        // The swap takes the whole batch, so logging and refreshing run without the lock and the
        // link's thread is not held up. A loss followed by a return gives two log entries in that
        // order and leaves the weighing text showing.
        eventos.swap(eventosLigacao);
        eventoPendente = false;
    }
    for (const EventoLigacao& evento : eventos) {
        if (evento.perda) {
            GravarLog(LogCiclo::ErroConfiguracao(configuracao.idLinhaProducao, evento.motivo));
            MostrarStatus(QStringLiteral("Sem comunicação com o PLC - Reconectando..."));
        } else {
            GravarLog(LogCiclo::RetornoPLC(configuracao.idLinhaProducao));
            MostrarStatus(QStringLiteral("Aguardando a pesagem..."));
        }
        ExecutaBotaoAtualizar();
    }
}

// Waits up to the given time. The predicate is tested first, so a terminated thread does not sleep
// at all, and a wake-up without termination goes back to waiting for the time left.
void TThreadLeitura::Pausar(std::chrono::milliseconds espera)
{
    std::unique_lock<std::mutex> lock(esperaPausa);
    acordarPausa.wait_for(lock, espera, [this] { return Terminated(); });
}

void TThreadLeitura::PedirCaixaPLC()
{
    // A stopping station asks for no box; the link's end lowers the item.
    if (auto* plc = qobject_cast<LinkPLC*>(linkEsteira.get()); plc && !Terminated())
        plc->PedirCaixa();
}
