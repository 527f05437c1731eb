#pragma once

#include "database/Exception.h"
#include "labels/TEstadoEtiqueta.h"

#include <QString>

// The printer port could not be reached (ReportarFalhaImpressora tells it once per outage).
class EPortaImpressora : public Exception
{
public:
    using Exception::Exception;
};

// Printer ports (ResolverPortaImpressora): a Windows name mapped in [PrinterPorts] takes its
// target; "GENERIC" (any case) a RAW job on the first CUPS queue whose name contains "GENERIC";
// "TSPRN" (and "PRN" for print files) plain text lines on the current printer; "tcp://host:port"
// the bytes on a TCP connection (a ZPL printer on 9100); "cups://QUEUE" a RAW job on that queue;
// an absolute path a device, pipe or file. Any other name fails like a port that cannot be opened.

// Sends the text in UTF-8 followed by CR LF (RAW, unchanged, to "GENERIC"). A blank text is not
// sent. Throws EPortaImpressora "Problemas ao abrir conexão com a porta <Porta> da impressora !" on
// any failure, a job the spooler did not take included.
void ImprimirPorta(const QString& texto, const QString& Porta);

// Operation of the label job: sends the print file's lines joined without breaks, then CR LF (to
// "GENERIC" without the CR LF). The file's bytes are Windows-1252 text: they reach the spooler,
// devices and files as they are, and the canvas draws them decoded. Reports each failure through
// the job state (font size 20) and returns its disparaSomErro: true when something went wrong,
// also when the file does not exist (no message then).
bool ImprimirArquivoPorta(const QString& arquivo, const QString& Porta, TEstadoEtiqueta& mensagem);
