#pragma once

#include "devices/DeviceWarning.h"
#include "devices/RotinasDispositivos.h"
#include "devices/RotinasParametrizacao.h"
#include "devices/U_RotinaBalanca.h"
#include "runtime/TThread.h"
#include "station/EtiquetaCaixa.h"
#include "station/LinkSettings.h"
#include "station/ReceiveCell.h"
#include "station/ReceiveQueue.h"
#include "station/TConfiguracaoEstacao.h"
#include "station/TDadosCiclo.h"
#include "station/TQuedaLigacao.h"
#include "station/TipoEsteira.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

class BarcodeFramer;
class ClienteAplipack;
class LinkEsteira;
class LinhaStatus;
class ServidorTorfresma;
class TConclusaoEtiqueta;
class TQuery;
class TTransacao;
struct TEstadoTurno;
struct TLinhaLogCiclo;

// Raised by the constructor when the station's devices cannot be set up; the operator was told
// already, so the start is dropped without a further message.
class EInicioAbortado : public std::runtime_error
{
public:
    EInicioAbortado() : std::runtime_error("station start aborted") {}
};

// The station's worker: one turn per box, from the reading to the log row and the conveyor's
// reply. Made on the UI thread by the station's turn (TTurnoEstacao), which starts and owns it;
// it tells what it does through its signals, emitted on the UI thread.
class TThreadLeitura final : public TThread
{
    Q_OBJECT

public:
    // Sets up the devices and the line's link; `estado` outlives the thread.
    TThreadLeitura(const TConfiguracaoEstacao& configuracao, TEstadoTurno& estado, LinhaStatus* status);
    ~TThreadLeitura() override;

    // How the thread waits for its label jobs: woken by the job's completion (the default), or
    // sleeping 100 ms between checks of it (the older wait, kept to measure the difference).
    enum class EsperaEtiqueta
    {
        Conclusao,
        Sondagem100ms
    };
    static void SetEsperaEtiqueta(EsperaEtiqueta modo) { esperaEtiqueta = modo; }

    // Makes the conveyor link of the threads started from now on instead of the line's transport
    // (a link of a test's own); an empty one, or one that returns nothing, leaves the transport.
    using FabricaLinkEsteira = std::function<std::unique_ptr<LinkEsteira>(TipoEsteira)>;
    static void SetFabricaLinkEsteira(FabricaLinkEsteira fabrica);

    void LimparDadosCiclo();
    // Releases the devices and the line's link (UI thread).
    void DesconectarThread();
    // A stop that waits for nothing: the turn's waits for database locks and the label job's for
    // its printer give up (what answers still goes through); with Terminate.
    void InterromperEsperas();
    // Drops the texts still queued on the line's link and the network scale's; how many there were.
    qsizetype DescartarMensagens();

    // The network scale's pieces in order, as received (its frame reassembly takes them).
    const ReceiveQueue& RetornoBalancaRede() const { return vRetornossClientBalanca; }

    void SetUtilizaRendimento(const QVariant& valor) { ciclo.utiliza_rendimento = valor; }
    void SetIdioma(double valor) { ciclo.idioma = valor; }

    TipoEsteira Esteira() const { return vEsteira; }
    // The thread waits for the link's next message.
    bool AguardandoMensagem() const { return aguardandoMensagem; }
    // The PLC link is down and being tried again.
    bool EmQuedaPLC() const;
    const LinkEsteira* Link() const { return linkEsteira.get(); }
    const ServidorTorfresma* ServidorAutomatizacao() const;
    const ClienteAplipack* ClienteAutomatizacao() const;
    const TComPort* PortaBalanca() const { return ComPortBalanca; }

signals:
    // Log rows were written (after each turn, and for the PLC's outages).
    void linhasLogGravadas();
    // A link lost, back, or a peer refused.
    void estadoLigacao(const QString& texto);
    // What the reader, the serial scale and the conveyor sent, as received.
    void leitorRecebido(const QString& texto);
    void balancaRecebida(const QByteArray& pacote);
    void textoEsteiraRecebido(const QString& texto);
    // The label job's progress: the labels printed so far of its count.
    void progressoEtiqueta(int impressas, int total);

protected:
    void Execute() override;
    void TerminateRequested() override;

private:
    void CriarConsultas();

    // Devices of the station (UI thread, from the constructor).
    void VerificarPerifericos();
    // The line's link, made for its kind: opened, except the serial reader's (SetarConfiguracaoLeitor).
    void CriarLinkEsteira();
    std::unique_ptr<LinkEsteira> IniciarServidorTorfresma(const QString& host, int porta);
    std::unique_ptr<LinkEsteira> IniciarClienteAplipack();
    void AbortarInicio(const QString& aviso);
    void CriaListaBalanca();
    TComPort* RetornaBalancaLista(int indice) const;
    void SetarConfiguracaoLeitor();
    void SetarConfiguracaoBalancaGenerica();
    void SetarConfiguracaoBalanca();

    // The serial reader and the scale: the reader's text, the pre-label and its line, the weight.
    QString LerLeitorEBalanca();
    // The weighing window: vLimite ms; the last weight a frame received in it gave counts; empty
    // when none did.
    QString ColetarPeso();
    // One scale frame through objBalanca: the weight in kg as text, or empty.
    QString LeituraGenerica(const QString& vString);
    void LimparBuffersPortas();
    QString LerAplipack();
    // The "Asuan" PLC's link: library, tag names, connection and items; a failure is a FalhaInicio.
    std::unique_ptr<LinkEsteira> IniciarPLC();
    // The PLC's outages as its link tells them (its thread), and as the cycle log records them
    // (this thread, between messages).
    struct EventoLigacao
    {
        bool perda = false;
        QString motivo;
    };
    // Wakes the thread where it waits for the link's queue.
    void AnotarEventoLigacao(ReceiveQueue& fila, EventoLigacao evento);
    void TratarEventosLigacao();
    // The station takes the next box of the PLC.
    void PedirCaixaPLC();
    // Sleeps, woken by Terminate.
    void Pausar(std::chrono::milliseconds espera);
    // A warning through the message presenter.
    static void Advertir(const QString& texto, const QString& titulo = QStringLiteral(".:: Advertência ::."));
    // The warnings of a device routine, in order.
    static void Advertir(const DeviceWarnings& avisos);
    // A configuration error of the start: logged, and the station stays stopped.
    [[noreturn]] void FalhaInicio(const QString& texto);

    QString LerDadosCaixa();
    // The next conveyor text in order. One equal to the last consumed (vControleValor) is no new box:
    // a Torfresma conveyor that sends it again did not hear its reply, and gets that reply again; a
    // PLC that presents it again is asked for the next box again.
    QString AguardarMensagemEsteira();
    // The link's next message, waiting for it; nothing once the thread is told to stop. The link's
    // outages told meanwhile are logged on the way.
    std::optional<ReceiveQueue::Received> TomarMensagem();
    // The turn's text was not worked through (an outage or a stop cut it short): the same text
    // sent again is a new turn.
    void EsquecerMensagem();
    // The turn's steps, in order. Each answers whether the turn is still sound after it (no error
    // text set), so that the next one runs.
    bool IdentificarCaixa();
    bool ResolverProduto();
    bool VerificarPecasRestantes();
    bool SepararLote(TTransacao& transacao);
    // The box record and its log row, committed together before the label is printed.
    bool ProduzirCaixa(TTransacao& transacao);
    // Prints the produced box's label through a label job and waits for its end; a label that was
    // not printed (the job failed, or preparing or waiting failed) sets ERROR_9992 and logs it.
    // False when the label did not reach its printer (then logged as the turn's label error).
    bool ImprimirEtiquetaCaixa(int quantidade, const QString& numeroCaixa);
    // The error label of a log row, on the line's error layout; false when it could not be printed.
    bool ImpressaoErro(int qtd, double idioma, const QString& NumeroCaixa);
    // Runs a label job and waits for its end; false when the job failed.
    bool AguardarEtiqueta(const TEtiqueta& etiqueta);
    void CaminhoDeErro(TTransacao& transacao);
    void Turno();
    // A database outage is one event: the turn it stops is answered, the thread waits with the
    // outage's back-off and goes on once a turn writes again; its log row comes then.
    void QuedaBanco(const QString& erro);
    // The turn's text was not worked through (an outage or a stop cut the turn short): a Torfresma
    // conveyor is answered with the general error, and the text is a new turn when it comes again.
    void RecusarTurnoNaoConcluido();
    // The turn's error as a Torfresma conveyor's one reply ("400: " and the text).
    void RecusarNaEsteira(const QString& erro);
    void EncerrarQuedaBanco();
    void FimPorExcecao();
    void Finalizar();

    qint64 GravarLog(const TLinhaLogCiclo& linha);
    void ResponderEsteira(const QString& texto);
    void FecharDispositivos();
    void LiberarReferencias();

    void Aguardando();
    void Sincronizar();
    // The status text, shown by the status line on the UI thread (the newest, at most 10 times a second).
    void MostrarStatus(const QString& texto);
    void ExecutaBotaoAtualizar();

    const TConfiguracaoEstacao configuracao;
    TEstadoTurno& estado;
    LinhaStatus* linhaStatus;

    // The line's link (Torfresma, Aplipack, PLC, serial reader), made for its kind by CriarLinkEsteira;
    // the thread takes every box's message from its queue.
    std::unique_ptr<LinkEsteira> linkEsteira;
    ReceiveCell vRetornoComPortBalanca;
    ReceiveQueue vRetornossClientBalanca{1024};
    TComPort* ComPortBalanca = nullptr; // the default scale's device in FListaDeBalanca
    std::unique_ptr<TComDataPacket> DataPacketBalanca;
    std::unique_ptr<TClientSocket> ssClientBalanca;
    // One device per scale port key of the station, in the order of Q_ListaBalanca; an item that
    // is neither serial nor network keeps an empty place, so that INDICE names the right device.
    std::vector<std::unique_ptr<QObject>> FListaDeBalanca;
    bool listaBalancaCriada = false;
    TParametrizacaoPeriferico parametroPeriferico;
    TBalanca objBalanca;
    bool parametrizado = false;
    int vLimite = 0;
    TLinkSettings ligacoes; // read on the UI thread at construction

    std::mutex esperaPausa;
    std::condition_variable acordarPausa;
    std::mutex eventosMutex;
    std::vector<EventoLigacao> eventosLigacao;
    std::atomic<bool> eventoPendente{false};
    TQuedaLigacao quedaBanco;
    QString erroQuedaBanco;
    bool ultimaEtiquetaFalhou = false; // the last box label did not reach its printer
    quint64 origemMensagem = 0;        // the conveyor connection of the turn's text
    std::mutex etiquetaMutex;
    std::shared_ptr<TConclusaoEtiqueta> etiquetaEmCurso; // the label job the turn waits for

    std::unique_ptr<TQuery> Q_Aux;
    std::unique_ptr<TQuery> Q_Balanca;
    std::unique_ptr<TQuery> Q_ListaBalanca;
    std::unique_ptr<TQuery> Q_InsereProducao_Automatica;
    std::unique_ptr<TQuery> Q_LinhaProducao;
    std::unique_ptr<TQuery> Q_Parametros;
    std::unique_ptr<TQuery> Q_OrdemProducaoDefault;
    std::unique_ptr<TQuery> Q_Prioridade_OP;
    std::unique_ptr<TQuery> Q_OrdemProducao;
    std::unique_ptr<TQuery> Q_DetalhesProduto;
    std::unique_ptr<TQuery> Q_Tara;
    std::unique_ptr<TQuery> Q_InsereLoteEntrada;
    std::unique_ptr<TQuery> Q_ValidarEtiqueta;
    std::unique_ptr<TQuery> Q_Layout_Ordem;
    std::unique_ptr<TQuery> Q_Layout;
    std::unique_ptr<TQuery> Q_DestinoOP;
    std::unique_ptr<TQuery> Q_LoteSeparacao;
    std::unique_ptr<TQuery> Q_PreEtiquetaQtdAmostra;
    std::unique_ptr<TQuery> Q_InsereLoteSeparacao;
    std::unique_ptr<TQuery> Q_PreEtiqueta;
    std::unique_ptr<TQuery> Q_AlteraPreEtiqueta;
    std::unique_ptr<TQuery> Q_BuscaOPAtiva;

    TipoEsteira vEsteira = TipoEsteira::LeitorSerial;
    TEstacaoEtiqueta estacaoEtiqueta;
    std::atomic<bool> pesagemAtiva{false};
    std::atomic<bool> aguardandoMensagem{false};

    TDadosCiclo ciclo;

    static inline std::atomic<EsperaEtiqueta> esperaEtiqueta{EsperaEtiqueta::Conclusao};
    static inline FabricaLinkEsteira fabricaLinkEsteira; // UI thread only
};
