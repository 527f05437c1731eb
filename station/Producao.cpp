/*
 * Writes the database record of a produced box and marks its order item as finished when the plan
 * is met. CriarRegistroCaixa gathers values from the cycle data, the station and the open product
 * query into one insert. VerificaQuantidadeProduzida then compares planned with produced quantity
 * and updates the item. Both reuse the shared scratch query, so its earlier text and result are
 * lost, and both need the product query open on the box's item.
 */
#include "station/Producao.h"

#include "database/DatabaseHelpers.h"
#include "database/TQuery.h"
#include "database/TTransacao.h"
#include "labels/GerarNumeroCaixa.h"
#include "runtime/DelphiStrings.h"
#include "runtime/FloatText.h"
#include "station/ConsultasEstacaoCaixa.h"
#include "station/TDadosCiclo.h"

namespace Producao {

namespace {

// An invalid or null date is stored as Null; converting it to a number instead would give 0, which
// is a real date in TDateTime.
void AtribuirDataHora(TParam& param, const QVariant& valor)
{
    if (valor.isValid() && !valor.isNull())
        param.AsDateTime(valor.toDouble());
    else
        param.Clear();
}

// Takes the next value of the database sequence. A sequence does not give a value back, so a box
// whose insert fails leaves a gap in the ids.
double NovoIdLoteEntrada(TQuery& aux)
{
    aux.Close();
    aux.SQL().Assign({QStringLiteral(" select vorma_pcp.sq_lote_entrada.nextval id_lote_entrada from dual")});
    aux.Open();
    const double id = aux.FieldByName(QStringLiteral("id_lote_entrada")).AsFloat();
    aux.Close();
    return id;
}

} // namespace

QString CriarRegistroCaixa(TDadosCiclo& ciclo, TConsultasCaixa& q, const TContextoEstacao& estacao)
{
    // Stored in the cycle data before the insert, so it is already set if a later step throws.
    ciclo.vIdLoteEntrada = NovoIdLoteEntrada(q.Q_Aux);
    ciclo.v_especieMovimento =
        RetornaValorCampo(QStringLiteral("VORMA_MAT.TIPO_MOVIMENTACAO"), QStringLiteral("CODIGO_ESPECIE"),
                          QStringLiteral("CODIGO_TIPO_MOVIMENTACAO"), QString(), ciclo.tipo_movimento)
            .toString();
    QString codigoFabrica;
    const QString numeroCaixa = GerarNumeroCaixa(estacao.baseDados, ciclo.vLinhaProducao, codigoFabrica);

    TQuery& detalhes = q.Q_DetalhesProduto;
    TQuery& insere = q.Q_InsereLoteEntrada;
    const auto param = [&insere](const char* nome) -> TParam& {
        return insere.ParamByName(QString::fromLatin1(nome));
    };
    insere.Close();
    param("id_lote_entrada").AsFloat(ciclo.vIdLoteEntrada);
    param("numero_caixa").AsString(numeroCaixa);
    AtribuirDataHora(param("data_producao"), ciclo.data_producao);
    param("sequencial_produto").AsFloat(StrToFloat(ciclo.FSequencialProduto));
    param("peso").AsFloat(ciclo.Peso_Gravar);
    param("tipo_movimento").AsFloat(ciclo.tipo_movimento);
    param("especie_movimento").AsString(ciclo.v_especieMovimento);
    AtribuirDataHora(param("data_validade"), ciclo.data_Validade);
    param("quantidade").AsFloat(StrToFloat(ciclo.FPecas));
    param("tipo_embalagem").AsString(QStringLiteral("1"));
    param("tara_total").AsFloat(ciclo.p_tara);
    param("reprocessamento").AsInteger(ciclo.reprocessa ? 1 : 0);
    param("reimpressao").AsInteger(ciclo.reimpressao ? 1 : 0);
    param("codigo_almoxarifado").AsFloat(ciclo.codigo_almoxarifado);
    param("tara_embalagem").AsFloat(ciclo.tara_embalagem);
    param("tara_caixa").AsFloat(ciclo.peso_embalagem_externa);
    param("data_etiqueta").AsDateTime(RetornaDataServidor());
    // A language of 0 counts as not chosen: idioma 0 with idioma_padrao 2 stores 2, while idioma 3
    // stores 3.
    param("id_idioma").AsFloat(ciclo.idioma != 0 ? ciclo.idioma : ciclo.idioma_padrao);
    AtribuirDataHora(param("data_impressa"), ciclo.data_impressa);
    param("sexo").AsString(ciclo.sexo);
    param("origem").AsString(ciclo.Origem);
    param("nome_terminal").AsString(estacao.nomeTerminal);
    // The order and item come from the values the product query was bound with, not from its row,
    // so they must still be the ones used to open it for this box.
    param("id_tabela_pcp").Value(detalhes.ParamByName(QStringLiteral("ORDEM_PRODUCAO")).Value());
    param("id_item_tabela_pcp").Value(detalhes.ParamByName(QStringLiteral("ID_ITEM_TABELA_PCP")).Value());
    param("id_parametro_lote").Value(ciclo.parametro_lote);
    param("id_linha_producao").AsInteger(ciclo.vLinhaProducao);
    param("codigo_sif").AsString(q.Q_Parametros.FieldByName(QStringLiteral("sif")).AsString());
    param("id_ordem_venda").Value(detalhes.FieldByName(QStringLiteral("id_ordem_venda")).Value());
    // Bound with AsDate, unlike the other dates here, which go through AsDateTime.
    if (ciclo.data_abate.isValid() && !ciclo.data_abate.isNull())
        param("data_abate").AsDate(ciclo.data_abate.toDouble());
    else
        param("data_abate").Clear();
    param("peso_padrao_real").AsFloat(ciclo.vPesoPadraoReal);
    param("id_processo").AsFloat(ciclo.vIdProcesso);
    // Begun only once the parameters are filled, so a failure while gathering them leaves no
    // transaction started here. Nothing in this function commits it; that is left to the caller.
    if (q.transacao)
        q.transacao->Iniciar();
    insere.ExecSQL();
    return numeroCaixa;
}

void VerificaQuantidadeProduzida(TDadosCiclo& ciclo, TQuery& aux, TQuery& detalhesProduto,
                                 TipoEsteira esteira)
{
    if (esteira == TipoEsteira::Asuan)
        return;
    // Copied out before the scratch query runs, because the same item is bound to both the check
    // and the update.
    const QVariant item = detalhesProduto.FieldByName(QStringLiteral("id_item_tabela_pcp")).Value();
    const bool porUnidade =
        detalhesProduto.FieldByName(QStringLiteral("tipo_unidade_medida")).AsString() == QStringLiteral("U");
    aux.Close();
    aux.SQL().Assign(ConsultasEstacao::QuantidadeProduzidaItem(porUnidade));
    aux.ParamByName(QStringLiteral("id_item_tabela_pcp")).Value(item);
    aux.ParamByName(QStringLiteral("codigo_produto")).AsString(ciclo.FCodigoProduto);
    aux.Open();
    // The item is finished once the planned quantity is reached or passed: 100 planned closes at
    // 100 or 120 produced, but not at 99.5. No row counts as not finished, so the item stays as it
    // is.
    const bool concluido =
        !aux.IsEmpty() && aux.FieldByName(QStringLiteral("quantidade_produzir")).AsFloat() <=
                              aux.FieldByName(QStringLiteral("quantidade_produzida")).AsFloat();
    aux.Close();
    if (!concluido)
        return;
    // The scratch query was closed above and now gets the update's text, so the parameters must be
    // bound again.
    aux.SQL().Assign(ConsultasEstacao::ConcluirItem());
    aux.ParamByName(QStringLiteral("id_item_tabela_pcp")).Value(item);
    aux.ParamByName(QStringLiteral("sequencial_produto"))
        .Value(detalhesProduto.FieldByName(QStringLiteral("sequencial_produto")).Value());
    aux.ExecSQL();
}

} // namespace Producao
