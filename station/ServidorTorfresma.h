#pragma once

#include "station/LinkEsteira.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QHostInfo;
class QTcpServer;
class QTcpSocket;

// The server a Torfresma conveyor connects to (ssServerAutomatizacao). Lives on the UI thread:
// each message a client sends (the text up to the weight's "g", see MessageFramer) is queued;
// replies go to the connection of their message as Windows-1252 bytes without a terminator. With an
// allowed host set, other peers are refused; a host name is resolved in the background, and
// every peer is refused until its addresses are known.
class ServidorTorfresma final : public LinkEsteira
{
    Q_OBJECT

public:
    // allowedHost: the line's host_automatizacao; empty accepts any peer. quietMs: how long an
    // incomplete text may wait for more bytes before it is taken as it stands.
    ServidorTorfresma(const QString& allowedHost, int quietMs, QObject* parent = nullptr);
    ~ServidorTorfresma() override;

    // Listens on every interface; throws std::runtime_error with the socket's error text.
    void Abrir(quint16 porta);
    void Fechar() override;
    bool Ativo() const override;
    quint16 Porta() const;

    // The reply to a text of the connection numbered origem (ReceiveQueue's origin), on that
    // connection only; false when it has closed. Origin 0: the first connected client.
    bool Responder(quint64 origem, const QString& texto) override;

signals:
    // A connection refused by the allowed-host check, with the peer's address.
    void pontaRecusada(const QString& endereco);

private:
    void aceitarConexoes();
    void atender(QTcpSocket* socket);
    void hostResolvido(const QHostInfo& info);
    bool pontaPermitida(const QHostAddress& ponta) const;

    QString hostPermitido;
    QList<QHostAddress> permitidos;
    bool restringir = false;
    bool resolvendo = false;                         // the allowed host's look-up is under way
    QList<QPointer<QTcpSocket>> aguardandoResolucao; // peers that came meanwhile
    int quietMs;
    QTcpServer* servidor;
    QList<QPointer<QTcpSocket>> clientes;
    quint64 ultimaOrigem = 0; // numbers the connections for the queue
};
