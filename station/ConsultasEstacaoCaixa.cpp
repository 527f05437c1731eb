/*
 * Builds the SQL for recording a weighed box, measuring an order item against its plan, closing
 * the item and picking the box label's layout. The functions keep no state; each returns its text
 * as a list of lines with named parameters for the caller to bind. Rows written by the insert are
 * what the produced quantity later sums or counts.
 */
#include "station/ConsultasEstacaoCaixa.h"

namespace ConsultasEstacao {

// Fixes producao at 1, the value QuantidadeProduzidaItem filters on, so a box counts towards its
// item as soon as it is inserted. Columns and values pair by position, so a new column needs its
// value at the same place. A zero peso_padrao_real or id_processo is stored as null.
QStringList Q_InsereLoteEntrada()
{
    return {
        "insert into vorma_pcp.lote_entrada",
        "  (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, peso, tipo_movimento,",
        "   especie_movimento, data_validade, quantidade, tipo_embalagem, tara_total, estorno, segunda_via,",
        "   reprocessamento, reimpressao, producao, liberado, codigo_almoxarifado, tara_embalagem, tara_caixa,",
        "   data_etiqueta, usuario_criacao, id_idioma, data_impressa, sexo, origem, nome_terminal,",
        "   id_tabela_pcp, id_item_tabela_pcp, id_parametro_lote, id_linha_producao, codigo_sif,",
        "   utiliza_processo_producao, peso_recipiente, qtde_vara, tara_total_vara, id_ordem_venda, data_abate,",
        "   peso_padrao_real, id_processo)",
        "values",
        "  (:id_lote_entrada, :numero_caixa, :data_producao, :sequencial_produto, :peso, :tipo_movimento,",
        "   :especie_movimento, :data_validade, :quantidade, :tipo_embalagem, :tara_total, 0, 0,",
        "   :reprocessamento, :reimpressao, 1, 0, :codigo_almoxarifado, :tara_embalagem, :tara_caixa,",
        "   :data_etiqueta, user, :id_idioma, :data_impressa, :sexo, :origem, :nome_terminal,",
        "   :id_tabela_pcp, :id_item_tabela_pcp, :id_parametro_lote, :id_linha_producao, :codigo_sif,",
        "   0, 0, 0, 0, :id_ordem_venda, :data_abate,",
        "   decode(:peso_padrao_real, 0, null, :peso_padrao_real), decode(:id_processo, 0, null, :id_processo))",
    };
}

QStringList QuantidadeProduzidaItem(bool porUnidade)
{
    // count gives 0 for no boxes, but sum gives null, hence the nvl. Three boxes of 20 kg yield 3
    // by units and 60 by weight.
    const char* produzida = porUnidade ? "count(l.id_lote_entrada)" : "nvl(sum(l.peso), 0)";
    return {
        "SELECT * FROM(",
        "select p.codigo_produto, nvl(i.quantidade_produzir,0) quantidade_produzir,",
        QStringLiteral("       (select %1 from vorma_pcp.lote_entrada l").arg(QLatin1String(produzida)),
        "         where l.id_item_tabela_pcp = i.id_item_tabela_pcp",
        "           and l.producao = 1) quantidade_produzida",
        "  from vorma_pcp.item_tabela_pcp i, vorma_ven.produto p",
        " where i.sequencial_produto = p.sequencial_produto",
        "   and i.id_item_tabela_pcp = :id_item_tabela_pcp",
        "   and p.codigo_produto = :codigo_produto",
        ")",
    };
}

// Needs both the item id and its product; if they disagree, no row changes. Q_OrdemProducao then
// leaves the item out, as it skips situacao 'C'.
QStringList ConcluirItem()
{
    return {
        " update /*PRG# 4902*/ vorma_pcp.item_tabela_pcp set situacao = 'C'",
        "  where id_item_tabela_pcp = :id_item_tabela_pcp and sequencial_produto = :sequencial_produto",
    };
}

// The 'S' switch picks the layout id and its ativo together, so the two stay in step. Outer joins
// keep the item when a layout is unset, with nulls.
QStringList Q_Layout_Ordem()
{
    return {
        "select decode(:layout_reprocesso, 'S', i.id_layout_exp_reprocesso, i.id_layout_exp) id_layout_exp,",
        "       i.id_idioma, i.id_layout_exp_reprocesso,",
        "       decode(:layout_reprocesso, 'S', le.ativo, l.ativo) ativo",
        "  from vorma_pcp.item_tabela_pcp i, vorma_ven.produto p, vorma_ven.layout_exp l, vorma_ven.layout_exp le",
        " where i.sequencial_produto = p.sequencial_produto",
        "   and i.id_layout_exp = l.id_layout_exp(+)",
        "   and i.id_layout_exp_reprocesso = le.id_layout_exp(+)",
        "   and p.codigo_produto = :codigo_produto",
        "   and i.id_tabela_pcp = :id_tabela_pcp",
    };
}

// Takes the layout from the product's material. The inner join returns no row when the material
// has none.
QStringList Q_Layout()
{
    return {
        "SELECT /*PRG# 4902*/ M.ID_LAYOUT_EXP, L.ID_IDIOMA, L.ATIVO FROM VORMA_VEN.PRODUTO P, VORMA_MAT.MATERIAL M,",
        "VORMA_VEN.LAYOUT_EXP L WHERE M.CODIGO_MATERIAL = P.CODIGO_MATERIAL AND M.ID_LAYOUT_EXP = L.ID_LAYOUT_EXP",
        "AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO",
    };
}

} // namespace ConsultasEstacao
