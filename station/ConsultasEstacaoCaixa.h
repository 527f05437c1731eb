#pragma once

#include <QStringList>

// Statement texts of the box record, the order item completion and the box label's layout.
namespace ConsultasEstacao {

QStringList Q_InsereLoteEntrada();
// The item's planned and produced quantities: by weight, or by units when porUnidade.
QStringList QuantidadeProduzidaItem(bool porUnidade);
QStringList ConcluirItem();
QStringList Q_Layout_Ordem();
QStringList Q_Layout();

} // namespace ConsultasEstacao
