/*
 * Runs the station's production cycle: a turn reads one box, identifies it, resolves its order and
 * product, writes it and prints its label. Execute loops over Turno, whose steps share ciclo and
 * the prepared queries; once a step leaves an error in ciclo.vERRO the rest are skipped, and
 * CaminhoDeErro logs and answers the box. A turn's writes share one TTransacao, confirmed before
 * the box label is printed. An unreachable database leads through QuedaBanco to another turn,
 * while other exceptions end the thread. Link replies and device closing run on the UI thread
 * through Synchronize.
 */
#include "station/TThreadLeitura.h"

#include "database/ConnectionFailure.h"
#include "database/DatabaseError.h"
#include "database/DatabaseHelpers.h"
#include "database/TDatabase.h"
#include "database/TQuery.h"
#include "database/TTransacao.h"
#include "devices/Rotinas.h"
#include "dialogs/MessagePresenter.h"
#include "labels/ConsultaSaldoPecas.h"
#include "labels/FilasEtiquetas.h"
#include "labels/U_GeraEtiquetaProducao.h"
#include "runtime/DelphiStrings.h"
#include "station/BarcodeFramer.h"
#include "station/ClienteAplipack.h"
#include "station/ConsultasEstacao.h"
#include "station/ConsultasEstacaoCaixa.h"
#include "station/ConsultasEstacaoLote.h"
#include "station/ConsultasEstacaoProduto.h"
#include "station/ErrosEstacao.h"
#include "station/Identificacao.h"
#include "station/LinhaStatus.h"
#include "station/LogCiclo.h"
#include "station/LoteSeparacao.h"
#include "station/Pecas.h"
#include "station/Producao.h"
#include "station/ProtocoloEsteira.h"
#include "station/ReceiveQueue.h"
#include "station/Resolucao.h"
#include "station/ServidorTorfresma.h"
#include "station/TEstadoTurno.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QScopeGuard>
#include <QThread>
#include <stdexcept>

Q_DECLARE_LOGGING_CATEGORY(lcCycle)

TThreadLeitura::TThreadLeitura(const TConfiguracaoEstacao& configuracao, TEstadoTurno& estado,
                               LinhaStatus* status)
    : TThread(true), configuracao(configuracao), estado(estado), linhaStatus(status)
{
    SetFreeOnTerminate(false);
    vEsteira = configuracao.esteira;
    ciclo.vImprimiEtiquetaErro = configuracao.imprimeEtiquetaErro;
    estacaoEtiqueta.nomeTerminal = configuracao.nomeEstacao;
    estacaoEtiqueta.portaImpressora = configuracao.portaImpressora;
    estacaoEtiqueta.idProcesso = configuracao.idProcesso;
    estacaoEtiqueta.agruparProcesso = configuracao.agruparProcesso;
    estacaoEtiqueta.utilizaProcessoProducao = configuracao.utilizaProcessoProducao;

    // The queries come before the devices: FalhaInicio, which gives up a start, writes its log row
    // through them.
    CriarConsultas();
    if (vEsteira != TipoEsteira::Asuan)
        VerificarPerifericos();
    else
        CriarLinkEsteira();
}

TThreadLeitura::~TThreadLeitura()
{
    // The running thread uses the queries and the link, so it is stopped and waited for before
    // anything is torn down.
    Terminate();
    WaitFor();
    // The PLC link's thread tells this object its outages: it ends before any member does.
    if (linkEsteira) {
        linkEsteira->Fechar();
        linkEsteira->AguardarFim();
    }
}

void TThreadLeitura::CriarConsultas()
{
    using ConsultasEstacao::NovaConsulta;
    Q_Aux = std::make_unique<TQuery>();
    Q_InsereProducao_Automatica = NovaConsulta(ConsultasEstacao::Q_InsereProducao_Automatica());
    Q_LinhaProducao = NovaConsulta(ConsultasEstacao::Q_LinhaProducao());
    Q_Parametros = NovaConsulta(ConsultasEstacao::Q_Parametros());
    Q_Parametros->ParamByName(QStringLiteral("codigo_empresa")).AsFloat(configuracao.codigoEmpresa);
    Q_OrdemProducaoDefault = NovaConsulta(ConsultasEstacao::Q_OrdemProducaoDefault());
    Q_Prioridade_OP = NovaConsulta(ConsultasEstacao::Q_Prioridade_OP());
    Q_OrdemProducao = NovaConsulta(ConsultasEstacao::Q_OrdemProducao());
    Q_DetalhesProduto = NovaConsulta(ConsultasEstacao::Q_DetalhesProduto());
    Q_Tara = NovaConsulta(ConsultasEstacao::Q_Tara());
    Q_InsereLoteEntrada = NovaConsulta(ConsultasEstacao::Q_InsereLoteEntrada());
    Q_ValidarEtiqueta = NovaConsulta(ConsultasValidacao::SaldoRastreabilidadePecas());
    Q_Layout_Ordem = NovaConsulta(ConsultasEstacao::Q_Layout_Ordem());
    Q_Layout = NovaConsulta(ConsultasEstacao::Q_Layout());
    Q_DestinoOP = NovaConsulta(ConsultasEstacao::Q_DestinoOP());
    Q_LoteSeparacao = NovaConsulta(ConsultasEstacao::Q_LoteSeparacao());
    Q_PreEtiquetaQtdAmostra = NovaConsulta(ConsultasEstacao::Q_PreEtiquetaQtdAmostra());
    Q_InsereLoteSeparacao = NovaConsulta(ConsultasEstacao::Q_InsereLoteSeparacao());
    Q_PreEtiqueta = NovaConsulta(ConsultasEstacao::Q_PreEtiqueta());
    Q_AlteraPreEtiqueta = NovaConsulta(ConsultasEstacao::Q_AlteraPreEtiqueta());
    Q_BuscaOPAtiva = NovaConsulta(ConsultasEstacao::Q_BuscaOPAtiva());
}

void TThreadLeitura::LiberarReferencias()
{
    linhaStatus = nullptr;
}

// Does not return: it records the failure for the station and in the log, then throws, so code
// after a call to it is not reached. vReiniciaThread is cleared so that a failed start is not
// followed by another thread.
void TThreadLeitura::FalhaInicio(const QString& texto)
{
    qCWarning(lcCycle).noquote() << "the station cannot start: line" << configuracao.idLinhaProducao
                                 << "station" << DescreverNomeEstacao() << "-" << texto;
    ciclo.vERRO = texto;
    estado.vErroThread = true;
    estado.vReiniciaThread = false;
    GravarLog(LogCiclo::ErroConfiguracao(configuracao.idLinhaProducao, texto));
    // A thread started now would only idle behind a running station.
    throw EInicioAbortado();
}

// Only the serial reader's queue is emptied. A text waiting from a conveyor stands for a box of
// its own and must keep its turn.
void TThreadLeitura::LimparDadosCiclo()
{
    // A reader's text counts for the box in front of it: one read before this turn is gone.
    if (vEsteira == TipoEsteira::LeitorSerial && linkEsteira)
        linkEsteira->Recebido().Clear();
    vRetornoComPortBalanca.Clear();
    ciclo.Limpar();
}

void TThreadLeitura::TerminateRequested()
{
    if (linkEsteira)
        linkEsteira->Recebido().WakeWaiters();
    {
        // Nothing changes under the lock; taking it makes the notification wait for a thread that
        // has checked its condition under this mutex but is not yet asleep. Without it, the
        // wake-up could fall in between and be lost.
        std::lock_guard<std::mutex> lock(esperaPausa);
    }
    acordarPausa.notify_all();
}

const ServidorTorfresma* TThreadLeitura::ServidorAutomatizacao() const
{
    return qobject_cast<const ServidorTorfresma*>(linkEsteira.get());
}

const ClienteAplipack* TThreadLeitura::ClienteAutomatizacao() const
{
    return qobject_cast<const ClienteAplipack*>(linkEsteira.get());
}

qsizetype TThreadLeitura::DescartarMensagens()
{
    return vRetornossClientBalanca.Clear() + (linkEsteira ? linkEsteira->Recebido().Clear() : 0);
}

void TThreadLeitura::InterromperEsperas()
{
    // The same mutex guards the registration in AguardarEtiqueta. A label wait is thus either
    // registered already and interrupted here, or registers later and finds WaitsInterrupted true;
    // no wait slips through between the two.
    std::lock_guard<std::mutex> lock(etiquetaMutex);
    InterruptWaits();
    if (etiquetaEmCurso)
        etiquetaEmCurso->Interromper();
}

std::optional<ReceiveQueue::Received> TThreadLeitura::TomarMensagem()
{
    for (;;) {
        aguardandoMensagem = true;
        // TakeReceived comes back empty for a stop or a link event, even with texts waiting. A
        // stop ends the loop; an event is handled before the next text is taken, and then the wait
        // begins again.
        auto valor = linkEsteira->Recebido().TakeReceived([this] { return Terminated() || eventoPendente; });
        aguardandoMensagem = false;
        if (valor || Terminated())
            return valor;
        TratarEventosLigacao();
    }
}

// Returns the next text that stands for a new box, and an empty string only when the thread is to
// stop. Blank texts are skipped, and a repeat of the last text is answered here without starting a
// turn.
QString TThreadLeitura::AguardarMensagemEsteira()
{
    for (;;) {
        const auto valor = TomarMensagem();
        if (!valor)
            return {};
        // Set before the check for a repeat, so that a text sent again over a new connection is
        // answered on that connection and not on the old one.
        origemMensagem = valor->origin;
        const QString texto = Trim(valor->text);
        if (texto.isEmpty())
            continue;
        // Only this thread writes vControleValor and vRespostaControle.
        if (texto == estado.vControleValor.Value()) {
            const QString resposta = estado.vRespostaControle.Value();
            if (vEsteira == TipoEsteira::Torfresma && !resposta.isEmpty()) {
                qCInfo(lcCycle) << "the conveyor sent its last text again; its reply again:" << resposta;
                ResponderEsteira(resposta);
            } else if (vEsteira == TipoEsteira::Asuan) {
                // The ready item flickered, or the PLC missed the handshake: no new box.
                qCInfo(lcCycle).noquote()
                    << "the PLC presented its last box again; taken and answered as before:" << texto;
                PedirCaixaPLC();
            }
            continue;
        }
        // The text is remembered before it is worked on, and the old reply goes with it: otherwise
        // a repeat could be answered with the result of the previous box.
        estado.vControleValor.SetValue(texto);
        estado.vRespostaControle.Clear();
        return texto;
    }
}

// Makes the next text count as new even when it equals the last one. Used when a turn did not
// finish, since its box still has to be made.
void TThreadLeitura::EsquecerMensagem()
{
    estado.vControleValor.Clear();
    estado.vRespostaControle.Clear();
}

QString TThreadLeitura::LerDadosCaixa()
{
    // Cleared before the reading and not after it, because the reading itself may leave an error
    // that Turno has to see.
    ciclo.vERRO.clear();
    switch (vEsteira) {
    case TipoEsteira::Torfresma:
    case TipoEsteira::Asuan:
        return AguardarMensagemEsteira();
    case TipoEsteira::Aplipack:
        return LerAplipack();
    case TipoEsteira::LeitorSerial:
        break;
    }
    return LerLeitorEBalanca();
}

bool TThreadLeitura::IdentificarCaixa()
{
    Identificacao::IdentificarPreEtiqueta(ciclo, *Q_Aux, *Q_LinhaProducao);
    Identificacao::LerCamposLeitura(ciclo, vEsteira);
    Identificacao::DefinirProcesso(ciclo, *Q_LinhaProducao);
    // The identification may leave this setting unset, null or blank; the general configuration
    // then decides, and 0 stands in when that has no value either.
    if (ciclo.Sound() && (!ciclo.utiliza_rendimento.isValid() || ciclo.utiliza_rendimento.isNull() ||
                          ciclo.utiliza_rendimento.toString().isEmpty())) {
        const QVariant valor = RetornaConfiguracao(QStringLiteral("utiliza_rendimento"));
        ciclo.utiliza_rendimento = valor.isNull() || !valor.isValid() ? QVariant(0) : valor;
    }
    return ciclo.Sound();
}

bool TThreadLeitura::ResolverProduto()
{
    // The initializers must follow the member order of TConsultasProduto. They are all TQuery
    // references, so two swapped ones would still compile.
    TConsultasProduto consultas{
        *Q_Aux,           *Q_Parametros,    *Q_LinhaProducao,   *Q_OrdemProducaoDefault,
        *Q_Prioridade_OP, *Q_OrdemProducao, *Q_DetalhesProduto, *Q_Tara};
    Resolucao::BuscarDadosProduto(ciclo, consultas, {configuracao.codigoEmpresa, configuracao.idProcesso});
    if (!ciclo.Sound())
        return false;
    // Needs the order row that BuscarDadosProduto left current in Q_OrdemProducao, so it cannot
    // move ahead of it.
    Identificacao::DefinirAlmoxarifado(ciclo, *Q_LinhaProducao, configuracao.almoxarifadoProcesso,
                                       *Q_OrdemProducao);
    if (!ciclo.Sound())
        return false;
    Pecas::VerificarLimites(ciclo);
    if (!ciclo.Sound())
        return false;
    Resolucao::AplicarRegraPeso(ciclo, *Q_DetalhesProduto);
    return ciclo.Sound();
}

bool TThreadLeitura::VerificarPecasRestantes()
{
    Pecas::VerificarRestantes(ciclo, *Q_ValidarEtiqueta,
                              Q_DetalhesProduto->FieldByName(QStringLiteral("id_item_tabela_pcp")).AsFloat());
    return ciclo.Sound();
}

bool TThreadLeitura::SepararLote(TTransacao& transacao)
{
    TConsultasLote consultas{
        *Q_Aux,         *Q_DestinoOP,    *Q_LoteSeparacao,       *Q_PreEtiquetaQtdAmostra,
        *Q_PreEtiqueta, *Q_BuscaOPAtiva, *Q_InsereLoteSeparacao, *Q_AlteraPreEtiqueta,
        &transacao};
    // The order number is read back from the value bound to the product query, not from a row.
    // Rebinding that query between ResolverProduto and this step would separate the lot for
    // another order.
    LoteSeparacao::SepararLote(ciclo, consultas,
                               Q_DetalhesProduto->ParamByName(QStringLiteral("ORDEM_PRODUCAO")).AsFloat());
    return ciclo.Sound();
}

// Once confirmed, the box stays, whatever becomes of its label. A label failure is therefore
// settled here with its own log row and reply, and does not send the turn down the error path.
bool TThreadLeitura::ProduzirCaixa(TTransacao& transacao)
{
    TConsultasCaixa consultas{*Q_Aux, *Q_InsereLoteEntrada, *Q_DetalhesProduto, *Q_Parametros, &transacao};
    QString numeroCaixa;
    try {
        numeroCaixa = Producao::CriarRegistroCaixa(ciclo, consultas,
                                                   {estacaoEtiqueta.nomeTerminal, Q_Aux->DatabaseName()});
        Producao::VerificaQuantidadeProduzida(ciclo, *Q_Aux, *Q_DetalhesProduto, vEsteira);
        // Written before the commit, so that the box and its log row become visible together or
        // not at all.
        GravarLog(LogCiclo::Produzida(ciclo));
        // The label job reads the box record on a connection of its own.
        transacao.Confirmar();
    } catch (...) {
        // The box rolls back with the turn: no log row may name it, or its pre-label would count
        // as produced.
        ciclo.vIdLoteEntrada = 0;
        throw;
    }
    // One reply per box: "200" once its label reached the printer. A failed label is logged once
    // and is the box's one reply; no error label goes to the printer that just failed.
    if (ImprimirEtiquetaCaixa(1, numeroCaixa)) {
        if (ultimaEtiquetaFalhou)
            qCInfo(lcCycle) << "box labels reach the printer again";
        ultimaEtiquetaFalhou = false;
        if (vEsteira == TipoEsteira::Torfresma)
            ResponderEsteira(ProtocoloEsteira::RespostaOk);
    } else {
        if (!ultimaEtiquetaFalhou)
            qCWarning(lcCycle)
                << "box labels fail: each box is answered with the label error until one prints";
        ultimaEtiquetaFalhou = true;
        RecusarNaEsteira(ciclo.vERRO);
        // The failure has been logged and answered; an error left here would make Turno run
        // CaminhoDeErro and give the box a second log row and reply.
        ciclo.vERRO.clear();
    }
    Aguardando();
    ExecutaBotaoAtualizar();
    return ciclo.Sound();
}

bool TThreadLeitura::AguardarEtiqueta(const TEtiqueta& etiqueta)
{
    auto conclusao = std::make_shared<TConclusaoEtiqueta>();
    {
        std::lock_guard<std::mutex> lock(etiquetaMutex);
        etiquetaEmCurso = conclusao;
        // A stop may have come before the registration, when InterromperEsperas found no job to
        // interrupt; it is made up for here.
        if (WaitsInterrupted())
            conclusao->Interromper();
    }
    // Runs on every way out, also when CriarEtq throws, so that InterromperEsperas does not reach
    // for a job that is over.
    const auto fim = qScopeGuard([this] {
        std::lock_guard<std::mutex> lock(etiquetaMutex);
        etiquetaEmCurso.reset();
    });
    TEtiqueta comProgresso = etiqueta;
    // The callback holds a guarded pointer, so a progress call after this object is gone does
    // nothing.
    comProgresso.showProgress = [thread = QPointer<TThreadLeitura>(this)](int impressas, int total) {
        if (thread)
            emit thread->progressoEtiqueta(impressas, total);
    };
    TGeraEtiquetaTesteira::CriarEtq(comProgresso, false, conclusao);
    // The polling variant may notice the job's end up to 100 ms late, which lengthens the turn by
    // as much.
    if (esperaEtiqueta == EsperaEtiqueta::Sondagem100ms) {
        while (!conclusao->Terminado())
            QThread::msleep(100);
    } else {
        conclusao->Aguardar();
    }
    return !conclusao->Falhou();
}

bool TThreadLeitura::ImprimirEtiquetaCaixa(int quantidade, const QString& numeroCaixa)
{
    // Without a product code there is no label to build. This counts as success, so the box still
    // gets its positive reply.
    if (Trim(ciclo.FCodigoProduto).isEmpty())
        return true;
    try {
        TConsultasEtiqueta consultas{*Q_Layout_Ordem, *Q_Layout, *Q_DetalhesProduto, *Q_Parametros,
                                     *Q_LinhaProducao};
        if (AguardarEtiqueta(
                EtiquetaCaixa::MontarEtiqueta(ciclo, consultas, estacaoEtiqueta, quantidade, numeroCaixa)))
            return true;
        // The job has told the operator why.
        qCWarning(lcCycle) << "the box label was not printed";
    } catch (const std::exception& e) {
        qCWarning(lcCycle) << "the box label failed:" << e.what();
    }
    ciclo.vERRO = ErrosEstacao::ERROR_9992;
    GravarLog(LogCiclo::FalhaEtiqueta(ciclo));
    return false;
}

bool TThreadLeitura::ImpressaoErro(int qtd, double idioma, const QString& NumeroCaixa)
{
    try {
        const double layout =
            Q_LinhaProducao->FieldByName(QStringLiteral("ID_LAYOUT_PRE_ETQ_ERRO")).AsFloat();
        AguardarEtiqueta(
            EtiquetaCaixa::MontarEtiquetaErro(estacaoEtiqueta, layout, qtd, idioma, NumeroCaixa));
        // Reached whether or not the label came out: the result of AguardarEtiqueta is not passed
        // on, and false stands only for an exception.
        return true;
    } catch (const std::exception& e) {
        qCWarning(lcCycle) << "the error label failed:" << e.what();
        return false;
    }
}

void TThreadLeitura::Execute()
{
    try {
        Aguardando();
        while (!Terminated()) {
            try {
                LimparDadosCiclo();
                ciclo.FRetorno = LerDadosCaixa();
                Turno();
            } catch (const EDatabaseError& e) {
                // Both conditions are needed: an interrupted wait alone does not show that the
                // thread is to end. The box is refused and its text forgotten, so that a later
                // thread can take it anew.
                if (WaitsInterrupted() && Terminated()) {
                    // The stop cut a wait for a lock short; the turn was rolled back.
                    qCInfo(lcCycle) << "the stop ended the turn:" << e.Message();
                    RecusarTurnoNaoConcluido();
                    break;
                }
                // An error that does not mean an unreachable database, such as a faulty statement,
                // would recur on each attempt; it goes to the outer handlers and ends the thread.
                if (!DatabaseUnavailable(e.Message()))
                    throw;
                QuedaBanco(e.Message());
            }
        }
    } catch (const std::exception& e) {
        qCWarning(lcCycle) << "reading thread ends on an exception:" << e.what();
        FimPorExcecao();
    } catch (...) {
        qCWarning(lcCycle) << "reading thread ends on an unknown exception";
        FimPorExcecao();
    }
    Finalizar();
}

void TThreadLeitura::Turno()
{
    // The turn's writes commit with its log row, so that a station stopped in between leaves no box
    // without its row; rolled back when an exception leaves the turn.
    TTransacao transacao(Q_Aux->DatabaseName());
    // The reading may carry its error already (LerDadosCaixa).
    bool sound = ciclo.Sound();
    if (!ciclo.FRetorno.isEmpty()) {
        Sincronizar();
        // The order is fixed: each step uses what the previous ones left in ciclo and in the
        // current query rows. The && chain stops at the first failure, so no box is written for a
        // reading that did not resolve.
        sound = sound && IdentificarCaixa() && ResolverProduto() && VerificarPecasRestantes() &&
                SepararLote(transacao) && ProduzirCaixa(transacao);
    }
    // Also reached with an empty reading if that reading left an error; an empty reading without
    // one, as on a stop, passes through without a log row.
    if (!sound) {
        CaminhoDeErro(transacao);
        ExecutaBotaoAtualizar();
    }
    // Only a turn with a reading shows that the database answers again, since an empty one may
    // pass without a query. Without the first test, an idle turn would end the outage too early.
    if (!ciclo.FRetorno.isEmpty() && quedaBanco.RegistrarRetorno())
        EncerrarQuedaBanco();
}

void TThreadLeitura::QuedaBanco(const QString& erro)
{
    // The turn was rolled back with its transaction: no box is left half written. A lost
    // connection is of no more use; the next turn opens another.
    if (ClassifyConnectionFailure(erro) == ConnectionFailure::ConnectionClosed) {
        // The connection is released only for a closed connection; after other failures it is kept
        // and used again by the next turn.
        if (TDatabase* banco = TDatabase::Find(Q_Aux->DatabaseName()))
            banco->ReleaseThreadConnection();
        RenovarConexoesEtiquetas();
    }
    // Only the first failure's text is kept. It cannot be stored while the database is away, so
    // EncerrarQuedaBanco writes it afterwards.
    if (quedaBanco.RegistrarFalha()) {
        qCWarning(lcCycle) << "database outage:" << erro;
        erroQuedaBanco = erro;
    }
    MostrarStatus(QStringLiteral("Sem comunicação com o banco de dados - Reconectando..."));
    // The refusal goes out before the pause, so the conveyor does not wait up to 2 s longer for
    // its answer.
    RecusarTurnoNaoConcluido();
    Pausar(quedaBanco.ProximaEspera());
    // The PLC's box was taken: the PLC is asked for a box again, which it presents anew.
    if (vEsteira == TipoEsteira::Asuan && !ciclo.FRetorno.isEmpty())
        Aguardando();
}

void TThreadLeitura::RecusarTurnoNaoConcluido()
{
    if (!ciclo.FRetorno.isEmpty())
        RecusarNaEsteira(ErrosEstacao::ERROR_9999);
    // Comes after the refusal, because ResponderEsteira stores what it sends. With both forgotten,
    // the same text sent again is worked through as a new box instead of being answered with the
    // old refusal.
    EsquecerMensagem();
}

void TThreadLeitura::RecusarNaEsteira(const QString& erro)
{
    if (vEsteira == TipoEsteira::Torfresma)
        ResponderEsteira(ProtocoloEsteira::PrefixoErro + erro);
}

// Leaves one log row for the whole outage, however many attempts failed, with the error that began
// it in brackets.
void TThreadLeitura::EncerrarQuedaBanco()
{
    qCInfo(lcCycle) << "database outage ended";
    GravarLog(
        LogCiclo::ErroConfiguracao(configuracao.idLinhaProducao,
                                   ErrosEstacao::ERROR_9999 + QStringLiteral(" (") + erroQuedaBanco + u')'));
    ExecutaBotaoAtualizar();
}

void TThreadLeitura::CaminhoDeErro(TTransacao& transacao)
{
    // The row's id is the number printed on the error label, so the row is written and confirmed
    // first; the label then names a row that exists.
    const qint64 idLog = GravarLog(LogCiclo::TurnoComErro(ciclo));
    transacao.Confirmar();
    if (ciclo.vImprimiEtiquetaErro == 1)
        ImpressaoErro(1, ciclo.idioma_padrao, QString::number(idLog));
    RecusarNaEsteira(ciclo.vERRO);
    Aguardando();
}

// Prepares for a successor: the message is forgotten so that its box can be sent again, and the
// restart option is copied into vReiniciaThread. The log row may fail for the same reason that
// ended the thread, so its exception is only reported.
void TThreadLeitura::FimPorExcecao()
{
    EsquecerMensagem();
    estado.vErroThread = true;
    estado.vReiniciaThread = estado.reiniciaThreadMarcado.load();
    try {
        GravarLog(LogCiclo::FimPorExcecao(ciclo));
    } catch (const std::exception& e) {
        qCWarning(lcCycle) << "the end-of-thread log row failed:" << e.what();
    }
    ExecutaBotaoAtualizar();
}

void TThreadLeitura::Finalizar()
{
    pesagemAtiva = false;
    try {
        // Synchronize blocks until the UI thread has closed the devices, so AguardarFim below
        // starts on a link that has already been told to close.
        Synchronize([this] { FecharDispositivos(); });
        // The PLC's last calls are waited for here, not on the UI thread.
        if (linkEsteira)
            linkEsteira->AguardarFim();
    } catch (const std::exception& e) {
        qCWarning(lcCycle) << "closing the devices failed:" << e.what();
    }
    // From here on MostrarStatus does nothing, so a late call cannot touch a status line that may
    // be gone.
    LiberarReferencias();
    if (!Terminated())
        Terminate();
}

qint64 TThreadLeitura::GravarLog(const TLinhaLogCiclo& linha)
{
    return LogCiclo::Gravar(*Q_Aux, *Q_InsereProducao_Automatica, linha);
}

void TThreadLeitura::ResponderEsteira(const QString& texto)
{
    // Stored before it is sent, whatever comes of the sending: a conveyor that lost its connection
    // and repeats the text gets this reply from AguardarMensagemEsteira.
    estado.vRespostaControle.SetValue(texto);
    // The origin is copied into the call, which ties the reply to the message of this turn. It
    // waits for the UI thread, so the reply is handed to the link before the turn goes on.
    Synchronize([this, texto, origem = origemMensagem] {
        if (linkEsteira)
            linkEsteira->Responder(origem, texto);
    });
}

void TThreadLeitura::FecharDispositivos()
{
    FecharPorta(ComPortBalanca);
    FecharPorta(ssClientBalanca.get());
    if (linkEsteira)
        linkEsteira->Fechar();
}

void TThreadLeitura::DesconectarThread()
{
    pesagemAtiva = false;
    FecharDispositivos();
}

void TThreadLeitura::Aguardando()
{
    if (vEsteira == TipoEsteira::Asuan) {
        // For the PLC, waiting means actively asking for the next box; leaving this out after a
        // turn would leave it unasked.
        PedirCaixaPLC();
        return;
    }
    const QString aguardando = vEsteira == TipoEsteira::Aplipack
                                   ? QStringLiteral("ERP Disponível - Aguardando Retorno Server Aplipack...")
                                   : QStringLiteral("ERP Disponível - Aguardando...");
    // A failed label stays on the status line until a label reaches its printer again.
    MostrarStatus(ultimaEtiquetaFalhou ? aguardando + QStringLiteral(" (última etiqueta não impressa)")
                                       : aguardando);
}

void TThreadLeitura::Sincronizar()
{
    // The PLC's box was taken as it was read.
    if (vEsteira == TipoEsteira::Asuan)
        return;
    MostrarStatus(vEsteira == TipoEsteira::Aplipack ? QStringLiteral("Executando Processo...")
                                                    : QStringLiteral("Lendo Peso..."));
}

void TThreadLeitura::MostrarStatus(const QString& texto)
{
    if (linhaStatus)
        linhaStatus->Pedir(texto);
}

void TThreadLeitura::ExecutaBotaoAtualizar()
{
    // Queue does not wait for the UI thread, unlike Synchronize. The callers confirm their rows
    // first, so that a refresh run on another connection can find them.
    Queue([this] { emit linhasLogGravadas(); });
}
