#pragma once

#include <QString>
#include <QVariant>

class TQuery;
struct TDadosCiclo;

// One row of vorma_pcp.producao_automatica; an invalid QVariant is stored as Null.
struct TLinhaLogCiclo
{
    QVariant idLinhaProducao;
    QVariant idPreEtiqueta;
    QVariant idLoteEntrada;
    QVariant dataProducao; // TDateTime
    QVariant stringPlc;
    QString mensagemErro;
    QVariant idTabelaPcp;
};

// The kinds of log rows of the reading thread.
namespace LogCiclo {

extern const QString GeradoLoteEntrada;
extern const QString RetornoComunicacaoPLC;

TLinhaLogCiclo Produzida(const TDadosCiclo& ciclo);
TLinhaLogCiclo TurnoComErro(const TDadosCiclo& ciclo);
TLinhaLogCiclo FimPorExcecao(const TDadosCiclo& ciclo);
TLinhaLogCiclo ErroConfiguracao(int idLinhaProducao, const QString& texto);
// The end of a PLC outage, whose start was logged with its error text.
TLinhaLogCiclo RetornoPLC(int idLinhaProducao);
TLinhaLogCiclo FalhaEtiqueta(const TDadosCiclo& ciclo);

// Draws a new id on aux and inserts the row with insere (Q_InsereProducao_Automatica's text);
// returns the id. Database errors propagate.
qint64 Gravar(TQuery& aux, TQuery& insere, const TLinhaLogCiclo& linha);

} // namespace LogCiclo
