/*
 * Runs the TCP server a conveyor connects to and turns what each accepted connection sends into
 * numbered entries of the receive queue. aceitarConexoes passes new sockets to atender, or holds
 * them while the allowed host is looked up until hostResolvido hands them on. atender checks the
 * peer, numbers the connection and attaches a SocketMessageReader whose messages are pushed with
 * that number. Responder finds the socket again by the number. The sockets delete themselves on
 * disconnect, so the lists hold them through QPointer.
 */
#include "station/ServidorTorfresma.h"

#include "runtime/Windows1252.h"
#include "station/ReceiveQueue.h"
#include "station/SocketMessageReader.h"

#include <QHostInfo>
#include <QLoggingCategory>
#include <QTcpServer>
#include <QTcpSocket>
#include <stdexcept>
#include <utility>

Q_LOGGING_CATEGORY(lcConveyor, "station.conveyor")

namespace {

// The connection's number, on its socket.
constexpr char PropriedadeOrigem[] = "origemEsteira";

// An IPv4 peer of the dual-stack server as it is usually written (127.0.0.1, not ::ffff:127.0.0.1).
QString textoEndereco(const QHostAddress& endereco)
{
    bool ipv4 = false;
    const quint32 valor = endereco.toIPv4Address(&ipv4);
    return ipv4 ? QHostAddress(valor).toString() : endereco.toString();
}

} // namespace

ServidorTorfresma::ServidorTorfresma(const QString& allowedHost, int quietMs, QObject* parent)
    : LinkEsteira(parent), hostPermitido(allowedHost.trimmed()), quietMs(quietMs),
      servidor(new QTcpServer(this))
{
    if (!hostPermitido.isEmpty()) {
        // Set for a literal address and for a name alike, so that an empty permitidos, as after a
        // failed look-up, refuses peers instead of admitting them.
        restringir = true;
        QHostAddress literal;
        if (literal.setAddress(hostPermitido))
            permitidos.append(literal);
        else {
            resolvendo = true;
            QHostInfo::lookupHost(hostPermitido, this, &ServidorTorfresma::hostResolvido);
        }
    }
    connect(servidor, &QTcpServer::newConnection, this, &ServidorTorfresma::aceitarConexoes);
}

void ServidorTorfresma::hostResolvido(const QHostInfo& info)
{
    resolvendo = false;
    permitidos = info.addresses();
    if (permitidos.isEmpty())
        qCWarning(lcConveyor) << "allowed conveyor host" << hostPermitido
                              << "does not resolve; every peer is refused";
    // A conveyor that connected before the answer is judged now, not refused for the wait.
    const QList<QPointer<QTcpSocket>> aguardando = std::exchange(aguardandoResolucao, {});
    for (const QPointer<QTcpSocket>& socket : aguardando)
        if (socket)
            atender(socket);
}

// Closes while the members still exist: aborting a socket runs its disconnect handlers, which use
// recebido. Left to QObject's deletion of children, the sockets would go only after this class's
// members.
ServidorTorfresma::~ServidorTorfresma()
{
    Fechar();
}

void ServidorTorfresma::Abrir(quint16 porta)
{
    // listen fails on a server that is already listening, so a repeated call starts afresh and
    // drops the present clients.
    Fechar();
    if (!servidor->listen(QHostAddress::Any, porta)) {
        QString motivo;
        switch (servidor->serverError()) {
        case QAbstractSocket::AddressInUseError:
            motivo = QStringLiteral("a porta já está em uso por outro programa");
            break;
        case QAbstractSocket::SocketAccessError:
            motivo = QStringLiteral("sem permissão para usar a porta");
            break;
        default:
            motivo = servidor->errorString();
        }
        throw std::runtime_error(
            QStringLiteral("Não foi possível abrir a porta %1 da esteira automatizada: %2.")
                .arg(porta)
                .arg(motivo)
                .toStdString());
    }
    // With porta 0 the system picks the port, so the log takes the number from the server.
    qCInfo(lcConveyor) << "conveyor server listening on port" << servidor->serverPort();
}

void ServidorTorfresma::Fechar()
{
    if (servidor->isListening())
        servidor->close();
    for (const QPointer<QTcpSocket>& cliente : std::as_const(clientes)) {
        if (cliente) {
            // abort drops unsent data and signals the disconnect at once, so the connection's
            // waiting texts leave the queue here too.
            cliente->abort();
            cliente->deleteLater();
        }
    }
    clientes.clear();
    for (const QPointer<QTcpSocket>& cliente : std::exchange(aguardandoResolucao, {})) {
        if (cliente) {
            cliente->abort();
            cliente->deleteLater();
        }
    }
}

bool ServidorTorfresma::Ativo() const
{
    return servidor->isListening();
}

quint16 ServidorTorfresma::Porta() const
{
    return servidor->serverPort();
}

bool ServidorTorfresma::Responder(quint64 origem, const QString& texto)
{
    for (const QPointer<QTcpSocket>& cliente : std::as_const(clientes)) {
        // Connection numbers start at 1, so 0 belongs to none and can stand for the first client
        // still connected.
        if (cliente && cliente->state() == QAbstractSocket::ConnectedState &&
            (origem == 0 || cliente->property(PropriedadeOrigem).toULongLong() == origem)) {
            // write only buffers and flush passes on what the system accepts now: true means
            // handed to the socket, not received by the conveyor.
            cliente->write(ParaWindows1252(texto));
            cliente->flush();
            return true;
        }
    }
    if (origem == 0)
        qCWarning(lcConveyor) << "no conveyor client connected for the reply" << texto;
    else
        qCWarning(lcConveyor) << "the connection of the message has closed; no reply" << texto;
    return false;
}

bool ServidorTorfresma::pontaPermitida(const QHostAddress& ponta) const
{
    if (!restringir)
        return true;
    for (const QHostAddress& permitido : permitidos) {
        if (permitido.isEqual(ponta, QHostAddress::TolerantConversion))
            return true;
    }
    return false;
}

void ServidorTorfresma::aceitarConexoes()
{
    // One newConnection signal may stand for several pending sockets, so the loop runs until none
    // is left.
    while (QTcpSocket* socket = servidor->nextPendingConnection()) {
        if (resolvendo)
            aguardandoResolucao.append(socket);
        else
            atender(socket);
    }
}

void ServidorTorfresma::atender(QTcpSocket* socket)
{
    if (!pontaPermitida(socket->peerAddress())) {
        const QString endereco = textoEndereco(socket->peerAddress());
        qCWarning(lcConveyor) << "refused conveyor connection from" << endereco << "(allowed host"
                              << hostPermitido << ")";
        socket->abort();
        socket->deleteLater();
        emit pontaRecusada(endereco);
        return;
    }
    if (socket->state() != QAbstractSocket::ConnectedState) { // gone while its host was looked up
        socket->deleteLater();
        return;
    }
    clientes.removeAll(nullptr);
    clientes.append(socket);
    // Numbers are not reused, so a late reply to a closed connection cannot reach the one that
    // followed it.
    const quint64 origem = ++ultimaOrigem;
    socket->setProperty(PropriedadeOrigem, QVariant::fromValue(origem));
    // Its complete texts still waiting are not taken: the conveyor will not hear their replies. The
    // text the connection's end cuts short comes after this and has its turn, as a garbled text.
    connect(socket, &QTcpSocket::disconnected, this, [this, origem] {
        if (const qsizetype descartadas = recebido.DropFrom(origem))
            qCWarning(lcConveyor) << "dropped" << descartadas
                                  << "conveyor messages of a connection that closed; none is produced";
    });
    // Must come after the DropFrom connection above: Qt calls slots in the order they were
    // connected, so the reader's flush pushes the cut-off rest after the drop. The other way
    // round, that rest would be dropped as well.
    auto* leitor = new SocketMessageReader(*socket, MessageRule::Torfresma, quietMs, socket);
    connect(leitor, &SocketMessageReader::message, this, [this, origem](const QString& texto) {
        recebido.Push(texto, origem);
        emit textoRecebido(texto);
    });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // Errors after the connection raise nothing; a lost client drops out of the list.
    connect(socket, &QTcpSocket::errorOccurred, this, [](QAbstractSocket::SocketError) {});
}
