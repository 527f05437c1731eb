#pragma once

#include "station/ReceiveQueue.h"

#include <QObject>
#include <QString>

// A line's link as the reading thread sees it: it lives on the UI thread, queues each framed
// message with the connection it came from on a queue of its own (the texts of a link that is
// gone go with it), answers a message on that connection, and tells each loss and each return
// once. One implementation per transport: ServidorTorfresma (the conveyor connects to the
// station), ClienteAplipack (the station connects to the applicator), LinkPLC (the PLC, polled on
// a thread of its own), LinkLeitorSerial (the serial bar-code reader; its scale is weighed by the
// reading thread inside each box's window).
class LinkEsteira : public QObject
{
    Q_OBJECT

public:
    explicit LinkEsteira(QObject* parent) : QObject(parent) {}

    // The queue the reading thread takes the link's messages from.
    ReceiveQueue& Recebido() { return recebido; }
    const ReceiveQueue& Recebido() const { return recebido; }

    // Closes the link; it does not wait for a thread of the link's own (AguardarFim does).
    virtual void Fechar() = 0;
    // Waits until a link closed by Fechar has made its last call; any thread but the UI thread.
    virtual void AguardarFim() {}
    virtual bool Ativo() const = 0;
    // The reply to a message of the connection numbered origem; false when the link takes no
    // replies or that connection has closed.
    virtual bool Responder(quint64 origem, const QString& texto);

signals:
    void textoRecebido(const QString& texto);
    // A loss (once until the link is back) and the link's return.
    void perdida(const QString& motivo);
    void restabelecida();

protected:
    ReceiveQueue recebido;
};
