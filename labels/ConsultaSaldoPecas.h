#pragma once

#include <QStringList>

// The remaining-pieces (traceability) query, shared by the reading thread and the box validation.
namespace ConsultasValidacao {

// Pieces of an order item's product: already boxed in the item's order (the product itself, the
// other products of its group, its compositions) and what the raw material that entered the
// order can yield. Binds CODIGO_PRODUTO (text) and ID_ITEM_TABELA_PCP; one row.
QStringList SaldoRastreabilidadePecas();

} // namespace ConsultasValidacao
