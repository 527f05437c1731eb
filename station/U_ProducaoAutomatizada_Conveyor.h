#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QTcpServer;
class QTcpSocket;
class ReceiveCell;

// The server a Torfresma conveyor connects to (ssServerAutomatizacao). Lives on the UI thread:
// what a client sends lands whole in the receive cell; replies go to the first connected client
// as Windows-1252 bytes without a terminator. With an allowed host set, other peers are refused.
class ServidorTorfresma : public QObject
{
    Q_OBJECT

public:
    // allowedHost: the line's host_automatizacao; empty accepts any peer.
    ServidorTorfresma(ReceiveCell& recebido, const QString& allowedHost, QObject* parent = nullptr);
    ~ServidorTorfresma() override;

    // Listens on every interface; throws std::runtime_error with the socket's error text.
    void Abrir(quint16 porta);
    void Fechar();
    bool Ativo() const;
    quint16 Porta() const;

    // False when no client is connected.
    bool EnviarAoPrimeiroCliente(const QString& texto);

signals:
    void textoRecebido(const QString& texto);

private:
    void aceitarConexoes();
    void lerCliente(QTcpSocket* socket);
    bool pontaPermitida(const QHostAddress& ponta) const;

    ReceiveCell& recebido;
    QList<QHostAddress> permitidos;
    bool restringir = false;
    QTcpServer* servidor;
    QList<QPointer<QTcpSocket>> clientes;
};
