#pragma once

#include "database/DatabaseHelpers.h"
#include "labels/TEtiqueta.h"

// A sound box of the demo plant: 6 pieces, 20 kg of product 1001 (key 1) for item 1007 of order 104
// on the deboning line 4, lot 1, produced today, valid for 90 days.
inline TEtiqueta CaixaDemo()
{
    const TDateTime hoje = DateOf(RetornaDataServidor());
    TEtiqueta e;
    e.origemProcessoLinha = QStringLiteral("D");
    e.operacaoProcessoTela = QStringLiteral("PR");
    e.idLinhaProducao = 4;
    e.idTabelaPcp = 104.0;
    e.idItemTabelaPcp = 1007.0;
    e.numeroLote = 1;
    e.idParametroLote = 1;
    e.sequencialProduto = 1;
    e.codigoProduto = QStringLiteral("1001");
    e.unidadeMedidaProduto = QStringLiteral("P");
    e.qtdPC = 6;
    e.pesoLiquido = 20;
    e.pesoBruto = 20.8;
    e.tara = 0.8;
    e.taraCaixa = 0.8;
    e.dataProducao = hoje;
    e.dataImpressa = hoje;
    e.dataValidade = hoje + 90;
    e.idIdioma = 14.0;
    e.tipoMovimento = 100;
    e.especieMovimento = QStringLiteral("PRD");
    e.codigoSif = QStringLiteral("1234");
    e.tipoEmbalagem = 1.0;
    e.nomeTerminal = QStringLiteral("DEMO-STATION");
    return e;
}
