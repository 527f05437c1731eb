/*
 * Runs a TCP server that takes texts from conveyor clients and sends replies over the same
 * sockets. The constructor works out the permitted addresses once, Abrir starts listening, and
 * aceitarConexoes admits or refuses each waiting peer before its reads are connected. A
 * disconnected client deletes itself, which turns its QPointer in the list to null, so code
 * walking the list must test each entry.
 */
#include "station/U_ProducaoAutomatizada_Conveyor.h"

#include "runtime/Windows1252.h"
#include "station/ReceiveCell.h"

#include <QHostInfo>
#include <QLoggingCategory>
#include <QTcpServer>
#include <QTcpSocket>
#include <stdexcept>

// The Aplipack client declares this same category, so both connections log under one name.
Q_LOGGING_CATEGORY(lcConveyor, "station.conveyor")

ServidorTorfresma::ServidorTorfresma(ReceiveCell& recebido, const QString& allowedHost, QObject* parent)
    : QObject(parent), recebido(recebido), servidor(new QTcpServer(this))
{
    const QString host = allowedHost.trimmed();
    if (!host.isEmpty()) {
        // Set before the lookup, so a host that doesn't resolve leaves an empty list that refuses
        // everybody instead of accepting everybody.
        restringir = true;
        QHostAddress literal;
        if (literal.setAddress(host))
            permitidos.append(literal);
        else
            permitidos = QHostInfo::fromName(host).addresses();
        if (permitidos.isEmpty())
            qCWarning(lcConveyor) << "allowed conveyor host" << host
                                  << "does not resolve; every peer is refused";
    }
    connect(servidor, &QTcpServer::newConnection, this, &ServidorTorfresma::aceitarConexoes);
}

ServidorTorfresma::~ServidorTorfresma()
{
    Fechar();
}

void ServidorTorfresma::Abrir(quint16 porta)
{
    // Makes a repeated call possible, at the price of dropping the clients already connected.
    Fechar();
    if (!servidor->listen(QHostAddress::Any, porta))
        throw std::runtime_error(servidor->errorString().toStdString());
    qCInfo(lcConveyor) << "conveyor server listening on port" << servidor->serverPort();
}

void ServidorTorfresma::Fechar()
{
    if (servidor->isListening())
        servidor->close();
    for (const QPointer<QTcpSocket>& cliente : std::as_const(clientes)) {
        if (cliente) {
            cliente->abort();
            cliente->deleteLater();
        }
    }
    clientes.clear();
}

bool ServidorTorfresma::Ativo() const
{
    return servidor->isListening();
}

quint16 ServidorTorfresma::Porta() const
{
    return servidor->serverPort();
}

bool ServidorTorfresma::EnviarAoPrimeiroCliente(const QString& texto)
{
    for (const QPointer<QTcpSocket>& cliente : std::as_const(clientes)) {
        // Deletion is deferred, so a non-null pointer may still belong to a closed socket.
        if (cliente && cliente->state() == QAbstractSocket::ConnectedState) {
            cliente->write(ParaWindows1252(texto));
            cliente->flush();
            return true;
        }
    }
    qCWarning(lcConveyor) << "no conveyor client connected for the reply" << texto;
    return false;
}

bool ServidorTorfresma::pontaPermitida(const QHostAddress& ponta) const
{
    if (!restringir)
        return true;
    for (const QHostAddress& permitido : permitidos) {
        // The tolerant comparison lets an IPv4 peer reported in IPv6-mapped form match its plain
        // IPv4 address.
        if (permitido.isEqual(ponta, QHostAddress::TolerantConversion))
            return true;
    }
    return false;
}

void ServidorTorfresma::aceitarConexoes()
{
    // One signal may stand for several waiting connections, so the queue is emptied until it
    // returns null.
    while (QTcpSocket* socket = servidor->nextPendingConnection()) {
        if (!pontaPermitida(socket->peerAddress())) {
            qCWarning(lcConveyor) << "refused conveyor connection from" << socket->peerAddress().toString();
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Removes entries of clients deleted since the last connection, which keeps the list from
        // growing.
        clientes.removeAll(nullptr);
        clientes.append(socket);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { lerCliente(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Errors after the connection raise nothing; a lost client drops out of the list.
        connect(socket, &QTcpSocket::errorOccurred, this, [](QAbstractSocket::SocketError) {});
    }
}

void ServidorTorfresma::lerCliente(QTcpSocket* socket)
{
    const QString texto = DeWindows1252(socket->readAll());
    if (texto.isEmpty())
        return;
    recebido.SetValue(texto);
    emit textoRecebido(texto);
}
