#pragma once

#include <QStringList>

// Statement texts of the box record, its companion rows, the shelf slot and the cancellation.
namespace ComandosCaixa {

// The insert is built from its column list: "trunc(:x)" for the truncated dates, ":x" otherwise.
QStringList InsereLoteEntrada();
QStringList ReprocessaCaixaAnterior();
QStringList VinculaEtiquetaInterna();
QStringList SequenciaProducaoAutomatica();
QStringList InsereProducaoAutomatica();
QStringList AtualizaLoteAbate();
QStringList AtualizaPrateleira();
QStringList LiberaPrateleira();
QStringList ExcluiLoteEntrada();
QStringList RestauraCaixaAnterior();
QStringList Commit();

} // namespace ComandosCaixa
