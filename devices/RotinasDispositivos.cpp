/*
 * Maps port names to device paths and implements the serial port, the packet splitter and the
 * client socket that the station's routines use. A serial port holds a separate locked descriptor
 * while open, and its received bytes pass by signal to the splitter, which cuts them into packets.
 * Port and socket follow the same scheme: one flag says the connection is wanted, another that it
 * was lost, and a single-shot timer retries until it is back or Close is called. Signals and
 * timers drive this, so the objects need a running event loop.
 */
#include "devices/RotinasDispositivos.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSettings>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcSocket, "devices.socket")
Q_DECLARE_LOGGING_CATEGORY(lcSerial)

namespace {

// Guards mapaAtual; the functions below hand out and take in whole copies, so no reference to the
// shared map is used outside the lock.
QMutex mapaMutex;
TMapaPortasSerial& mapaAtual()
{
    static TMapaPortasSerial mapa;
    return mapa;
}

const int taxasPadrao[] = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                           19200, 38400, 56000, 57600, 115200, 128000, 256000};

// Opens the device for our lock: read/write, no controlling terminal, never created.
int abrirDispositivo(const QString& caminho)
{
    // O_NONBLOCK keeps the open from waiting for a carrier signal. O_CLOEXEC keeps started
    // programs from inheriting the descriptor, which would hold the lock after this process closed
    // it.
    return ::open(QFile::encodeName(caminho).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

// The lock is an exclusive flock on the device itself: it is keyed by the device whatever name
// reached it, holds across processes, and is not bypassed by root as the kernel's exclusive flag is.
bool travar(int descritor)
{
    // LOCK_NB fails at once instead of waiting. An flock belongs to the open file description, so
    // a second open in this same process is refused too.
    return ::flock(descritor, LOCK_EX | LOCK_NB) == 0;
}

// "COMn" in any case; the number is the first capture.
QRegularExpressionMatch numeroPortaCom(const QString& nome)
{
    // The anchors demand digits and nothing else after "COM": "com12" matches with capture 12,
    // while "COM" and "COM1A" do not.
    static const QRegularExpression com(QStringLiteral("^COM(\\d+)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    return com.match(nome);
}

QString textoStopBits(TComPort::TStopBits valor)
{
    switch (valor) {
    case TComPort::sbOne5StopBits:
        return QStringLiteral("1.5");
    case TComPort::sbTwoStopBits:
        return QStringLiteral("2");
    default:
        return QStringLiteral("1");
    }
}

// Why the stop bits cannot be set with those data bits, or empty. POSIX sets 1.5 stop bits as two
// with 5 data bits, which a UART then sends as 1.5; so neither 1.5 with more data bits nor two with
// 5 can be had.
QString paradaImpossivel(TComPort::TStopBits parada, int dados)
{
    if (parada == TComPort::sbOne5StopBits && dados != 5)
        return QStringLiteral("1.5 stop bits need 5 data bits, not %1").arg(dados);
    if (parada == TComPort::sbTwoStopBits && dados == 5)
        return QStringLiteral("2 stop bits with 5 data bits are sent as 1.5");
    return {};
}

// A peer that vanished without closing is noticed within about five seconds: first probe after 2 s
// of quiet, then every second, three unanswered probes end the connection.
void ativarKeepAlive(QAbstractSocket& socket)
{
    socket.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    // Without a live socket the descriptor is -1 and there is nothing to set.
    const qintptr descritor = socket.socketDescriptor();
    if (descritor < 0)
        return;
    // 2 s of quiet plus three probes one second apart make the five seconds.
    const int ocioso = 2, intervalo = 1, sondas = 3;
    ::setsockopt(static_cast<int>(descritor), IPPROTO_TCP, TCP_KEEPIDLE, &ocioso, sizeof ocioso);
    ::setsockopt(static_cast<int>(descritor), IPPROTO_TCP, TCP_KEEPINTVL, &intervalo, sizeof intervalo);
    ::setsockopt(static_cast<int>(descritor), IPPROTO_TCP, TCP_KEEPCNT, &sondas, sizeof sondas);
}

// Indexed by the enum value and searched back to it when loading, so the order must stay that of
// TParityBits; the next table depends on TFlowControl in the same way.
const char* const textosParidade[] = {"None", "Odd", "Even", "Mark", "Space"};
const char* const textosFluxo[] = {"Hardware", "Software", "None", "Custom"};

} // namespace

TMapaPortasSerial MapaPortasSerial()
{
    QMutexLocker trava(&mapaMutex);
    return mapaAtual();
}

void SetMapaPortasSerial(const TMapaPortasSerial& mapa)
{
    QMutexLocker trava(&mapaMutex);
    mapaAtual() = mapa;
}

TMapaPortasSerial CarregarMapaPortasSerial(const QString& arquivoIni)
{
    TMapaPortasSerial mapa;
    QSettings ini(arquivoIni, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("SerialPorts"));
    // A missing key keeps the default that the structure brings along.
    mapa.modelo = ini.value(QStringLiteral("Pattern"), mapa.modelo).toString();
    mapa.deslocamento = ini.value(QStringLiteral("Offset"), mapa.deslocamento).toInt();
    // Every other key is a port name with its device path. Keys are stored in upper case because
    // CaminhoDispositivoSerial looks them up that way.
    for (const QString& chave : ini.childKeys())
        if (chave.compare(QStringLiteral("Pattern"), Qt::CaseInsensitive) != 0 &&
            chave.compare(QStringLiteral("Offset"), Qt::CaseInsensitive) != 0)
            mapa.nomes.insert(chave.toUpper(), ini.value(chave).toString());
    return mapa;
}

bool NomePortaCom(const QString& nome)
{
    return numeroPortaCom(nome.trimmed()).hasMatch();
}

QString CaminhoDispositivoSerial(const QString& nome)
{
    const QString limpo = nome.trimmed();
    QString caminho;
    // The first rule that fits wins: an absolute path, an explicit name from the map, the COM
    // pattern, then the device folder. With a pattern of "/dev/ttyS%1" and an offset of -1, COM3
    // becomes /dev/ttyS2.
    if (limpo.startsWith(u'/')) {
        caminho = limpo;
    } else {
        const TMapaPortasSerial mapa = MapaPortasSerial();
        const auto encontrado = numeroPortaCom(limpo);
        if (mapa.nomes.contains(limpo.toUpper()))
            caminho = mapa.nomes.value(limpo.toUpper());
        else if (encontrado.hasMatch())
            caminho = mapa.modelo.arg(encontrado.captured(1).toInt() + mapa.deslocamento);
        else
            caminho = mapa.pasta + u'/' + limpo;
    }
    // Links are resolved to the real device. A path that does not exist has no canonical form and
    // is kept as written, so error messages can still show it.
    const QString canonico = QFileInfo(caminho).canonicalFilePath();
    return canonico.isEmpty() ? caminho : canonico;
}

bool DispositivoSerialLivre(const QString& nome)
{
    if (nome.trimmed().isEmpty())
        return false;
    const int descritor = abrirDispositivo(CaminhoDispositivoSerial(nome));
    if (descritor < 0)
        return false;
    // Closing the descriptor releases the lock again, so the answer holds only for this moment and
    // a later open can still fail.
    const bool livre = travar(descritor);
    ::close(descritor);
    return livre;
}

TComPort::TComPort(QObject* parent) : QObject(parent)
{
    // Single shot, because reabrir starts the timer again only after an attempt has failed.
    reabertura.setSingleShot(true);
    reabertura.setInterval(RetryIntervalMs);
    connect(&reabertura, &QTimer::timeout, this, &TComPort::reabrir);
    connect(&porta, &QSerialPort::readyRead, this, &TComPort::lerDisponivel);
    connect(&porta, &QSerialPort::errorOccurred, this, &TComPort::erro);
}

TComPort::~TComPort()
{
    Close();
}

bool TComPort::Connected() const
{
    return porta.isOpen();
}

void TComPort::Open()
{
    // An open port is left alone, so a changed Port or rate takes effect only after Close and
    // Open.
    if (Connected())
        return;
    // If this throws, the flags below stay as they were: a first open that fails is not retried,
    // while a port already waiting to come back goes on waiting.
    abrir();
    manterAberta = true;
    caida = false;
    reabertura.stop();
}

void TComPort::abrir()
{
    const QString caminho = CaminhoDispositivoSerial(Port);
    // Checked before the device is touched, so an impossible combination fails without taking the
    // lock.
    if (const QString motivo = paradaImpossivel(StopBits, DataBits); !motivo.isEmpty())
        throw EComPort(QStringLiteral("Unable to open com port %1 (%2): %3").arg(Port, caminho, motivo));
    const int descritor = abrirDispositivo(caminho);
    // Either the device cannot be opened or somebody else holds its lock. In the second case the
    // descriptor exists and must be closed here.
    if (descritor < 0 || !travar(descritor)) {
        if (descritor >= 0)
            ::close(descritor);
        throw EComPort(QStringLiteral("Unable to open com port %1 (%2)").arg(Port, caminho));
    }
    porta.setPortName(caminho);
    aplicarConfiguracao();
    // QSerialPort opens the device a second time; our locked descriptor stays beside it and is
    // given back if this open fails.
    if (!porta.open(QIODevice::ReadWrite)) {
        const QString erro = porta.errorString();
        ::close(descritor);
        throw EComPort(QStringLiteral("Unable to open com port %1 (%2): %3").arg(Port, caminho, erro));
    }
    // Held until fechar, since closing this descriptor is what ends the lock.
    bloqueio = descritor;
}

void TComPort::Close()
{
    // With this flag cleared, a loss notice still queued or a late timeout finds nothing to do.
    manterAberta = false;
    caida = false;
    reabertura.stop();
    fechar();
}

void TComPort::fechar()
{
    // The port closes before the lock goes, so nobody can obtain the lock while this object still
    // uses the device.
    if (porta.isOpen())
        porta.close();
    if (bloqueio >= 0) {
        ::close(bloqueio);
        bloqueio = -1;
    }
}

void TComPort::erro(QSerialPort::SerialPortError codigo)
{
    // A device that went away fails every read (a hung-up line reads as end of file) and is not
    // read again: it is closed, out of the error's own notification, and opened again later.
    if ((codigo != QSerialPort::ResourceError && codigo != QSerialPort::ReadError) || !porta.isOpen() ||
        perdaPendente)
        return;
    // One lost device can raise several errors in a row; the flag lets only the first queue a
    // notice.
    perdaPendente = true;
    const QString motivo =
        codigo == QSerialPort::ResourceError ? porta.errorString() : QStringLiteral("the line hung up");
    // Passing this as context makes Qt drop the queued call if the object is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, motivo] {
            perdaPendente = false;
            perdido(motivo);
        },
        Qt::QueuedConnection);
}

void TComPort::perdido(const QString& motivo)
{
    // The port may have been closed between the error and this queued call.
    if (!manterAberta || caida || !porta.isOpen())
        return;
    caida = true;
    fechar();
    qCWarning(lcSerial).noquote() << nomeNoRegistro() << "lost:" << motivo;
    // Listeners drop their partial text, so the beginning of a packet from before the loss is not
    // joined to bytes that come after it.
    emit entradaDescartada();
    emit lost(motivo);
    reabertura.start();
}

QString TComPort::nomeNoRegistro() const
{
    const QString porta = QStringLiteral("serial port ") + Port;
    return objectName().isEmpty() ? porta : objectName() + u' ' + porta;
}

void TComPort::reabrir()
{
    // A handler of lost may have called Close before the timer was started; the timeout then ends
    // here.
    if (!manterAberta || !caida)
        return;
    try {
        // The name is resolved again on each attempt, so a link that now leads to another device
        // node is followed.
        abrir();
    } catch (const EComPort&) {
        // not back yet
        reabertura.start();
        return;
    }
    caida = false;
    qCInfo(lcSerial).noquote() << nomeNoRegistro() << "is back";
    emit restored();
}

void TComPort::aplicarConfiguracao()
{
    porta.setBaudRate(BaudRate);
    // The enum values of QSerialPort are the bit counts themselves, so 5 to 8 can be cast
    // directly.
    porta.setDataBits(static_cast<QSerialPort::DataBits>(DataBits));
    // 1.5 is set as two (see paradaImpossivel): Qt's OneAndHalfStop sets one stop bit on Unix.
    porta.setStopBits(StopBits == sbOneStopBit ? QSerialPort::OneStop : QSerialPort::TwoStop);
    // In the same order as textosParidade, because both are indexed by Parity.
    static const QSerialPort::Parity paridades[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                    QSerialPort::EvenParity, QSerialPort::MarkParity,
                                                    QSerialPort::SpaceParity};
    porta.setParity(paridades[Parity]);
    // Custom flow control has no counterpart here and is set as none.
    porta.setFlowControl(FlowControl == fcHardware   ? QSerialPort::HardwareControl
                         : FlowControl == fcSoftware ? QSerialPort::SoftwareControl
                                                     : QSerialPort::NoFlowControl);
}

void TComPort::ClearBuffer(bool entrada, bool saida)
{
    if (!porta.isOpen())
        return;
    // The discard is announced even when no bytes were waiting, so that a splitter also forgets
    // its unfinished packet.
    if (entrada) {
        porta.clear(QSerialPort::Input);
        porta.readAll();
        emit entradaDescartada();
    }
    if (saida)
        porta.clear(QSerialPort::Output);
}

QByteArray TComPort::ReadStr(int maximo, int esperaMs)
{
    if (!porta.isOpen())
        throw EComPort(QStringLiteral("Com port %1 is not open").arg(Port));
    // the text is for this caller, not for the received-text signal
    leituraDireta = true;
    // Waits only when nothing is buffered. A timeout yields an empty array, and bytes beyond
    // maximo stay for the next read.
    if (porta.bytesAvailable() == 0)
        porta.waitForReadyRead(esperaMs);
    leituraDireta = false;
    return porta.read(maximo);
}

void TComPort::WriteStr(const QByteArray& dados)
{
    if (!porta.isOpen())
        throw EComPort(QStringLiteral("Com port %1 is not open").arg(Port));
    porta.write(dados);
    // Blocks the caller for up to one second while the bytes go out.
    porta.waitForBytesWritten(1000);
}

void TComPort::lerDisponivel()
{
    if (leituraDireta)
        return;
    const QByteArray dados = porta.readAll();
    if (!dados.isEmpty())
        emit dadosRecebidos(dados);
}

void TComPort::StoreSettings(const QString& arquivoIni) const
{
    QSettings ini(arquivoIni, QSettings::IniFormat);
    // The object's name is the section, so several ports can share one file as long as their names
    // differ.
    ini.beginGroup(objectName());
    ini.setValue(QStringLiteral("Port"), Port);
    const bool padrao =
        std::find(std::begin(taxasPadrao), std::end(taxasPadrao), BaudRate) != std::end(taxasPadrao);
    // 9600 is written as "9600" and an old CustomBaudRate is removed; 250000 is not in the list
    // and is written as "Custom" with the number in CustomBaudRate.
    ini.setValue(QStringLiteral("BaudRate"), padrao ? QString::number(BaudRate) : QStringLiteral("Custom"));
    if (padrao)
        ini.remove(QStringLiteral("CustomBaudRate"));
    else
        ini.setValue(QStringLiteral("CustomBaudRate"), BaudRate);
    ini.setValue(QStringLiteral("StopBits"), textoStopBits(StopBits));
    ini.setValue(QStringLiteral("DataBits"), QString::number(DataBits));
    ini.setValue(QStringLiteral("Parity"), QLatin1String(textosParidade[Parity]));
    ini.setValue(QStringLiteral("FlowControl"), QLatin1String(textosFluxo[FlowControl]));
    ini.endGroup();
    ini.sync();
}

void TComPort::LoadSettings(const QString& arquivoIni)
{
    QSettings ini(arquivoIni, QSettings::IniFormat);
    ini.beginGroup(objectName());
    Port = ini.value(QStringLiteral("Port"), Port).toString();
    // "Custom" takes the number from the other key; text that is neither that nor a number leaves
    // BaudRate alone.
    const QString taxa = ini.value(QStringLiteral("BaudRate")).toString();
    if (taxa == QStringLiteral("Custom"))
        BaudRate = ini.value(QStringLiteral("CustomBaudRate"), BaudRate).toInt();
    else if (bool ok = false; taxa.toInt(&ok), ok)
        BaudRate = taxa.toInt();
    const QString parada = ini.value(QStringLiteral("StopBits")).toString();
    if (parada == QStringLiteral("1"))
        StopBits = sbOneStopBit;
    else if (parada == QStringLiteral("1.5"))
        StopBits = sbOne5StopBits;
    else if (parada == QStringLiteral("2"))
        StopBits = sbTwoStopBits;
    // A missing or unreadable entry gives 0, which falls outside the range and keeps the present
    // value.
    const int dados = ini.value(QStringLiteral("DataBits")).toInt();
    if (dados >= 5 && dados <= 8)
        DataBits = dados;
    const QString paridade = ini.value(QStringLiteral("Parity")).toString();
    // The position in the table is the enum value. Unknown text, or other letter case, matches
    // nothing and changes nothing.
    for (int i = 0; i < static_cast<int>(std::size(textosParidade)); ++i)
        if (paridade == QLatin1String(textosParidade[i]))
            Parity = static_cast<TParityBits>(i);
    const QString fluxo = ini.value(QStringLiteral("FlowControl")).toString();
    for (int i = 0; i < static_cast<int>(std::size(textosFluxo)); ++i)
        if (fluxo == QLatin1String(textosFluxo[i]))
            FlowControl = static_cast<TFlowControl>(i);
}

TComDataPacket::TComDataPacket(QObject* parent) : QObject(parent) {}

void TComDataPacket::SetComPort(TComPort* porta)
{
    // The old connections go first; binding the same port twice would otherwise deliver each chunk
    // twice.
    disconnect(ligacao);
    disconnect(ligacaoDescarte);
    buffer.clear();
    comPort = porta;
    if (porta) {
        ligacao = connect(porta, &TComPort::dadosRecebidos, this, &TComDataPacket::Receber);
        ligacaoDescarte = connect(porta, &TComPort::entradaDescartada, this, [this] { buffer.clear(); });
    }
}

void TComDataPacket::Receber(const QByteArray& dados)
{
    // Chunks need not match packets, so bytes collect here. With start "<" and stop ">", "x<12>y"
    // loses the "x", emits "12", and the next pass drops the "y".
    buffer += dados;
    for (;;) {
        if (!StartString.isEmpty()) {
            const int inicio = buffer.indexOf(StartString);
            if (inicio < 0) {
                // keep a tail that may be the beginning of the start string
                buffer = buffer.right(StartString.size() - 1);
                return;
            }
            buffer.remove(0, inicio);
        }
        const int deslocamento = StartString.size();
        // Without a stop string, everything buffered after the start string is sent as one packet.
        if (StopString.isEmpty()) {
            if (buffer.size() > deslocamento) {
                emit Packet(buffer.mid(deslocamento));
                buffer.clear();
            }
            return;
        }
        // The search begins behind the start string, so identical start and stop strings, such as
        // a quotation mark, are not confused.
        const int fim = buffer.indexOf(StopString, deslocamento);
        if (fim < 0) {
            // The oldest text goes: the end of what is buffered may still be a whole packet (a bar
            // code after noise).
            if (buffer.size() > MaxBufferSize) {
                // What remains is at most MaxBufferSize, so continuing with a start string
                // realigns on the next start and cannot trim again without new bytes.
                buffer.remove(0, buffer.size() - MaxBufferSize);
                if (!StartString.isEmpty())
                    continue;
            }
            return;
        }
        if (!StartString.isEmpty()) {
            // Looks for the last start string that ends before the stop. In "<1<23>" the stop is
            // at 5 and the last start at 2, so the broken "<1" is dropped and "23" is emitted. The
            // comparison below leaves out the start at 0, which would repeat the loop endlessly.
            const int reinicio = buffer.lastIndexOf(StartString, fim - StartString.size());
            if (reinicio >= deslocamento) {
                buffer.remove(0, reinicio);
                continue;
            }
        }
        const QByteArray pacote = buffer.mid(deslocamento, fim - deslocamento);
        // Removed before the signal, so a handler that clears the buffer does not disturb the
        // packet already copied.
        buffer.remove(0, fim + StopString.size());
        emit Packet(pacote);
    }
}

TClientSocket::TClientSocket(QObject* parent) : QObject(parent)
{
    retry.setSingleShot(true);
    retry.setInterval(RetryIntervalMs);
    connectTimeout.setSingleShot(true);
    connectTimeout.setInterval(ConnectTimeoutMs);
    silence.setSingleShot(true);
    connect(&retry, &QTimer::timeout, this, &TClientSocket::attempt);
    connect(&connectTimeout, &QTimer::timeout, this, [this] {
        if (tcp.state() == QAbstractSocket::ConnectedState)
            return;
        // abort returns the socket to the unconnected state, which attempt requires before it
        // dials again.
        tcp.abort();
        scheduleRetry();
    });
    connect(&silence, &QTimer::timeout, this, [this] {
        // Called before abort: it marks the connection as down, so the disconnected signal from
        // abort is ignored and the loss is reported once, with this reason.
        connectionLost(QStringLiteral("nothing received for %1 ms").arg(silence.interval()));
        tcp.abort();
    });
    connect(&tcp, &QTcpSocket::connected, this, &TClientSocket::onConnected);
    connect(&tcp, &QIODevice::readyRead, this, [this] {
        // Each arrival restarts the countdown; an interval of 0 means there is no limit.
        if (silence.interval() > 0)
            silence.start();
    });
    connect(&tcp, &QTcpSocket::disconnected, this, [this] { connectionLost(tcp.errorString()); });
    // Errors raise nothing; a refused or timed-out attempt is only retried.
    connect(&tcp, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        // An error on a live connection is left to the disconnected signal, which reports the loss
        // and arranges the retry.
        if (tcp.state() != QAbstractSocket::ConnectedState)
            scheduleRetry();
    });
}

bool TClientSocket::Active() const
{
    return tcp.state() == QAbstractSocket::ConnectedState;
}

void TClientSocket::Open()
{
    // Both checks come before keepUp is set, so an unusable address throws and starts no retries.
    if (Host.trimmed().isEmpty())
        throw ESocketError(QStringLiteral("Host not found"));
    if (Port < 1 || Port > 65535)
        throw ESocketError(QStringLiteral("Invalid port %1").arg(Port));
    keepUp = true;
    down = false;
    attempt();
}

void TClientSocket::Close()
{
    // Cleared before abort, whose disconnected signal would otherwise be reported as a loss and
    // bring the socket back.
    keepUp = false;
    down = false;
    retry.stop();
    connectTimeout.stop();
    silence.stop();
    tcp.abort();
}

void TClientSocket::SetSilenceLimit(int msecs)
{
    // Negative values become 0, which switches the limit off.
    silence.setInterval(std::max(msecs, 0));
    if (msecs <= 0)
        silence.stop();
}

void TClientSocket::attempt()
{
    // Does nothing when already connecting or connected, so a late retry cannot disturb a running
    // attempt.
    if (!keepUp || tcp.state() != QAbstractSocket::UnconnectedState)
        return;
    connectTimeout.start();
    tcp.connectToHost(Host, static_cast<quint16>(Port));
}

void TClientSocket::scheduleRetry()
{
    connectTimeout.stop();
    // A retry already waiting is not restarted, so a series of errors cannot push it further away.
    if (keepUp && !retry.isActive())
        retry.start();
}

void TClientSocket::onConnected()
{
    connectTimeout.stop();
    ativarKeepAlive(tcp);
    if (silence.interval() > 0)
        silence.start();
    // Only a connection that had been lost announces restored, and it does so before established;
    // a first connection emits established alone.
    if (down) {
        down = false;
        qCInfo(lcSocket) << "connection to" << Host << Port << "is back";
        emit restored();
    }
    emit established();
}

void TClientSocket::connectionLost(const QString& reason)
{
    silence.stop();
    // A deliberate close and a loss already reported both end here.
    if (!keepUp || down)
        return;
    down = true;
    qCWarning(lcSocket) << "connection to" << Host << Port << "lost:" << reason;
    emit lost(reason);
    // Comes after the signal: if its handler called Close, keepUp is false and no retry starts.
    scheduleRetry();
}
