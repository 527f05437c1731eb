#pragma once

#include "labels/ConsultaSaldoPecas.h"

#include <QStringList>

// Statement texts of the box validation.
namespace ConsultasValidacao {

QStringList SituacaoItem();
QStringList TotalItemGenerico();
QStringList ConcluirItemGenerico();
QStringList DiasFuturosEstoque();
QStringList SituacaoOrdem();
QStringList ParametroRendimento();
// The balance of the received tracked item :id_recepcao_item_rastreado.
QStringList RastreioOrigem();

} // namespace ConsultasValidacao
