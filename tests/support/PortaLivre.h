#pragma once

#include <QHostAddress>
#include <QTcpServer>

// A loopback port with nobody listening.
inline quint16 portaLivre()
{
    QTcpServer livre;
    livre.listen(QHostAddress::LocalHost, 0);
    return livre.serverPort();
}
