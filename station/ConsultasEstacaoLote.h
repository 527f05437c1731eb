#pragma once

#include <QStringList>

// Statement texts of the separation-lot and sampling queries of the reading thread.
namespace ConsultasEstacao {

QStringList Q_DestinoOP();
QStringList Q_LoteSeparacao();
QStringList Q_PreEtiquetaQtdAmostra();
QStringList Q_PreEtiqueta();
QStringList Q_BuscaOPAtiva();
QStringList Q_InsereLoteSeparacao();
QStringList Q_AlteraPreEtiqueta();

} // namespace ConsultasEstacao
