#pragma once

#include "database/FieldType.h"
#include "labels/TEstadoEtiqueta.h"
#include "labels/TEtiqueta.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class TParams;

// The two kinds of label layout: template layouts (NOVO_LAYOUT 1), filled by the template engine,
// and field lists, rendered into the print file.
enum class TTipoLayout
{
    Modelo,
    Campos,
};

// One standard parameter of a layout's SQL, with the box's value.
struct TParametroLayout
{
    QString nome;
    TFieldType tipo = ftUnknown;
    QVariant valor; // invalid: Null
};

// The standard parameters that a layout of this kind offers and whose names are among nomesUsados
// (ignoring case), in the order of the standard table, with their values from the job record.
// Values that need the database (MAQUINA, the company) are looked up only when used.
QList<TParametroLayout> ParametrosPadraoLayout(const QStringList& nomesUsados, TTipoLayout tipo,
                                               const TEtiqueta& etiqueta, const TEstadoEtiqueta& estado);

// The bind names of a statement, in order of first occurrence.
QStringList NomesParametrosSql(const QString& sql);

// Gives each parameter of params that is a standard one its type and value.
void AtribuirParametrosPadrao(TParams& params, TTipoLayout tipo, const TEtiqueta& etiqueta,
                              const TEstadoEtiqueta& estado);
