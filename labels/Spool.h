#pragma once

#include "labels/Porta.h"
#include "labels/TSaidaImpressora.h"

#include <QString>
#include <memory>

// Printing through CUPS: the server is libcups's (CUPS_SERVER, client.conf, else the local one).

// The process-wide current printer: the one ImprimirSpoolRaw selected last, else the CUPS
// default; empty when there is neither.
QString ImpressoraAtual();
// Makes `nome` the current printer; an empty name goes back to the CUPS default.
void SelecionarImpressoraAtual(const QString& nome);

// How far a RAW job of ImprimirSpoolRaw got.
enum class TEnvioSpool
{
    Enviado,     // the job is on the queue
    NaoAberto,   // no server, no such queue, or the queue did not take the job
    NaoEscrito,  // the bytes did not reach the server
    NaoEncerrado // the server did not accept the end of the document
};

// Makes the first queue (in CUPS's order) whose name contains the fragment, ignoring case, the
// current printer, and sends the bytes as they are to the current printer as a RAW job. A failure
// is logged and returned for the caller to report; a job that did not reach the queue never
// counts as printed.
[[nodiscard]] TEnvioSpool ImprimirSpoolRaw(const QString& fragmento, const QByteArray& dados);

// Hands the print file, as it is, to `impressora` (empty: the current printer) as a RAW job.
// Operation of the label job. Returns 0 when the job was scheduled, else the CUPS error code; a
// failure is reported through the job state in font size 9.
int ImprimirArquivoSpool(const QString& arquivo, const QString& impressora, TEstadoEtiqueta& mensagem);

// A RAW job on the queue, opened when the job is created and scheduled when closed.
std::unique_ptr<TSaidaImpressora> CriarSaidaFilaCups(const QString& fila);
