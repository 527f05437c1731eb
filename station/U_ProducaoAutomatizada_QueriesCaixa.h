#pragma once

#include <QStringList>

// Statement texts of the box record and of the order item completion.
namespace ConsultasEstacao {

QStringList Q_InsereLoteEntrada();
// The item's planned and produced quantities: by weight, or by units when porUnidade.
QStringList QuantidadeProduzidaItem(bool porUnidade);
QStringList ConcluirItem();

} // namespace ConsultasEstacao
