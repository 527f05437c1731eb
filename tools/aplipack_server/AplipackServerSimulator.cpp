/*
 * Accepts stations on a TCP port and writes each message to all those connected. Accepted sockets
 * are held as guarded pointers, because a socket deletes itself after it disconnects; sending and
 * counting therefore skip null entries and sockets not in the connected state. Accepting and
 * disconnecting need a running event loop.
 */
#include "tools/aplipack_server/AplipackServerSimulator.h"

#include "runtime/Windows1252.h"

#include <QTcpServer>
#include <QTcpSocket>

AplipackServerSimulator::AplipackServerSimulator(QObject* parent)
    : QObject(parent), server(new QTcpServer(this))
{
    connect(server, &QTcpServer::newConnection, this, &AplipackServerSimulator::acceptClients);
}

AplipackServerSimulator::~AplipackServerSimulator()
{
    stop();
}

bool AplipackServerSimulator::start(quint16 port, const QHostAddress& address)
{
    // Listening on a server that already listens fails, so a restart must close it first.
    stop();
    if (!server->listen(address, port)) {
        error = server->errorString();
        return false;
    }
    error.clear();
    listeningAddress = address;
    // For port 0 this stores the port actually bound, which restart() then asks for again. A
    // failed start leaves the previous address and port in place.
    listeningPort = server->serverPort();
    return true;
}

void AplipackServerSimulator::stop()
{
    if (server->isListening())
        server->close();
    for (const QPointer<QTcpSocket>& client : std::as_const(clients)) {
        if (client) {
            // abort() emits disconnected at once, but deletion is deferred to the event loop, so
            // the list does not change during the loop.
            client->abort();
            client->deleteLater();
        }
    }
    clients.clear();
}

bool AplipackServerSimulator::isListening() const
{
    return server->isListening();
}

int AplipackServerSimulator::clientCount() const
{
    int count = 0;
    for (const QPointer<QTcpSocket>& client : clients) {
        if (client && client->state() == QAbstractSocket::ConnectedState)
            ++count;
    }
    return count;
}

int AplipackServerSimulator::send(const QString& message)
{
    return sendBytes(ParaWindows1252(message) + "\r\n");
}

int AplipackServerSimulator::sendBytes(const QByteArray& bytes)
{
    int sent = 0;
    for (const QPointer<QTcpSocket>& client : std::as_const(clients)) {
        if (client && client->state() == QAbstractSocket::ConnectedState) {
            client->write(bytes);
            client->flush();
            ++sent;
        }
    }
    return sent;
}

void AplipackServerSimulator::acceptClients()
{
    while (QTcpSocket* client = server->nextPendingConnection()) {
        // Sockets deleted since the last connection have left null pointers here.
        clients.removeAll(nullptr);
        clients.append(client);
        // The station sends nothing back; whatever arrives is discarded.
        connect(client, &QTcpSocket::readyRead, client, [client] { client->readAll(); });
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        emit clientConnected();
    }
}
