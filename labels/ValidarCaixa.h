#pragma once

#include "labels/TEstadoEtiqueta.h"
#include "labels/TEtiqueta.h"
#include "runtime/TDateTime.h"

#include <QString>

// The balance of a received tracked item: the raw material a box was produced from.
struct TRastreioOrigem
{
    double idOrdemRecebimento = 0;
    TDateTime dataRecebimento = 0;
    double idRastreioOrigem = 0;
    double pesoRecepcionado = 0;
    double pesoProduzido = 0;
    double saldoProduzir = 0;
    QString unidadeMedida;
};

// Checks the box of the job record against the order, product, lot, dates and balances. The first
// check that fails clears validouEtq and shows its message (the later checks are skipped); a sound
// box leaves validouEtq as it was. A generic order item that this box fills up is marked concluded.
// Failures of BuscarRastreioOrigem reach the caller.
void ValidarCaixa(const TEtiqueta& etiqueta, const QString& dataBaseNameThread, TEstadoEtiqueta& estado);

// All numbers 0 and the unit empty when the item has no row.
TRastreioOrigem BuscarRastreioOrigem(double idRastreioOrigem, const QString& dataBaseNameThread);
