#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

// Where a printer port's bytes go: opened, written, closed, each step reporting success.
class TSaidaImpressora
{
public:
    virtual ~TSaidaImpressora() = default;
    virtual bool Abrir() = 0;
    virtual bool Escrever(const QByteArray& dados) = 0;
    virtual bool Fechar() = 0;
    // What failed, for the log.
    QString erro;
};

// The output of a port other than "GENERIC": the current printer's page for the canvas ports,
// a TCP connection for "tcp://host:port", a CUPS queue for "cups://QUEUE", else a file or
// device. Null when the port cannot be bound (a "tcp://" without host or port).
std::unique_ptr<TSaidaImpressora> CriarSaidaImpressora(const QString& porta, bool canvas);

// Plain text lines on a page of the current printer, written when closed.
std::unique_ptr<TSaidaImpressora> CriarSaidaCanvas();
