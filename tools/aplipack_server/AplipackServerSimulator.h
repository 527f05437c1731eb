#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QTcpServer;
class QTcpSocket;

// The Aplipack label applicator's server on loopback TCP: the station connects as a client and
// receives one text per box, sent on command as Windows-1252 bytes ended by CR LF. It runs on the
// thread that creates it (the caller's event loop), and can be stopped and started again on the
// same port to make the station reconnect.
class AplipackServerSimulator : public QObject
{
    Q_OBJECT

public:
    explicit AplipackServerSimulator(QObject* parent = nullptr);
    ~AplipackServerSimulator() override;

    // Port 0 takes any free port; a restart without a port reuses the last one. False (see
    // errorString) when the port cannot be bound.
    bool start(quint16 port = 0, const QHostAddress& address = QHostAddress::LocalHost);
    bool restart() { return start(listeningPort, listeningAddress); }
    // Stops listening and drops every connected station.
    void stop();
    bool isListening() const;
    quint16 port() const { return listeningPort; }
    QString errorString() const { return error; }

    int clientCount() const;
    // Sends one message to every connected station; returns how many got it.
    int send(const QString& message);
    // Sends the bytes as they are (a piece of a message, several messages) to every connected station.
    int sendBytes(const QByteArray& bytes);

signals:
    void clientConnected();

private:
    void acceptClients();

    QTcpServer* server;
    QList<QPointer<QTcpSocket>> clients;
    QHostAddress listeningAddress = QHostAddress(QHostAddress::LocalHost);
    quint16 listeningPort = 0;
    QString error;
};
