#pragma once

#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>

// A loopback port with nobody listening, for a server a test starts later (often in another
// process). It lies below the kernel's ephemeral range: a port the kernel handed out itself would
// be free to go again to any listen(0) or outgoing connection until that server binds it, and a
// client retrying a connection to it could even connect to itself.
inline quint16 portaLivre()
{
    int inicioEfemeras = 32768;
    QFile faixa(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (faixa.open(QIODevice::ReadOnly)) {
        const int lido = faixa.readAll().simplified().split(' ').value(0).toInt();
        if (lido > 2048)
            inicioEfemeras = lido;
    }
    const int primeira = inicioEfemeras > 20000 ? 10000 : 1024;
    const int quantas = inicioEfemeras - primeira;
    const int partida = QRandomGenerator::global()->bounded(quantas);
    for (int i = 0; i < quantas; ++i) {
        const auto porta = quint16(primeira + (partida + i) % quantas);
        QTcpServer sonda;
        if (sonda.listen(QHostAddress::Any, porta))
            return porta;
    }
    QTcpServer livre;
    livre.listen(QHostAddress::LocalHost, 0);
    return livre.serverPort();
}
