#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTcpSocket>
#include <vector>

// A Torfresma conveyor on loopback. It connects (again every 100 ms while the station does not
// listen yet), then, once started, sends its box texts one at a time, each after the reply to the
// one before, as a conveyor waits for the station. A reply other than the expected one, or the
// station closing the connection, ends the run; the reply is kept as received.
class ClienteEsteira : public QObject
{
public:
    ClienteEsteira(quint16 porta, QStringList textos, QString respostaEsperada);

    void conectar();
    bool conectado() const { return socket.state() == QAbstractSocket::ConnectedState; }
    void iniciar();
    // Sends no further text: the run ends with the reply to the one under way.
    void parar() { parado = true; }
    // Every text answered as expected, or stopped and the last text answered, or a different reply.
    bool terminou() const
    {
        return falhou || recebidas.size() == textos.size() || (parado && !enviado.isValid());
    }
    // A reply other than the expected one, or the station closed the connection.
    bool falhouAlguma() const { return falhou; }
    // One per text sent, in order; the last may be a different reply, as far as it arrived.
    const QStringList& respostas() const { return recebidas; }
    // Milliseconds from sending each text to its expected reply, in order.
    const std::vector<double>& temposMs() const { return tempos; }

private:
    void enviarProximo();
    void ler();

    quint16 porta;
    QStringList textos;
    QByteArray esperada;
    QByteArray recebido;
    QStringList recebidas;
    bool falhou = false;
    bool parado = false;
    QElapsedTimer enviado; // valid while a text waits for its reply
    std::vector<double> tempos;
    QTcpSocket socket;
};
