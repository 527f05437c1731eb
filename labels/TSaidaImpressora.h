#pragma once

#include "labels/MapaPortas.h"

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

// The output of a resolved port: the current printer's page for the canvas ports, a TCP
// connection, a CUPS queue, a device or a file. Null for "GENERIC" and for an invalid port.
std::unique_ptr<TSaidaImpressora> CriarSaidaImpressora(const TPortaImpressora& porta);

// Plain text lines, taken in UTF-8, on a page of the current printer, written when closed.
std::unique_ptr<TSaidaImpressora> CriarSaidaCanvas();
