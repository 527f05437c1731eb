#include "station/SocketMessageReader.h"

#include "runtime/Windows1252.h"

#include <QAbstractSocket>
#include <QTimer>

SocketMessageReader::SocketMessageReader(QAbstractSocket& socket, MessageRule rule, int quietMs,
                                         QObject* parent)
    : QObject(parent), socket(socket), framer(rule), quiet(new QTimer(this))
{
    quiet->setSingleShot(true);
    quiet->setInterval(quietMs);
    connect(quiet, &QTimer::timeout, this, &SocketMessageReader::flush);
    connect(&socket, &QIODevice::readyRead, this, &SocketMessageReader::read);
    connect(&socket, &QAbstractSocket::disconnected, this, &SocketMessageReader::flush);
    // Bytes that came before the reader (a peer held until its host was looked up) are read once
    // the caller has connected to the messages.
    if (socket.bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &SocketMessageReader::read, Qt::QueuedConnection);
}

void SocketMessageReader::read()
{
    const QStringList messages = framer.Append(DeWindows1252(socket.readAll()));
    // Each read that leaves text pending restarts the full wait, so slow pieces are still joined.
    if (framer.Pending())
        quiet->start();
    else
        quiet->stop();
    for (const QString& text : messages)
        emit message(text);
}

void SocketMessageReader::flush()
{
    quiet->stop();
    const QString text = framer.Flush();
    if (!text.isEmpty())
        emit message(text);
}
