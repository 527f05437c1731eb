/*
 * Runs a send-and-reply exchange on socket signals: iniciar() sends the first text and each
 * complete reply makes ler() send the next. The count of replies kept is also the index of the
 * next text, so a text must add exactly one entry.
 */
#include "harness/ClienteEsteira.h"

#include "runtime/Windows1252.h"

#include <QTimer>

ClienteEsteira::ClienteEsteira(quint16 porta, QStringList textos, QString respostaEsperada)
    : porta(porta), textos(std::move(textos)), esperada(ParaWindows1252(respostaEsperada))
{
    connect(&socket, &QTcpSocket::readyRead, this, &ClienteEsteira::ler);
    connect(&socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError erro) {
        if (erro == QAbstractSocket::ConnectionRefusedError)
            QTimer::singleShot(100, this, &ClienteEsteira::conectar);
    });
    connect(&socket, &QTcpSocket::disconnected, this, [this] {
        if (!terminou()) {
            falhou = true;
            recebidas.append(DeWindows1252(recebido) + QStringLiteral("(connection closed)"));
        }
    });
}

void ClienteEsteira::conectar()
{
    socket.abort();
    socket.connectToHost(QHostAddress::LocalHost, porta);
}

void ClienteEsteira::iniciar()
{
    enviarProximo();
}

void ClienteEsteira::enviarProximo()
{
    if (terminou() || parado)
        return;
    enviado.start();
    socket.write(ParaWindows1252(textos.at(recebidas.size())));
    socket.flush();
}

void ClienteEsteira::ler()
{
    recebido += socket.readAll();
    if (falhou) {
        // The rest of a wrong reply extends its entry instead of adding another.
        recebidas.last() = DeWindows1252(recebido);
        return;
    }
    // TCP may split a reply: with OK expected, O waits for more and E fails at once.
    if (recebido == esperada) {
        tempos.push_back(double(enviado.nsecsElapsed()) / 1e6);
        // Marks that nothing is under way, which terminou() needs after parar().
        enviado.invalidate();
        recebidas.append(DeWindows1252(recebido));
        recebido.clear();
        enviarProximo();
    } else if (!esperada.startsWith(recebido)) {
        falhou = true;
        recebidas.append(DeWindows1252(recebido));
    }
}
