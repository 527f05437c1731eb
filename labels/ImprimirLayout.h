#pragma once

#include "labels/TEstadoEtiqueta.h"
#include "labels/TEtiqueta.h"

#include <QString>

// The label job's print step: prints the main layout (or, with secundario, the secondary one) of
// the box, a template layout through the template engine, a field-list layout through the print
// file. Returns whether it printed, and stores that in estado.etiquetaImpressa; a secondary call
// with no secondary layout (id below 1) returns true and leaves etiquetaImpressa alone.
// A missing layout is told to the operator and ends the run with EAbortEtiqueta.
bool ImprimirLayoutEtiqueta(TEtiqueta& etiqueta, const QString& dataBaseNameThread, TEstadoEtiqueta& estado,
                            bool secundario);

// Marks the slaughter records of the box's badge (cracha, dataAbate, codigoEmpresa) as printed;
// for a second copy, those already printed as second copy, or else as printed. Failures reach the
// caller.
void AtualizarRegistroAbate(const TEtiqueta& etiqueta, const QString& dataBaseNameThread);
