#pragma once

#include "labels/TEtiqueta.h"

#include <QString>

class TQuery;
struct TDadosCiclo;

// The queries the box label reads: the thread's copies.
struct TConsultasEtiqueta
{
    TQuery& Q_Layout_Ordem;
    TQuery& Q_Layout;
    TQuery& Q_DetalhesProduto; // open on the box's order item
    TQuery& Q_Parametros;      // the company parameters
    TQuery& Q_LinhaProducao;   // the box's line
};

// What the label takes from the screen, read on the user-interface thread when the thread is made.
struct TEstacaoEtiqueta
{
    QString nomeTerminal;
    QString portaImpressora; // PORTA_IMPRESSORA_1 as stored
    double idProcesso = 0;
    QString agruparProcesso;
    bool utilizaProcessoProducao = false;
};

namespace EtiquetaCaixa {

// The label job record of a produced box: print only, on the station's printer.
TEtiqueta MontarEtiqueta(const TDadosCiclo& ciclo, TConsultasEtiqueta& q, const TEstacaoEtiqueta& estacao,
                         int quantidade, const QString& numeroCaixa);

// The order item's layout (or its reprocessing layout), else the product material's; 0 for none.
double RetornarLayoutImpressao(const TDadosCiclo& ciclo, TConsultasEtiqueta& q);

// The label tare: the packaging tare with the plastic correction, without trolley and hook.
double TaraEtiqueta(const TDadosCiclo& ciclo);

// The error label of a log row: print only, through the spooler for field lists.
TEtiqueta MontarEtiquetaErro(const TEstacaoEtiqueta& estacao, double idLayoutErro, int quantidade, double idioma,
                             const QString& numeroCaixa);

} // namespace EtiquetaCaixa
