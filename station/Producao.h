#pragma once

#include "station/TipoEsteira.h"

#include <QString>

class TQuery;
class TTransacao;
struct TDadosCiclo;

// The queries the box record reads and writes.
struct TConsultasCaixa
{
    TQuery& Q_Aux;
    TQuery& Q_InsereLoteEntrada;
    TQuery& Q_DetalhesProduto;       // open on the box's order item, bound to its order
    TQuery& Q_Parametros;            // the company parameters (sif)
    TTransacao* transacao = nullptr; // begun before the insert; none: the insert commits alone
};

// What the box record takes from the station: its name and the database it runs on.
struct TContextoEstacao
{
    QString nomeTerminal;
    QString baseDados;
};

namespace Producao {

// Draws the record id and the box number and inserts the box record; fills vIdLoteEntrada and
// returns the box number (empty when numbering failed). Database errors propagate.
QString CriarRegistroCaixa(TDadosCiclo& ciclo, TConsultasCaixa& q, const TContextoEstacao& estacao);

// Closes the order item when its planned quantity is produced (by weight, or by units for "U").
// A station of the supplier "Asuan" never closes items.
void VerificaQuantidadeProduzida(TDadosCiclo& ciclo, TQuery& aux, TQuery& detalhesProduto,
                                 TipoEsteira esteira);

} // namespace Producao
