#pragma once

#include "station/MessageFramer.h"

#include <QObject>
#include <QString>

class QAbstractSocket;
class QTimer;

// Reads what a socket receives (Windows-1252 text) and hands it over as messages by the rule.
// A text left incomplete is handed over as it stands after quietMs without bytes, or when the
// connection ends, so that a garbled text still gets its turn.
class SocketMessageReader : public QObject
{
    Q_OBJECT

public:
    SocketMessageReader(QAbstractSocket& socket, MessageRule rule, int quietMs, QObject* parent = nullptr);

signals:
    void message(const QString& text);

private:
    void read();
    void flush();

    QAbstractSocket& socket;
    MessageFramer framer;
    QTimer* quiet;
};
