#pragma once

#include <QStringList>

// Statement texts of the order, product and tare queries of the reading thread.
namespace ConsultasEstacao {

QStringList Q_OrdemProducaoDefault();
QStringList Q_Prioridade_OP();
QStringList Q_OrdemProducao();
QStringList Q_DetalhesProduto();
QStringList Q_Tara();

} // namespace ConsultasEstacao
