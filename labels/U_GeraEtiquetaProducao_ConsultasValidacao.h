#pragma once

#include <QStringList>

// Statement texts of the box validation.
namespace ConsultasValidacao {

// QUANTIDADE_PC_RESTANTE: the pieces the order item :ID_ITEM_TABELA_PCP may still pack of product
// :CODIGO_PRODUTO, from the heads that entered the order and the boxes already made.
QStringList SaldoRastreabilidadePecas();
QStringList SituacaoItem();
QStringList TotalItemGenerico();
QStringList ConcluirItemGenerico();
QStringList DiasFuturosEstoque();
QStringList SituacaoOrdem();
QStringList ParametroRendimento();
// The balance of the received tracked item :id_recepcao_item_rastreado.
QStringList RastreioOrigem();

} // namespace ConsultasValidacao
