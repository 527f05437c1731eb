// The reading thread's devices: their set-up in the constructor (UI thread), and the serial
// reader and scale and the Aplipack conveyor as the cycle reads them (worker thread).
#include "database/DatabaseHelpers.h"
#include "database/TQuery.h"
#include "devices/Rotinas.h"
#include "dialogs/MessagePresenter.h"
#include "runtime/DelphiStrings.h"
#include "runtime/FloatText.h"
#include "runtime/TDateTime.h"
#include "runtime/Windows1252.h"
#include "station/BarcodeFramer.h"
#include "station/ClienteAplipack.h"
#include "station/ConsultasEstacao.h"
#include "station/ErrosEstacao.h"
#include "station/LinkLeitorSerial.h"
#include "station/ProtocoloEsteira.h"
#include "station/ReceiveQueue.h"
#include "station/ServidorTorfresma.h"
#include "station/SocketMessageReader.h"
#include "station/TThreadLeitura.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QThread>
#include <chrono>

// Sets up the station's devices while the thread object is built, and later turns what they send
// into the reading of one box. VerificarPerifericos runs the set-up: it reads the link settings
// and the line's row, picks the conveyor and makes its link, and only for a serial reader goes on
// to the scale's parameters, device list and ports. In the cycle, LerLeitorEBalanca takes the
// reader's text, finds the pre-label and its line, and has ColetarPeso weigh the box; LerAplipack
// does the reading for the Aplipack conveyor. The scale's signal handlers fill a cell and a queue
// that the weighing empties. Set-up errors throw or warn, while reading errors go into
// ciclo.vERRO.
Q_DECLARE_LOGGING_CATEGORY(lcCycle)

namespace {

// Compared with balancaComunicacao. An item with neither value gets an empty place in the device
// list, and as the default scale it opens no connection.
const QString Rede = QStringLiteral("I");
const QString Serial = QStringLiteral("S");

// The reading of a reader text that is not 25 characters long.
const QString LeituraZerada = QStringLiteral("00000000000000000000000000000g");

// How long the set-up waits for the Aplipack server to accept the connection.
constexpr int EsperaConexaoAplipackMs = 600;

// A scale item's port key: the serial port name, or the address and TCP port.
const QString ChavePorta = QStringLiteral(
    "NVL(%1.PORTA, %1.IP || CASE WHEN %1.IP_PORTA IS NOT NULL THEN ':' || %1.IP_PORTA ELSE NULL END)");

// The station's port keys numbered from 0; Q_Balanca and Q_ListaBalanca share it.
QStringList PortasDaEstacao(bool comItem)
{
    // Items with the same port, IP and TCP port fold into one row, so scales sharing a port share
    // one device. Q_Balanca's INDICE is used as a position in the list filled from Q_ListaBalanca,
    // so the grouping and the order must stay the same for both queries. With comItem the lowest
    // item id of the group stands for it, and that item's parameters decide which kind of device
    // is made.
    return {
        QStringLiteral("SELECT ROWNUM - 1 INDICE, ") + ChavePorta.arg(QStringLiteral("PBI")) +
            QStringLiteral(" PORTA") +
            (comItem ? QStringLiteral(", MIN(PBI.ID_PARAMETRO_BALANCA_ITEM) ID_PARAMETRO_BALANCA_ITEM")
                     : QString()),
        QStringLiteral("  FROM VORMA_PCP.PARAMETRO_BALANCA_ITEM PBI, VORMA_PCP.PARAMETRO_BALANCA PBE"),
        QStringLiteral(" WHERE PBI.ID_PARAMETRO_BALANCA = PBE.ID_PARAMETRO_BALANCA"),
        QStringLiteral("   AND PBE.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
        QStringLiteral("   AND PBE.ESTACAO = :NOME_ESTACAO"),
        QStringLiteral(" GROUP BY PBI.PORTA, PBI.IP_PORTA, PBI.IP"),
        QStringLiteral(" ORDER BY PBI.PORTA, PBI.IP_PORTA, PBI.IP"),
    };
}

// Finds the default scale (PADRAO = 1) of the station and joins it by port key to the numbered
// ports, so that its row carries the INDICE of its device.
QStringList SqlBalanca()
{
    QStringList sql{
        QStringLiteral("SELECT PB.DESCRICAO_BALANCA, B.ID_BALANCA, PB.ID_PARAMETRO_BALANCA_ITEM, PB.PORTA,"),
        QStringLiteral(
            "       PB.ID_PARAMETRO_BALANCA, TMP.INDICE, PB.PADRAO, P.CODIGO_EMPRESA, B.NOME_MODELO_BALANCA"),
        QStringLiteral("  FROM VORMA_PCP.PARAMETRO_BALANCA_ITEM PB, VORMA_PCP.BALANCA B, "
                       "VORMA_PCP.PARAMETRO_BALANCA P,"),
        QStringLiteral("       ("),
    };
    // The inner select brings its own :CODIGO_EMPRESA and :NOME_ESTACAO. The outer conditions use
    // the same names, so the caller sets each of them once by name.
    sql += PortasDaEstacao(false);
    sql += {
        QStringLiteral("       ) TMP"),
        QStringLiteral(" WHERE PB.ID_BALANCA = B.ID_BALANCA"),
        QStringLiteral("   AND PB.ID_PARAMETRO_BALANCA = P.ID_PARAMETRO_BALANCA"),
        QStringLiteral("   AND PB.PADRAO = 1"),
        QStringLiteral("   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
        QStringLiteral("   AND P.ESTACAO = :NOME_ESTACAO"),
        QStringLiteral("   AND ") + ChavePorta.arg(QStringLiteral("PB")) + QStringLiteral(" = TMP.PORTA"),
        QStringLiteral(" ORDER BY PB.PADRAO DESC"),
    };
    return sql;
}

QByteArray CaracterDoCodigo(int codigo)
{
    // Code 0 means that no character is configured and gives an empty string, not one holding a
    // NUL byte; code 2, for instance, gives the single byte 0x02.
    return codigo == 0 ? QByteArray() : QByteArray(1, static_cast<char>(codigo));
}

// Each loss and each return of a link that reconnects by itself, told as the link's state.
template <typename Ligacao, typename Perdida, typename Volta>
void MostrarQuedas(Ligacao* ligacao, Perdida perdida, Volta volta, TThreadLeitura& thread,
                   const QString& nome)
{
    // The thread object is the context, so the connection ends with it and the lambda's reference
    // cannot outlive it. Each call adds a new pair of connections: calling this twice for one link
    // would tell each loss twice.
    QObject::connect(ligacao, perdida, &thread, [&thread, nome] {
        emit thread.estadoLigacao(QStringLiteral("Conexão com ") + nome +
                                  QStringLiteral(" perdida - reconectando..."));
    });
    QObject::connect(ligacao, volta, &thread, [&thread, nome] {
        emit thread.estadoLigacao(QStringLiteral("Conexão com ") + nome + QStringLiteral(" restabelecida"));
    });
}

} // namespace

void TThreadLeitura::VerificarPerifericos()
{
    // Comes first because the links made below take their quiet time from these settings. Q_Aux
    // and Q_LinhaProducao must exist by now.
    ligacoes = ReadLinkSettings(Q_Aux->DatabaseName());
    Q_LinhaProducao->Close();
    Q_LinhaProducao->ParamByName(QStringLiteral("id_linha_producao")).AsFloat(configuracao.idLinhaProducao);
    Q_LinhaProducao->Open();

    // Must be settled before CriarLinkEsteira, which chooses the link by vEsteira. In other cases
    // vEsteira keeps the value it had on entry.
    if (configuracao.descricao == QStringLiteral("TODAS") && configuracao.temLinhaAplipack)
        vEsteira = TipoEsteira::Aplipack;

    CriarLinkEsteira();
    // Only the serial reader's line weighs the box itself.
    if (vEsteira != TipoEsteira::LeitorSerial)
        return;

    const QString estacao = RetornaNomeEstacao();
    Q_Balanca = ConsultasEstacao::NovaConsulta(SqlBalanca());
    Q_Balanca->ParamByName(QStringLiteral("CODIGO_EMPRESA"))
        .AsInteger(static_cast<int>(configuracao.codigoEmpresa));
    Q_Balanca->ParamByName(QStringLiteral("NOME_ESTACAO")).AsString(estacao);
    Q_Balanca->Open();
    // AbortarInicio throws, so everything below can count on a default scale row in Q_Balanca.
    if (Q_Balanca->IsEmpty())
        AbortarInicio(QStringLiteral("ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique."));

    DataPacketBalanca = std::make_unique<TComDataPacket>();
    // The cell gets the packet decoded and trimmed, and ColetarPeso waits on it. The second
    // connection passes the same packet on as raw bytes for display.
    QObject::connect(
        DataPacketBalanca.get(), &TComDataPacket::Packet, DataPacketBalanca.get(),
        [this](const QByteArray& pacote) { vRetornoComPortBalanca.SetValue(Trim(DeWindows1252(pacote))); });
    QObject::connect(DataPacketBalanca.get(), &TComDataPacket::Packet, this,
                     &TThreadLeitura::balancaRecebida);
    ssClientBalanca = std::make_unique<TClientSocket>();
    // The reader is parented to ssClientBalanca and is deleted with it, so no member needs to own
    // it.
    auto* pedacos =
        new SocketMessageReader(ssClientBalanca->socket(), MessageRule::Stream, 0, ssClientBalanca.get());
    // As received: the scale object reassembles frames out of the pieces.
    QObject::connect(pedacos, &SocketMessageReader::message, pedacos,
                     [this](const QString& pedaco) { vRetornossClientBalanca.Push(pedaco); });
    // Starts from a fresh scale object. It has to come before SetarConfiguracaoBalancaGenerica,
    // whose settings it would otherwise wipe out.
    objBalanca = TBalanca();

    parametrizado = true;
    // This record describes the default item and stays in use for the thread's life: it decides
    // between serial and network in the set-up and again in each weighing.
    parametroPeriferico = CarregarParametrizacaoPeriferico(
        static_cast<int>(configuracao.codigoEmpresa), estacao,
        Q_Balanca->FieldByName(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).AsInteger());
    if (parametroPeriferico.TerminalSemPortaSerial != 0)
        AbortarInicio(QStringLiteral("ATENÇÃO! Terminal sem porta serial configurada. Por favor verifique."));

    // The list comes before SetarConfiguracaoBalanca, which looks up the default scale's device in
    // it.
    CriaListaBalanca();
    SetarConfiguracaoLeitor();
    // For a routine other than "G" the scale object keeps the defaults of a new TBalanca.
    if (parametroPeriferico.TipoRotinaBalanca == QStringLiteral("G"))
        SetarConfiguracaoBalancaGenerica();
    // No weighing runs yet; until ColetarPeso raises this flag, LeituraGenerica answers with an
    // empty text.
    pesagemAtiva = false;
    SetarConfiguracaoBalanca();
}

void TThreadLeitura::AbortarInicio(const QString& aviso)
{
    // Logs, tells the operator, then throws, so it does not return to its caller. Callers rely on
    // that and have no return statement after it.
    qCWarning(lcCycle).noquote() << "the station cannot start: line" << configuracao.idLinhaProducao
                                 << "station" << DescreverNomeEstacao() << "-" << aviso;
    TThreadLeitura::Advertir(aviso, QStringLiteral("Aviso"));
    throw EInicioAbortado();
}

void TThreadLeitura::SetFabricaLinkEsteira(FabricaLinkEsteira fabrica)
{
    fabricaLinkEsteira = std::move(fabrica);
}

void TThreadLeitura::CriarLinkEsteira()
{
    // A link from the factory replaces the transport altogether. If it is not a LinkLeitorSerial,
    // SetarConfiguracaoLeitor later finds no reader and opens no port for it.
    if (fabricaLinkEsteira) {
        linkEsteira = fabricaLinkEsteira(vEsteira);
        if (linkEsteira)
            return;
    }
    switch (vEsteira) {
    case TipoEsteira::Torfresma:
        linkEsteira = IniciarServidorTorfresma(
            Q_LinhaProducao->FieldByName(QStringLiteral("host_automatizacao")).AsString(),
            Q_LinhaProducao->FieldByName(QStringLiteral("port_automatizacao")).AsInteger());
        return;
    case TipoEsteira::Aplipack:
        linkEsteira = IniciarClienteAplipack();
        return;
    case TipoEsteira::Asuan:
        linkEsteira = IniciarPLC();
        return;
    case TipoEsteira::LeitorSerial: {
        // Opened with the station's parameters, once they are read (SetarConfiguracaoLeitor).
        auto leitor = std::make_unique<LinkLeitorSerial>(ligacoes.messageQuietMs);
        // Connected before the link is opened, so that its first text is shown too.
        QObject::connect(leitor.get(), &LinkEsteira::textoRecebido, this, &TThreadLeitura::leitorRecebido);
        linkEsteira = std::move(leitor);
        return;
    }
    }
}

std::unique_ptr<LinkEsteira> TThreadLeitura::IniciarServidorTorfresma(const QString& host, int porta)
{
    // Port 0 would listen on a free port of the system's choosing, one the conveyor never knows.
    if (porta <= 0 || porta > 65535) {
        // Here and after a failed Abrir the operator is warned first, then FalhaInicio ends the
        // start without returning. A server that is returned has therefore come through Abrir
        // without an exception.
        const QString erro = QStringLiteral("Porta de comunicação da esteira automatizada "
                                            "(port_automatizacao) não parametrizada na linha de produção.");
        TThreadLeitura::Advertir(erro);
        FalhaInicio(erro);
    }
    auto servidor = std::make_unique<ServidorTorfresma>(host, ligacoes.messageQuietMs);
    QObject::connect(servidor.get(), &ServidorTorfresma::textoRecebido, this,
                     &TThreadLeitura::textoEsteiraRecebido);
    QObject::connect(servidor.get(), &ServidorTorfresma::pontaRecusada, this,
                     [this](const QString& endereco) {
                         emit estadoLigacao(QStringLiteral("Conexão recusada de ") + endereco +
                                            QStringLiteral(": host não permitido na linha de produção"));
                     });
    // The exception's text is carried out of the handler, so that the warning and the throw of
    // FalhaInicio happen after the catch has ended.
    QString erro;
    try {
        // The range check above keeps this cast lossless; without it a port of 70000 would turn
        // into 4464.
        servidor->Abrir(static_cast<quint16>(porta));
    } catch (const std::exception& e) {
        erro = QString::fromUtf8(e.what());
    }
    // A station that cannot listen would wait for boxes that never come.
    if (!erro.isEmpty()) {
        TThreadLeitura::Advertir(erro);
        FalhaInicio(erro);
    }
    return servidor;
}

std::unique_ptr<LinkEsteira> TThreadLeitura::IniciarClienteAplipack()
{
    // Unlike the Torfresma server, a connection that fails does not stop the start: the operator
    // is warned and the client is returned all the same.
    auto cliente = std::make_unique<ClienteAplipack>(ligacoes.messageQuietMs);
    QObject::connect(cliente.get(), &ClienteAplipack::textoRecebido, this,
                     &TThreadLeitura::textoEsteiraRecebido);
    // "TODAS" has no line row of its own: the first Aplipack line of the user serves.
    const bool semLinha = Q_LinhaProducao->IsEmpty();
    // Host and port are both chosen by semLinha, so they come from the same source and are not
    // mixed between the line's row and the configuration.
    const QString host = semLinha
                             ? configuracao.hostAplipack
                             : Q_LinhaProducao->FieldByName(QStringLiteral("host_automatizacao")).AsString();
    const int porta = semLinha
                          ? configuracao.portaAplipack
                          : Q_LinhaProducao->FieldByName(QStringLiteral("port_automatizacao")).AsInteger();
    // Connected before Abrir, so that no loss or return told from then on is missed.
    MostrarQuedas(cliente.get(), &ClienteAplipack::perdida, &ClienteAplipack::restabelecida, *this,
                  QStringLiteral("a Aplipack ") + host + QStringLiteral(":") + QString::number(porta));
    try {
        cliente->Abrir(host, porta);
    } catch (const std::exception& e) {
        TThreadLeitura::Advertir(QStringLiteral("Não foi possível abrir a porta de comunicação \"") +
                                 QString::fromUtf8(e.what()));
        return cliente;
    }
    // This runs on the UI thread, whose event loop has to turn for the connection to complete; a
    // plain sleep would hold it back. Each call returns when no event is pending or after about 20
    // ms, so the deadline sets the length of the wait, not the number of rounds. Other UI events,
    // user input included, are handled meanwhile.
    QDeadlineTimer prazo(EsperaConexaoAplipackMs);
    while (!cliente->Ativo() && !prazo.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!cliente->Ativo())
        TThreadLeitura::Advertir(QStringLiteral("Porta de Comunicação parametrizada \"") + host +
                                 QStringLiteral(":") + QString::number(porta) +
                                 QStringLiteral("\" não existe ou está indisponível."));
    return cliente;
}

void TThreadLeitura::CriaListaBalanca()
{
    // A second run would append another set of devices to the list.
    if (listaBalancaCriada)
        return;
    listaBalancaCriada = true;
    const QString estacao = RetornaNomeEstacao();
    Q_ListaBalanca = ConsultasEstacao::NovaConsulta(PortasDaEstacao(true));
    Q_ListaBalanca->ParamByName(QStringLiteral("CODIGO_EMPRESA"))
        .AsInteger(static_cast<int>(configuracao.codigoEmpresa));
    Q_ListaBalanca->ParamByName(QStringLiteral("NOME_ESTACAO")).AsString(estacao);
    Q_ListaBalanca->Open();
    // A row's position becomes its device's position. With rows that are serial, neither kind, and
    // network, places 0, 1 and 2 hold a port, null and a client, so the third row is still found
    // at 2.
    for (; !Q_ListaBalanca->Eof(); Q_ListaBalanca->Next()) {
        // Each item's parameters in a record of their own: the default item's record stays.
        const TParametrizacaoPeriferico item = CarregarParametrizacaoPeriferico(
            static_cast<int>(configuracao.codigoEmpresa), estacao,
            Q_ListaBalanca->FieldByName(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).AsInteger());
        if (item.balancaComunicacao == Serial) {
            // The ports are only created here, not opened; SetarConfiguracaoBalanca opens the
            // default one. The list owns them, and ComPortBalanca is a plain pointer into it.
            auto porta = std::make_unique<TComPort>();
            porta->setObjectName(QStringLiteral("ComPortBalanca"));
            FListaDeBalanca.push_back(std::move(porta));
        } else if (item.balancaComunicacao == Rede) {
            FListaDeBalanca.push_back(std::make_unique<TClientSocket>());
        } else {
            FListaDeBalanca.push_back(nullptr);
        }
    }
    Q_ListaBalanca->Close();
}

TComPort* TThreadLeitura::RetornaBalancaLista(int indice) const
{
    // The result is null for an index outside the list, for an empty place and for a network
    // device, which the cast rejects. The list remains the owner of a port that is returned.
    if (indice < 0 || indice >= static_cast<int>(FListaDeBalanca.size()))
        return nullptr;
    return qobject_cast<TComPort*>(FListaDeBalanca[static_cast<std::size_t>(indice)].get());
}

void TThreadLeitura::SetarConfiguracaoLeitor()
{
    auto* leitor = qobject_cast<LinkLeitorSerial*>(linkEsteira.get());
    if (!leitor)
        return;
    // The device routines collect their warnings here, and they are shown once the call has
    // returned.
    DeviceWarnings avisos;
    leitor->Abrir(parametroPeriferico, avisos);
    Advertir(avisos);
    // A reader unplugged and plugged back is opened again by its port.
    MostrarQuedas(leitor, &LinkEsteira::perdida, &LinkEsteira::restabelecida, *this,
                  QStringLiteral("o leitor ") + leitor->Porta()->Port);
}

void TThreadLeitura::SetarConfiguracaoBalancaGenerica()
{
    // Copies the default item's frame layout into the scale object. This is a one-time copy: a
    // later change to parametroPeriferico does not reach objBalanca unless this runs again. The
    // numbers are narrowed to 16 bits and must fit, as 32768 would become -32768.
    const TParametrizacaoPeriferico& p = parametroPeriferico;
    objBalanca.SetPosicaoCaracterEstabilizacao(static_cast<qint16>(p.PosicoesInicioEstab));
    objBalanca.SetCaracterPesoEstavel(p.CaracterEstab);
    objBalanca.SetPosicaoInicioPeso(static_cast<qint16>(p.PosicoesInicioPeso));
    objBalanca.SetTamanhoPeso(static_cast<qint16>(p.TamanhoString));
    objBalanca.SetCasasDecimaisPeso(static_cast<qint16>(p.NumeroDecimais));
    objBalanca.SetUtilizaEstabilizacaoBalanca(static_cast<qint16>(p.UtilizaEstabilizacaoBalanca));
    objBalanca.SetQuantidadeVerificacoesPeso(static_cast<qint16>(p.QuantidadeVerificacaoPeso));
    objBalanca.SetUtilizaProtocoloPrt1(p.protocoloBalancaPrix == 1);
    objBalanca.SetTamanhoBuffer(static_cast<qint16>(p.TamanhoBuffer));
    objBalanca.SetCaracterInicioString(p.CaracterInicio);
}

void TThreadLeitura::SetarConfiguracaoBalanca()
{
    // The default scale uses either the serial port or the network client, and each branch closes
    // the other one before opening its own.
    if (parametroPeriferico.balancaComunicacao == Serial) {
        FecharPorta(ssClientBalanca.get());
        // Null when INDICE names no serial device; then there is no port to set up and the serial
        // scale stays unopened.
        ComPortBalanca = RetornaBalancaLista(Q_Balanca->FieldByName(QStringLiteral("INDICE")).AsInteger());
        if (!ComPortBalanca)
            return;
        // The packet is tied to the port and given its start and stop strings before the port
        // opens, so that the first bytes are already framed by them.
        DataPacketBalanca->SetComPort(ComPortBalanca);
        DataPacketBalanca->StartString = CaracterDoCodigo(parametroPeriferico.CaracterInicio);
        DataPacketBalanca->StopString = CaracterDoCodigo(parametroPeriferico.CaracterFim);
        FecharPorta(ComPortBalanca);
        DeviceWarnings avisos;
        AbrirPortaBalanca(ComPortBalanca, parametroPeriferico, avisos);
        Advertir(avisos);
        // Puts the default item's id into the record before LocalizarPortaBalanca receives it.
        parametroPeriferico.id_parametro_balanca_item =
            Q_Balanca->FieldByName(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).AsFloat();
        // Emptied between the two routines, otherwise the warnings from opening the port would be
        // shown a second time.
        avisos.clear();
        LocalizarPortaBalanca(parametroPeriferico, ComPortBalanca, avisos);
        Advertir(avisos);
        // A scale unplugged and plugged back is opened again by its port.
        MostrarQuedas(ComPortBalanca, &TComPort::lost, &TComPort::restored, *this,
                      QStringLiteral("a balança ") + ComPortBalanca->Port);
    } else if (parametroPeriferico.balancaComunicacao == Rede && !ssClientBalanca->Active()) {
        // Reached only while the client is not active, so a running connection is neither reopened
        // nor given a second set of loss signals.
        FecharPorta(ComPortBalanca);
        // A scale streams its frames: one that falls silent counts as lost and is reconnected.
        ssClientBalanca->SetSilenceLimit(ligacoes.scaleSilenceMs);
        // Connected ahead of the opening, so that a loss during the first attempt can be told as
        // well.
        MostrarQuedas(ssClientBalanca.get(), &TClientSocket::lost, &TClientSocket::restored, *this,
                      QStringLiteral("a balança ") + parametroPeriferico.balancaIP + QStringLiteral(":") +
                          QString::number(parametroPeriferico.balancaIpPorta));
        DeviceWarnings avisos;
        AbrirPortaBalanca(ssClientBalanca.get(), parametroPeriferico, avisos);
        Advertir(avisos);
        avisos.clear();
        AguardarConexao(ssClientBalanca.get(), avisos);
        Advertir(avisos);
    }
}

QString TThreadLeitura::LerLeitorEBalanca()
{
    // Returns the reader's 25 characters followed by the weight in grams and "g". Each step runs
    // only while the cycle is sound, so the first error skips the lookups and the weighing after
    // it. An empty result means the thread was told to stop before a text came.
    QString leitura;
    while (leitura.isEmpty()) {
        const auto lido = TomarMensagem();
        if (!lido)
            return {};
        // A text of blanks only trims to nothing and does not count as a box; the wait goes on.
        leitura = Trim(lido->text);
    }

    QString resultado = leitura;
    // The zeroed reading replaces the text, but the error keeps what was actually read. Nothing is
    // looked up or weighed for such a box.
    if (leitura.length() != 25) {
        resultado = LeituraZerada;
        ciclo.vERRO = ErrosEstacao::ERROR_0019 + QStringLiteral(": ") + leitura;
    }
    if (resultado != LeituraZerada) {
        // Copy counts from 1, so this is characters 10 to 19: nine characters stand before the
        // serial and six after it. It is the key of the pre-label.
        const QString serial = Copy(resultado, 10, 10);
        if (serial.isEmpty() || serial == QStringLiteral("0000000000"))
            ciclo.vERRO = ErrosEstacao::ERROR_0001;
        if (ciclo.Sound()) {
            Q_Aux->Close();
            Q_Aux->SQL().Assign(
                {QStringLiteral("select pe.id_pre_etiqueta, pe.id_linha_producao, pe.amostra,"),
                 QStringLiteral("       pe.data_coleta_amostra"),
                 QStringLiteral("  from vorma_pcp.pre_Etiqueta pe"),
                 QStringLiteral(" where pe.id_pre_etiqueta = :id_pre_etiqueta")});
            // A serial that is no number names no pre-label.
            Q_Aux->ParamByName(QStringLiteral("id_pre_etiqueta")).AsFloat(StrToFloatDef(serial, 0));
            Q_Aux->Open();
            if (Q_Aux->IsEmpty())
                ciclo.vERRO = ErrosEstacao::ERROR_0004;
            else
                ciclo.vLinhaProducao = Q_Aux->FieldByName(QStringLiteral("id_linha_producao")).AsInteger();
            Q_Aux->Close();
        }
        if (ciclo.Sound()) {
            // The pre-label decides the line. This replaces the row opened during set-up, and
            // later reads of Q_LinhaProducao see the pre-label's line.
            Q_LinhaProducao->Close();
            Q_LinhaProducao->ParamByName(QStringLiteral("id_linha_producao")).AsFloat(ciclo.vLinhaProducao);
            Q_LinhaProducao->Open();
            if (Q_LinhaProducao->IsEmpty()) {
                ciclo.vERRO = ErrosEstacao::ERROR_0014;
            } else {
                // The weighing window of this line in milliseconds, read for each box because the
                // line can change from box to box. ColetarPeso uses it right after; 0 would leave
                // the scale no time.
                vLimite = Q_LinhaProducao->FieldByName(QStringLiteral("timeout_pesagem")).AsInteger();
                ciclo.vImprimiEtiquetaErro =
                    Q_LinhaProducao->FieldByName(QStringLiteral("imprime_etiqueta_erro")).AsInteger();
            }
        }
        if (ciclo.Sound()) {
            // The weight comes back in kg and is appended in grams: "12.5" becomes "12500g".
            // Without a weight the reading keeps its 25 characters with no suffix, and the error
            // tells the turn that it is missing.
            const QString peso = ColetarPeso();
            if (!peso.isEmpty())
                resultado += FloatToStr(StrToFloat(peso) * 1000) + QStringLiteral("g");
            else
                ciclo.vERRO = ErrosEstacao::ERROR_0002;
        }
    }
    // Runs for error turns as well, so that bytes which arrived during this box are not taken for
    // the next one.
    LimparBuffersPortas();
    return resultado;
}

QString TThreadLeitura::ColetarPeso()
{
    using Relogio = std::chrono::steady_clock;
    const bool rede = parametroPeriferico.balancaComunicacao == Rede;
    // A weight belongs to its box: only what the scale sends from now on counts. The serial
    // cell's text and the network pieces waiting came before (a scale that stopped sending left
    // its last frame there), and so did the scale object's last weight.
    quint64 visto = vRetornoComPortBalanca.Version();
    if (rede)
        vRetornossClientBalanca.Clear();
    // Opens a new weighing in the scale object; PesoLidoNaPesagem below is asked about this
    // weighing.
    objBalanca.NovaPesagem();
    // Must be set before the first frame is read, since LeituraGenerica returns an empty text
    // while it is false.
    pesagemAtiva = true;
    Sincronizar();
    // The end is fixed once and frames do not extend it. With vLimite at 1500, weights read at 300
    // ms and 1400 ms give the later one. The steady clock keeps the window's length even when the
    // system time is changed.
    const Relogio::time_point fim = Relogio::now() + std::chrono::milliseconds(vLimite);
    // The window always runs to its end; a stop request does not cut it short.
    const auto semParada = [] { return false; };
    // The frames the next text completes; nothing once the window has closed.
    const auto proximosQuadros = [&]() -> std::optional<QStringList> {
        if (rede) {
            // Every piece of the network scale, in order, through the frame reassembly, and
            // every frame it completes.
            const auto pedaco = vRetornossClientBalanca.Take(semParada, fim);
            if (!pedaco)
                return std::nullopt;
            objBalanca.SetUltimaLeituraBalanca(Now());
            QStringList quadros;
            // The first call hands over the piece, and the following ones pass an empty text to
            // fetch further frames already complete. A piece holding two and a half frames gives
            // two, and the rest waits for the next piece. When none is complete the list is empty,
            // which is not the same as no list: the window goes on.
            for (QString quadro = objBalanca.geraStringLeitura(*pedaco); !quadro.isEmpty();
                 quadro = objBalanca.geraStringLeitura(QString()))
                quadros << quadro;
            return quadros;
        }
        QString recebido;
        // The version in visto is both the one to wait past and the one handed back, so the same
        // write is not returned twice.
        if (!vRetornoComPortBalanca.WaitForWrite(visto, fim, semParada, recebido, visto))
            return std::nullopt;
        return QStringList{Trim(recebido)};
    };
    QString peso;
    // Tests whether there is a list at all, not whether it holds frames; only the closed window
    // ends the loop.
    while (const auto quadros = proximosQuadros()) {
        for (const QString& quadro : *quadros) {
            const QString lido = quadro.isEmpty() ? QString() : LeituraGenerica(quadro);
            // A frame the scale object rejects yields its last accepted weight: it counts only
            // when a frame of this window gave that weight.
            if (!lido.isEmpty() && objBalanca.PesoLidoNaPesagem())
                peso = lido;
        }
    }
    // Lowered once the window is over; the next ColetarPeso raises it again.
    pesagemAtiva = false;
    return peso;
}

QString TThreadLeitura::LeituraGenerica(const QString& vString)
{
    if (!pesagemAtiva)
        return {};
    try {
        // Set to 0 first, so that a frame that throws does not leave the weight of an earlier one
        // behind.
        ciclo.Peso_Gravar = 0;
        // This pause is spent for each frame and comes out of the weighing window: at 200 ms, five
        // frames use up a whole second of it.
        if (parametroPeriferico.TempoEspera > 0)
            QThread::msleep(static_cast<unsigned long>(parametroPeriferico.TempoEspera));
        objBalanca.processarString(QVariant(vString));
        ciclo.Peso_Gravar = objBalanca.Peso();
        return FloatToStr(ciclo.Peso_Gravar);
    } catch (const std::exception& e) {
        // The error is shown but not passed on: the frame counts as having no weight, and the
        // window goes on with the next one.
        MessageRequest erro;
        erro.kind = MessageRequest::Kind::Error;
        erro.text = QStringLiteral("Erro na Rotina de Pesagem Genérica. Erro:") + QString::fromUtf8(e.what());
        PresentMessage(erro);
        return {};
    }
}

void TThreadLeitura::LimparBuffersPortas()
{
    // The ports are handled on the UI thread, so the worker has the clearing done there. The
    // network scale's pieces are not touched here; ColetarPeso drops them when it starts.
    Synchronize([this] {
        auto* leitor = qobject_cast<LinkLeitorSerial*>(linkEsteira.get());
        for (TComPort* porta : {leitor ? leitor->Porta() : nullptr, ComPortBalanca}) {
            // The entry is null when the link is no serial reader or the scale is not serial, and
            // a port that is not connected at the moment is passed over.
            if (porta && porta->Connected())
                porta->ClearBuffer(true, true);
        }
    });
}

QString TThreadLeitura::LerAplipack()
{
    const QString valor = AguardarMensagemEsteira();
    if (valor.isEmpty())
        return {};
    // "NO LEIDO" is an error turn even while stopping; anything else is dropped then.
    if (Terminated() && !valor.contains(ProtocoloEsteira::NaoLido))
        return {};
    // The reading is built with the cycle's data and the shared queries Q_Aux and Q_LinhaProducao,
    // so do not count on a row opened in either of them before this call.
    return MensagemAplipack::MontarLeitura(valor, ciclo, *Q_Aux, *Q_LinhaProducao);
}

void TThreadLeitura::Advertir(const QString& texto, const QString& titulo)
{
    MessageRequest aviso;
    aviso.kind = MessageRequest::Kind::Warning;
    aviso.caption = titulo;
    aviso.text = texto;
    PresentMessage(aviso);
}

void TThreadLeitura::Advertir(const DeviceWarnings& avisos)
{
    // One message for each warning, in the order the routine added them; an empty list shows
    // nothing.
    for (const DeviceWarning& aviso : avisos)
        Advertir(aviso.text, aviso.caption);
}
