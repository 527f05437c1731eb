/*
 * Opens, closes, probes and searches the serial ports and sockets of scales and readers. Opening
 * closes the device first, takes the settings from the parameter record or from the cached INI
 * file, checks that the serial port is free and only then opens it. Failures come back as false or
 * as an empty text, with operator messages appended to the caller's list and some reasons written
 * to the log. The scale search probes one name after another on the same port object and stores a
 * newly found name in the database.
 */
#include "devices/Rotinas.h"

#include "database/TQuery.h"
#include "runtime/PastaPrivada.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTcpServer>
#include <QThread>
#include <algorithm>
#include <iterator>

Q_LOGGING_CATEGORY(lcSerial, "devices.serial")

namespace {

const QString arquivoCache = QStringLiteral("PORT.INI");

// The scale list reaches from 110 to 256000, the reader list only from 2400 to 38400, so a rate
// valid for one can be ignored for the other.
const int taxasBalanca[] = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                            19200, 38400, 56000, 57600, 115200, 128000, 256000};
const int taxasLeitor[] = {2400, 4800, 9600, 14400, 19200, 38400};

template <std::size_t N> bool aceita(const int (&lista)[N], int valor)
{
    return std::find(std::begin(lista), std::end(lista), valor) != std::end(lista);
}

void advertir(DeviceWarnings& avisos, const QString& texto)
{
    avisos.push_back({QStringLiteral(".:: Advertência ::."), texto});
}

QString entreAspas(const QString& texto)
{
    return QStringLiteral("\"") + texto + QStringLiteral("\"");
}

void avisarPortaInexistente(DeviceWarnings& avisos, const QString& porta)
{
    advertir(avisos, QStringLiteral("Porta de Comunicação parametrizada ") + entreAspas(porta) +
                         QStringLiteral(" não existe ou está indisponível."));
}

// The opening routines answer false without a message; the reason goes to the log.
void naoAberta(const char* dispositivo, const EComPort& erro)
{
    qCWarning(lcSerial).noquote() << dispositivo << "port not opened:" << erro.Message();
}

void avisarDispositivoDesconhecido(DeviceWarnings& avisos)
{
    advertir(avisos, QStringLiteral("Dispositivo desconhecido.\rEntre em contato com o suporte técnico!"));
}

// Rates outside the device's list leave the port's rate; data bits outside 5 to 8 leave its value.
void configurarPorta(TComPort& porta, bool leitor, int bitsSegundos, int bitsDados, double bitsParada,
                     TParidadePeriferico paridade, TControleFluxo controleFluxo)
{
    // A rate of 115200 is taken for a scale; for a reader it is not in the list and the port keeps
    // its earlier BaudRate.
    if (leitor ? aceita(taxasLeitor, bitsSegundos) : aceita(taxasBalanca, bitsSegundos))
        porta.BaudRate = bitsSegundos;
    if (bitsDados >= 5 && bitsDados <= 8)
        porta.DataBits = bitsDados;
    // Exact comparison works because 1 and 1.5 have exact binary forms. Any other value, 0
    // included, selects two stop bits.
    porta.StopBits = bitsParada == 1     ? TComPort::sbOneStopBit
                     : bitsParada == 1.5 ? TComPort::sbOne5StopBits
                                         : TComPort::sbTwoStopBits;
    // There is no default branch: a value outside the five cases leaves the port's parity as it
    // was.
    switch (paridade) {
    case ppNenhum:
        porta.Parity = TComPort::prNone;
        break;
    case ppPar:
        porta.Parity = TComPort::prEven;
        break;
    case ppImpar:
        porta.Parity = TComPort::prOdd;
        break;
    case ppMarca:
        porta.Parity = TComPort::prMark;
        break;
    case ppEspaco:
        porta.Parity = TComPort::prSpace;
        break;
    }
    porta.FlowControl = controleFluxo == cfHardware   ? TComPort::fcHardware
                        : controleFluxo == cfSoftware ? TComPort::fcSoftware
                                                      : TComPort::fcNone;
}

bool abrirPortaSerialBalanca(TComPort& porta, const TParametrizacaoPeriferico& parametros,
                             const QString& pasta, DeviceWarnings& avisos)
{
    // Without a parameter record and without a cache folder the port keeps the settings it already
    // has.
    if (parametros.Parametrizado) {
        porta.Port = parametros.PortaComunicacao;
        configurarPorta(porta, false, parametros.BitsSegundos, parametros.BitsDados, parametros.BitsParada,
                        parametros.Paridade, parametros.ControleFluxo);
    } else if (!pasta.isEmpty()) {
        porta.LoadSettings(pasta + arquivoCache);
    }
    // An empty port name ends the attempt without a warning to the operator.
    if (parametros.PortaComunicacao.isEmpty())
        return false;
    try {
        // This check opens and locks the device for a moment and lets it go again, so it tells a
        // missing or busy port apart from a failure of the real open below.
        if (!PortaExiste(parametros.PortaComunicacao)) {
            avisarPortaInexistente(avisos, parametros.PortaComunicacao);
            return false;
        }
        porta.Open();
        // Bytes that arrived before this opening must not be read as a fresh weight.
        porta.ClearBuffer(true, true);
        return true;
    } catch (const EComPort& erro) {
        naoAberta("scale", erro);
        return false;
    } catch (...) {
        return false;
    }
}

void abrirBalancaRede(TClientSocket& socket, const TParametrizacaoPeriferico& parametros,
                      DeviceWarnings& avisos)
{
    try {
        socket.Close();
        // Blocks the calling thread for a quarter of a second between dropping the old connection
        // and asking for a new one.
        QThread::msleep(250);
        socket.Host = parametros.balancaIP;
        socket.Port = parametros.balancaIpPorta;
        // Open throws for a blank host or a port outside 1 to 65535, and that becomes the warning.
        // A refused connection raises nothing here; the socket keeps retrying it by itself.
        socket.Open();
    } catch (const std::exception& erro) {
        advertir(avisos, QStringLiteral("Não foi possível abrir a porta de comunicação \"") +
                             parametros.balancaIP + QStringLiteral(":") +
                             QString::number(parametros.balancaIpPorta) + QStringLiteral("\r") +
                             QString::fromUtf8(erro.what()));
    }
}

// Waits, letting the user interface turn.
void aguardarProcessando(int milissegundos)
{
    // The events are handled once, after the sleep; during the sleep itself the interface stands
    // still.
    QThread::msleep(milissegundos);
    QCoreApplication::processEvents();
}

} // namespace

QString RetornaPastaTemporaria()
{
    const QString temporaria = QDir::tempPath();
    if (!temporaria.isEmpty()) {
        // With "/tmp" as the temporary folder this asks for "/tmp/DELVANTA". The slash added on
        // return is needed because callers append the file name directly.
        const QString pasta = PastaPrivada(QDir(temporaria).absolutePath() + QStringLiteral("/DELVANTA"));
        if (!pasta.isEmpty())
            return pasta + u'/';
    }
    const QString reserva = PastaPrivada(QStringLiteral("/tmp/VORMA"));
    return reserva.isEmpty() ? QString() : reserva + u'/';
}

bool AbrirPortaBalanca(QObject* Dispositivo, TParametrizacaoPeriferico Parametros, DeviceWarnings& avisos)
{
    const QString pasta = RetornaPastaTemporaria();
    // Closing comes first because the port's own lock would otherwise make PortaExiste report it
    // as taken.
    FecharPorta(Dispositivo);
    if (auto* porta = qobject_cast<TComPort*>(Dispositivo))
        return abrirPortaSerialBalanca(*porta, Parametros, pasta, avisos);
    if (auto* socket = qobject_cast<TClientSocket*>(Dispositivo)) {
        abrirBalancaRede(*socket, Parametros, avisos);
        return false;
    }
    avisarDispositivoDesconhecido(avisos);
    return false;
}

bool AbrirPortaLeitor(QObject* Porta, TComDataPacket* Pacote, TParametrizacaoPeriferico Parametros,
                      DeviceWarnings& avisos)
{
    const QString pasta = RetornaPastaTemporaria();
    FecharPorta(Porta);
    auto* porta = qobject_cast<TComPort*>(Porta);
    if (!porta) {
        avisarDispositivoDesconhecido(avisos);
        return false;
    }
    // LoadSettings may change the port's name, so the name to check is taken from the port
    // afterwards. Parametros is a copy, and the caller's record stays as it was.
    if (!Parametros.Parametrizado) {
        if (!pasta.isEmpty())
            porta->LoadSettings(pasta + arquivoCache);
        Parametros.PortaComunicacaoLeitor = porta->Port;
    }
    // Checked before the parameters are applied, so a missing device leaves the port object's own
    // settings untouched.
    if (!PortaExiste(Parametros.PortaComunicacaoLeitor)) {
        avisarPortaInexistente(avisos, Parametros.PortaComunicacaoLeitor);
        return false;
    }
    if (Parametros.Parametrizado) {
        porta->Port = Parametros.PortaComunicacaoLeitor;
        configurarPorta(*porta, true, Parametros.BitsSegundosLeitor, Parametros.BitsDadosLeitor,
                        Parametros.BitsParadaLeitor, Parametros.ParidadeLeitor,
                        Parametros.ControleFluxoLeitor);
    }
    try {
        if (Pacote) {
            // The splitter is bound before the port opens, so the first bytes already find it
            // listening with the right start and stop strings.
            Pacote->SetComPort(porta);
            Pacote->StartString = Parametros.StringInicioLeitor.toLatin1();
            Pacote->StopString = Parametros.StringFimLeitor.toLatin1();
        }
        porta->Open();
        // Clearing the input also emits entradaDescartada, which empties the splitter's buffer.
        porta->ClearBuffer(true, true);
        return true;
    } catch (const EComPort& erro) {
        naoAberta("reader", erro);
        return false;
    } catch (...) {
        return false;
    }
}

void FecharPorta(QObject* Dispositivo)
{
    if (auto* porta = qobject_cast<TComPort*>(Dispositivo)) {
        if (!porta->Connected()) {
            // A device lost while open is tried again until closed.
            porta->Close();
            return;
        }
        // Saved while the port is still open. SalvarConfiguracaoPorta swallows every exception, so
        // a failed save cannot prevent the close.
        SalvarConfiguracaoPorta(porta, QString(), arquivoCache);
        porta->ClearBuffer(true, true);
        porta->Close();
    } else if (auto* socket = qobject_cast<TClientSocket*>(Dispositivo)) {
        // Also a connection being made or waiting to be tried again, so that nothing connects
        // after the close.
        socket->Close();
    } else if (auto* servidor = qobject_cast<QTcpServer*>(Dispositivo)) {
        if (servidor->isListening())
            servidor->close();
    }
}

void SalvarConfiguracaoPorta(QObject* Porta, const QString& Pasta, const QString& Arquivo)
{
    try {
        // A given folder is used exactly as passed, so it must end with a slash; trimming serves
        // only the blank test.
        const QString pasta = Pasta.trimmed().isEmpty() ? RetornaPastaTemporaria() : Pasta;
        if (pasta.isEmpty())
            return;
        // Sockets and other objects have no settings to store and are passed over.
        if (auto* porta = qobject_cast<TComPort*>(Porta))
            porta->StoreSettings(pasta + Arquivo);
    } catch (...) {
    }
}

bool PortaExiste(const QString& Nome)
{
    return DispositivoSerialLivre(Nome);
}

bool AguardarConexao(TClientSocket* Socket, DeviceWarnings& avisos)
{
    // The connection advances only when events are processed, so the wait is split: 300 ms,
    // events, another 300 ms, events.
    aguardarProcessando(300);
    aguardarProcessando(300);
    if (Socket->Active())
        return true;
    avisarPortaInexistente(avisos, Socket->Host + QStringLiteral(":") + QString::number(Socket->Port));
    return false;
}

void TestarPortaBalanca(TComPort* Porta, const QString& Nome, QString& Lido)
{
    Lido.clear();
    try {
        // Open does nothing on a port that is already open, so without this Close the previous
        // device would be read under the new name.
        Porta->Close();
        Porta->Port = Nome;
        Porta->Open();
        // 31 reads of up to 4 ms each give the limit of 124 ms. The first non-empty chunk ends the
        // loop, even if it is only part of a message.
        for (int tentativa = 0; tentativa < 31; ++tentativa) {
            const QByteArray recebido = Porta->ReadStr(1024, 4);
            if (!recebido.isEmpty()) {
                Lido = QString::fromLatin1(recebido);
                break;
            }
        }
    } catch (const EComPort&) {
        // A name that cannot be opened counts as silent, so a search simply moves on to the next
        // one.
        Lido.clear();
    }
}

QStringList PortasProcuraBalanca(const QString& pastaDispositivos)
{
    QStringList nomes;
    // These names are not checked for existence; one that leads to no device fails in the Open of
    // the test and costs no waiting time.
    for (int numero = 1; numero <= 20; ++numero)
        nomes.append(QStringLiteral("COM") + QString::number(numero));
    // USB adapters, how scales are mostly attached now
    const QDir pasta(pastaDispositivos);
    for (const QString& prefixo : {QStringLiteral("ttyUSB"), QStringLiteral("ttyACM")}) {
        const QRegularExpression nome(QStringLiteral("^%1(\\d+)$").arg(prefixo));
        QList<std::pair<int, QString>> encontrados;
        // Device nodes are neither regular files nor folders, so QDir lists them only with the
        // System filter.
        for (const QString& entrada : pasta.entryList({prefixo + u'*'}, QDir::System | QDir::Files)) {
            const auto numero = nome.match(entrada);
            // Keeps only names made of the prefix and digits: "ttyUSB0" passes, "ttyUSB_x" does
            // not.
            if (numero.hasMatch() && QFileInfo::exists(pasta.filePath(entrada)))
                encontrados.append({numero.captured(1).toInt(), entrada});
        }
        // Pairs sort by number first, so ttyUSB2 comes before ttyUSB10, which a plain text sort
        // would reverse.
        std::sort(encontrados.begin(), encontrados.end());
        for (const auto& encontrado : encontrados)
            nomes.append(encontrado.second);
    }
    return nomes;
}

void LocalizarPortaBalanca(const TParametrizacaoPeriferico& Parametros, TComPort* Porta,
                           DeviceWarnings& avisos)
{
    if (Parametros.detectar_porta_serial != 1)
        return;
    QString encontrada;
    QString lido;
    // The current name is tried while encontrada is still empty. If the scale answers here,
    // encontrada stays empty and nothing is stored below.
    TestarPortaBalanca(Porta, Porta->Port, lido);
    const QStringList candidatas = PortasProcuraBalanca(MapaPortasSerial().pasta);
    // The loop ends at the first name that answers, so encontrada and the open port both stand on
    // that name.
    for (auto nome = candidatas.cbegin(); lido.isEmpty() && nome != candidatas.cend(); ++nome) {
        encontrada = *nome;
        TestarPortaBalanca(Porta, encontrada, lido);
    }
    if (lido.isEmpty()) {
        avisos.push_back({QStringLiteral("Aviso"),
                          QStringLiteral("Atenção! Balança não localizada! Verifique se a Balança está "
                                         "ligada e conectada na Estação de Trabalho!!")});
        return;
    }
    // The database is written only when the search moved to a name other than the one in the
    // parameters.
    if (!encontrada.isEmpty() && encontrada != Parametros.PortaComunicacao)
        GravarPortaSerialBalanca(Parametros, encontrada);
}

void GravarPortaSerialBalanca(const TParametrizacaoPeriferico& Parametros, const QString& NomePorta)
{
    if (NomePorta.trimmed().isEmpty())
        return;
    TQuery query(QStringLiteral("data_base"));
    // The four pieces form one PL/SQL block; the call opened in the second piece is closed in the
    // third.
    query.SQL().Add(QStringLiteral(" begin  "));
    query.SQL().Add(QStringLiteral(
        "   vorma_pcp.pkg_parametro_balanca_item.setar_porta_serial_balanca(:p_id_parametro_balanca_item, "));
    query.SQL().Add(QStringLiteral("   :p_porta); "));
    query.SQL().Add(QStringLiteral(" end; "));
    query.ParamByName(QStringLiteral("p_id_parametro_balanca_item"))
        .AsFloat(Parametros.id_parametro_balanca_item.toDouble());
    query.ParamByName(QStringLiteral("p_porta")).AsString(NomePorta);
    query.ExecSQL();
}
