#pragma once

#include "station/TipoEsteira.h"

#include <QString>

class TQuery;
struct TDadosCiclo;

// Identification of a box by its reading string. Each step runs only while the turn is sound
// and sets vERRO when the box cannot be produced, also when a field is not a number.
namespace Identificacao {

// The text preceded by as many "0" as make it `largura` characters wide.
QString CompletarZerosEsquerda(const QString& texto, int largura);

// Product code and serial, box not produced before, pre-label, its line and a pending sample.
// linhaProducao is Q_LinhaProducao; on a row, vImprimiEtiquetaErro is taken from it.
void IdentificarPreEtiqueta(TDadosCiclo& ciclo, TQuery& aux, TQuery& linhaProducao);

// Temperature, line type, weight and pieces of the reading; a weight that is not a number is
// ERROR_0002, a piece count that is not a number ERROR_0010.
void LerCamposLeitura(TDadosCiclo& ciclo, TipoEsteira esteira);

// Process type and origin from the line, the record flags.
void DefinirProcesso(TDadosCiclo& ciclo, TQuery& linhaProducao);

// The warehouse of the box: the screen's process warehouse when above 0 (almoxarifadoProcesso),
// else the line's production warehouse when set, else the warehouse of the box's own order item
// (ordemProducao: Q_OrdemProducao opened for this box).
void DefinirAlmoxarifado(TDadosCiclo& ciclo, TQuery& linhaProducao, double almoxarifadoProcesso,
                         TQuery& ordemProducao);

} // namespace Identificacao
