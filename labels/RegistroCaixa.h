#pragma once

#include "labels/TEstadoEtiqueta.h"
#include "labels/TEtiqueta.h"

#include <QString>

// The box record steps of the label job. Every statement runs on the job's database
// (dataBaseNameThread), each committed on its own. A step that fails tells the operator, undoes the
// box with CancelarEtiqueta and raises EAbortEtiqueta to end the run.

// Creates the box record (its id in idLoteEntradaGerado), marks the replaced box when
// reprocessamento = 1, links the caller's internal labels and, with geraProducaoAutomatica, writes
// the production log. Nothing unless validouEtq. On failure: message, cancel "05-", abort.
void GerarLoteEntrada(TEtiqueta& etiqueta, const QString& dataBaseNameThread, TEstadoEtiqueta& estado);

// Books the pieces of each slaughter lot of listaLoteAbate for the new box and empties the list.
// Nothing unless validouEtq. On failure: message, cancel "06-", abort.
void AtualizarLoteAbate(TEtiqueta& etiqueta, const QString& dataBaseNameThread, TEstadoEtiqueta& estado);

// Gives the box (by numeroCaixa) a slot on the shelves of tipoPrateleira and commits. On failure
// the box is cancelled with "01-" and the failure's text, without a message, and the run ends: a
// label for a box that no longer exists must not be printed.
void AtualizarPrateleira(const TEtiqueta& etiqueta, const QString& dataBaseNameThread);

// Undoes the box for the reason motivo ("01-" to "06-" and the stage's text): frees its shelf slot,
// deletes the new box record and restores a replaced box, as far as the options made them, then
// commits. Database failures reach the caller.
void CancelarEtiqueta(const TEtiqueta& etiqueta, const QString& dataBaseNameThread, const QString& motivo);
