#pragma once

class TQuery;
struct TDadosCiclo;

// The thread's queries of the order and product resolution. Their rows and binds stay in place
// from one turn to the next: later steps read the current order row and the product query.
struct TConsultasProduto
{
    TQuery& Q_Aux;
    TQuery& Q_Parametros; // the company parameters, bound to the line's company
    TQuery& Q_LinhaProducao;
    TQuery& Q_OrdemProducaoDefault;
    TQuery& Q_Prioridade_OP;
    TQuery& Q_OrdemProducao;
    TQuery& Q_DetalhesProduto;
    TQuery& Q_Tara;
};

// What the resolution reads from the screen: the company of the selected line and the current
// process (0: every process).
struct TContextoLinha
{
    double codigoEmpresa = 0;
    double idProcesso = 0;
};

// Order, item, product, dates, tare and destination options of the box; the weight rule.
// Each step sets vERRO when the box cannot be produced; database errors propagate.
namespace Resolucao {

void BuscarDadosProduto(TDadosCiclo& ciclo, TConsultasProduto& q, const TContextoLinha& contexto);
void BuscarOrdemProducao(TDadosCiclo& ciclo, TConsultasProduto& q, const TContextoLinha& contexto);
void BuscarOrdemPrioridade(TDadosCiclo& ciclo, TConsultasProduto& q);
void DefinirDatas(TDadosCiclo& ciclo, TConsultasProduto& q);
void CalcularTara(TDadosCiclo& ciclo, TConsultasProduto& q);
// Net weight from the gross reading and the limits or the standard-weight window.
void AplicarRegraPeso(TDadosCiclo& ciclo, TQuery& detalhesProduto);

} // namespace Resolucao
