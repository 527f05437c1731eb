/*
 * Resets the cycle's error, input texts, order number and dates in place; fields not touched here,
 * such as p_tara, keep their values.
 */
#include "station/TDadosCiclo.h"

void TDadosCiclo::Limpar()
{
    vERRO.clear();
    FCodigoProduto.clear();
    FNumeroCaixa.clear();
    FTemperatura.clear();
    FTipoLinha.clear();
    FPecas.clear();
    FPeso.clear();
    FSequencialProduto.clear();
    FRetorno.clear();
    numero_op.clear();
    data_producao = QVariant();
    data_Validade = QVariant();
    data_abate = QVariant();
    vIdLoteEntrada = 0;
    vPesoPadraoReal = 0;
    vIdProcesso = 0;
}
