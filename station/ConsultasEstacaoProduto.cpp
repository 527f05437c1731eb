/*
 * Finds the production order and item a product should be booked on, then reads the product's data
 * and tares as that item adjusts them. Orders come from the company default, the day's schedule, a
 * priority ranking or a prepared list of ids. The order and item ids found there are the
 * parameters of the detail query, and the item id also feeds the tare query; both fall back to the
 * product's own values when no item matches. The functions hold no state and return just the text,
 * so the caller binds every named parameter.
 */
#include "station/ConsultasEstacaoProduto.h"

namespace ConsultasEstacao {

// Joins two sources: the order named in the company's parameters, whatever its date, and the
// line's orders scheduled for :data. There is no sort, so callers must not rely on which comes
// first, and an order that qualifies both ways appears twice. generica is 1 for an order without a
// scheduled date, which can only come from the first half. The order id is returned as text padded
// to 9 digits, 1234 becoming 000001234.
QStringList Q_OrdemProducaoDefault()
{
    // Product '0' and process 0 mean no filter; the nvl lets items without a process match then,
    // since null never equals null. The halves treat production control differently: the first
    // needs an explicit 0 or 1 in utiliza_controle_producao, so a null drops the order, while the
    // second reads null as 0. Under control both need the order's state to be 'Iniciada', but the
    // first accepts history entries 'S' alone and the second 'A' or 'S'.
    return {
        "select lpad(t.id_tabela_pcp, 9, '0') id_tabela_pcp, i.id_item_tabela_pcp,",
        "       decode(t.data_programacao, null, 1, 0) generica, t.id_linha_producao, i.data_etiqueta",
        "  from vorma_pcp.parametros p, vorma_pcp.tabela_pcp t, vorma_pcp.item_tabela_pcp i,",
        "       vorma_ven.produto pr",
        " where p.codigo_empresa = :codigo_empresa",
        "   and p.id_tabela_pcp = t.id_tabela_pcp",
        "   and i.id_tabela_pcp = t.id_tabela_pcp",
        "   and i.sequencial_produto = pr.sequencial_produto",
        "   and pr.codigo_produto = decode(:codigo_produto, '0', pr.codigo_produto, :codigo_produto)",
        "   and i.situacao not in ('C', 'P')",
        "   and t.id_linha_producao = :id_linha_producao",
        "   and t.situacao = 'A'",
        "   and i.situacao = 'A'",
        "   and nvl(i.id_processo, 0) = decode(:id_processo, 0, nvl(i.id_processo, 0), :id_processo)",
        "   and (p.utiliza_controle_producao = 0",
        "        or (p.utiliza_controle_producao = 1",
        "            and vorma_pcp.pkg_historico_horas_tabela_pcp.situacao_tabela_pcp(t.id_tabela_pcp) = "
        "'Iniciada'",
        "            and exists (select 1 from vorma_pcp.historico_horas_tabela_pcp h",
        "                         where h.id_tabela_pcp = t.id_tabela_pcp and h.situacao_historico = 'S')))",
        "union all",
        "select lpad(t.id_tabela_pcp, 9, '0') id_tabela_pcp, i.id_item_tabela_pcp,",
        "       decode(t.data_programacao, null, 1, 0) generica, t.id_linha_producao, i.data_etiqueta",
        "  from vorma_pcp.linha_producao lp, vorma_pcp.parametros p, vorma_pcp.tabela_pcp t,",
        "       vorma_pcp.item_tabela_pcp i, vorma_ven.produto pr",
        " where lp.id_linha_producao = t.id_linha_producao",
        "   and p.codigo_empresa = lp.codigo_empresa",
        "   and i.id_tabela_pcp = t.id_tabela_pcp",
        "   and i.sequencial_produto = pr.sequencial_produto",
        "   and pr.codigo_produto = decode(:codigo_produto, '0', pr.codigo_produto, :codigo_produto)",
        "   and i.situacao not in ('C', 'P')",
        "   and t.id_linha_producao = :id_linha_producao",
        "   and t.situacao = 'A'",
        "   and i.situacao = 'A'",
        "   and nvl(i.id_processo, 0) = decode(:id_processo, 0, nvl(i.id_processo, 0), :id_processo)",
        "   and t.data_programacao = :data",
        "   and (nvl(p.utiliza_controle_producao, 0) = 0",
        "        or (p.utiliza_controle_producao = 1",
        "            and vorma_pcp.pkg_historico_horas_tabela_pcp.situacao_tabela_pcp(t.id_tabela_pcp) = "
        "'Iniciada'",
        "            and exists (select 1 from vorma_pcp.historico_horas_tabela_pcp h",
        "                         where h.id_tabela_pcp = t.id_tabela_pcp",
        "                           and h.situacao_historico in ('A', 'S'))))",
    };
}

// Ranks the open orders of one product on one line, without any date filter, so the first row is
// the one to prefer. The order's priority decides, then the item's, then the label day. An item
// without a label date counts as today: with equal priorities on the 5th, an item dated the 3rd
// comes before an undated one. The trunc keeps the time of day from breaking ties.
QStringList Q_Prioridade_OP()
{
    // Missing settings leave the order in: the parameters are outer joined, so a company without
    // them reads as having no production control, and a null from visualizaOpTurno counts as 1.
    // Any other result from that function hides the order. Process 0 again means any process, but
    // the product code has no such wildcard.
    return {
        "select lpad(t.id_tabela_pcp, 9, '0') id_tabela_pcp, t.prioridade,",
        "       trunc(nvl(i.data_etiqueta, sysdate)) data_etiqueta_dia, i.id_item_tabela_pcp,",
        "       decode(t.data_programacao, null, 1, 0) generica, i.data_etiqueta, t.descricao",
        "  from vorma_pcp.tabela_pcp t, vorma_pcp.item_tabela_pcp i, vorma_ven.produto pr,",
        "       vorma_pcp.linha_producao lp, vorma_pcp.parametros p",
        " where i.id_tabela_pcp = t.id_tabela_pcp",
        "   and i.sequencial_produto = pr.sequencial_produto",
        "   and lp.id_linha_producao = t.id_linha_producao",
        "   and p.codigo_empresa(+) = lp.codigo_empresa",
        "   and pr.codigo_produto = :codigo_produto",
        "   and t.id_linha_producao = :id_linha_producao",
        "   and t.situacao = 'A'",
        "   and i.situacao = 'A'",
        "   and nvl(i.id_processo, 0) = decode(:id_processo, 0, nvl(i.id_processo, 0), :id_processo)",
        "   and nvl(vorma_pcp.pkg_linha_producao.visualizaOpTurno(t.id_tabela_pcp, lp.id_linha_producao, "
        "'I'), 1) = 1",
        "   and (nvl(p.utiliza_controle_producao, 0) = 0",
        "        or (p.utiliza_controle_producao = 1",
        "            and vorma_pcp.pkg_historico_horas_tabela_pcp.situacao_tabela_pcp(t.id_tabela_pcp) = "
        "'Iniciada'",
        "            and exists (select 1 from vorma_pcp.historico_horas_tabela_pcp h",
        "                         where h.id_tabela_pcp = t.id_tabela_pcp",
        "                           and h.situacao_historico in ('A', 'S'))))",
        " order by t.prioridade, i.prioridade_producao, trunc(nvl(i.data_etiqueta, sysdate))",
    };
}

// Reads its order ids from vorma.clausula_in under chave 9, so those rows must be in place, and
// visible to this session, before the query opens; with none, the result is empty. Orders are
// outer joined to their items, so an order with no matching item for the product still appears,
// with null item columns. The list is read in three places that must use the same key, or the item
// choice would be made over a different set of orders.
QStringList Q_OrdemProducao()
{
    // An item is kept when no other comes before it by order priority, then item priority, then
    // item id. An item of priority 2 in an order of priority 1 therefore beats an item of priority
    // 1 in an order of priority 2. The id makes the choice unique when both priorities are equal.
    // Lines with permite_selecionar_op = 1 skip this test and keep all their items. Pallet unit
    // 'C' shows as 'Cx' and anything else, null included, as 'Kg'.
    return {
        "select t.id_tabela_pcp, t.id_tabela_pcp || ' - ' || t.descricao descricao, t.operacao,",
        "       it.id_item_tabela_pcp, it.situacao, it.codigo_produto, it.prioridade_producao,",
        "       it.id_tabela_pcp id_tabela_pcp_item, it.codigo_almoxarifado, it.imprime_etiqueta_pallet,",
        "       it.id_layout_etiqueta_pallet, it.quantidade_produzida_pallet, it.unidade_produzida_pallet,",
        "       it.enderecar_automaticamente, it.id_endereco_almoxarifado, it.pallet_distinto,",
        "       it.exige_etiqueta_interna",
        "  from vorma_pcp.tabela_pcp t,",
        "       (select i.id_item_tabela_pcp, i.situacao, pr.codigo_produto, i.prioridade_producao,",
        "               i.id_tabela_pcp, m.codigo_almoxarifado, i.imprime_etiqueta_pallet,",
        "               i.id_layout_etiqueta_pallet, i.quantidade_produzida_pallet,",
        "               decode(i.unidade_produzida_pallet, 'C', 'Cx', 'Kg') unidade_produzida_pallet,",
        "               nvl(i.enderecar_automaticamente, 0) enderecar_automaticamente,",
        "               i.id_endereco_almoxarifado, i.pallet_distinto, i.exige_etiqueta_interna,",
        "               (select ov.id_destino_abate from vorma_ven.ordem_venda ov",
        "                 where ov.id_ordem_venda = nvl(t2.id_ordem_venda, i.id_ordem_venda)) "
        "id_destino_abate,",
        "               lp.permite_selecionar_op",
        "          from vorma_pcp.item_tabela_pcp i, vorma_pcp.tabela_pcp t2, vorma_ven.produto pr,",
        "               vorma_mat.material m, vorma_pcp.linha_producao lp",
        "         where t2.id_tabela_pcp = i.id_tabela_pcp",
        "           and pr.sequencial_produto = i.sequencial_produto",
        "           and m.codigo_material = pr.codigo_material",
        "           and lp.id_linha_producao = t2.id_linha_producao",
        "           and t2.id_tabela_pcp in (select c.numero from vorma.clausula_in c where c.chave = 9)",
        "           and pr.codigo_produto = :codigo_produto",
        "           and i.situacao <> 'C'",
        // Without the choice of the order, only the first item in priority order is kept.
        "           and (nvl(lp.permite_selecionar_op, 0) = 1",
        "                or not exists (select 1",
        "                                 from vorma_pcp.item_tabela_pcp i2, vorma_pcp.tabela_pcp t3,",
        "                                      vorma_ven.produto pr2",
        "                                where t3.id_tabela_pcp = i2.id_tabela_pcp",
        "                                  and pr2.sequencial_produto = i2.sequencial_produto",
        "                                  and t3.id_tabela_pcp in (select c.numero from vorma.clausula_in c",
        "                                                            where c.chave = 9)",
        "                                  and pr2.codigo_produto = :codigo_produto",
        "                                  and i2.situacao <> 'C'",
        "                                  and (t3.prioridade < t2.prioridade",
        "                                       or (t3.prioridade = t2.prioridade",
        "                                           and (i2.prioridade_producao < i.prioridade_producao",
        "                                                or (i2.prioridade_producao = i.prioridade_producao",
        "                                                    and i2.id_item_tabela_pcp < "
        "i.id_item_tabela_pcp)))))))",
        "       it",
        " where t.id_tabela_pcp in (select c.numero from vorma.clausula_in c where c.chave = 9)",
        "   and nvl(vorma_pcp.pkg_linha_producao.visualizaOpTurno(t.id_tabela_pcp, t.id_linha_producao, "
        "'I'), 1) "
        "= 1",
        "   and it.id_tabela_pcp(+) = t.id_tabela_pcp",
        " order by t.prioridade, it.prioridade_producao",
    };
}

// Starts from the product and outer joins the order item, so a product without an order still
// returns a row with its own shelf life, its layout's language and default limits. The origin
// filter uses the item's origin and falls back to that of the product's line. Planned quantity
// already includes the tolerance: 1000 with 5 percent gives 1050. The layout id is the material's;
// the order's own layout comes from Q_Layout_Ordem.
QStringList Q_DetalhesProduto()
{
    // data_validade adds the shelf life to the label date for 'E' or null and to data_abate
    // otherwise; both dates belong to the order item, so it is null without one. limite_peso takes
    // the first case that fits. For a gross weight of 20: origin 'T' gives 2, no order item gives
    // 6, and an item gives its minimum weight or, lacking that, 20 less its variation, 19 at 5
    // percent. A gross weight of 0 gives 0. The internal label is required only for operation 'P',
    // by product or destination.
    return {
        "select distinct p.sequencial_produto, p.codigo_produto, p.descricao, p.codigo_barra,",
        "       nvl(p.id_embalagem, 0) id_embalagem, nvl(p.permite_peso_padrao, 0) permite_peso_padrao,",
        "       p.tipo_peso_padrao, nvl(p.quantidade_embalagem, 0) quantidade_embalagem,",
        "       nvl(p.embalagem_individual, 0) embalagem_individual,",
        "       nvl(p.embalagem_coletiva, 0) embalagem_coletiva, p.especie_volume, p.peso_liquido,",
        "       nvl(p.peso_bruto, 0) peso_bruto, p.tipo_classificacao, p.utiliza_gancheira, "
        "p.tara_gancheira,",
        "       p.tara_carretilha, p.valida_producao_peso_padrao, p.variacao_peso_padrao_minimo,",
        "       p.variacao_peso_padrao_maximo, m.id_layout_exp, l.origem, OP.id_tabela_pcp,",
        "       OP.id_item_tabela_pcp, OP.id_ordem_venda, OP.data_producao, OP.operacao,",
        "       nvl(OP.qtd_minima_pecas, 0) qtd_minima_pecas, nvl(OP.qtd_maxima_pecas, 0) qtd_maxima_pecas,",
        "       OP.quantidade_produzir, nvl(OP.dias_validade, p.dias_validade) dias_validade,",
        "       nvl(OP.tipo_unidade_medida, 'U') tipo_unidade_medida,",
        "       nvl(OP.limite_minimo_peso, 0) limite_minimo_peso, nvl(OP.limite_maximo_peso, 0) "
        "limite_maximo_peso,",
        "       OP.numero_lote, OP.operacao_lote, OP.id_parametro_lote,",
        "       nvl(OP.tara_ordem_producao, 0) tara_ordem_producao, nvl(OP.id_idioma, le.id_idioma) "
        "id_idioma,",
        "       decode(nvl(p.calcula_validade_sobre, 'E'), 'E', OP.data_etiqueta + nvl(OP.dias_validade, "
        "p.dias_validade),",
        "              OP.data_abate + nvl(OP.dias_validade, p.dias_validade)) data_validade,",
        "       OP.data_etiqueta, nvl(OP.imprime_validade, 1) imprime_validade, OP.tara_embalagem_Ordem,",
        "       OP.data_abate, OP.dias_congelamento, OP.sexo,",
        "       decode(nvl(p.peso_bruto, 0), 0, 0,",
        "              decode(l.origem, 'T', p.peso_bruto - p.peso_bruto * 0.9,",
        "                     decode(OP.id_item_tabela_pcp, null, p.peso_bruto - p.peso_bruto * 0.7,",
        "                            nvl(OP.limite_minimo_peso,",
        "                                p.peso_bruto - p.peso_bruto * nvl(OP.percentual_variacao_embalagem, "
        "0) / "
        "100)))) limite_peso,",
        "       le.ativo, OP.LOTE_ABATE_ETIQUETA,",
        "       decode(OP.operacao, 'P', decode(greatest(nvl(p.exige_etiqueta_interna, 0),",
        "                                                 nvl(OP.exige_etiqueta_interna_destino, 0)), 1, 1, "
        "0),",
        "              0) EXIGE_ETIQUETA_INTERNA",
        "  from vorma_ven.produto p, vorma_ven.linha l, vorma_mat.material m, vorma_ven.layout_exp le,",
        "       (select i.sequencial_produto, i.origem, t.id_tabela_pcp, i.id_item_tabela_pcp,",
        "               nvl(t.id_ordem_venda, i.id_ordem_venda) id_ordem_venda, i.data_producao, t.operacao,",
        "               i.qtd_minima_pecas, i.qtd_maxima_pecas,",
        "               i.quantidade_produzir + i.quantidade_produzir * nvl(i.tolerancia, 0) / 100 "
        "quantidade_produzir,",
        "               i.dias_validade, i.tipo_unidade_medida, i.limite_minimo_peso, i.limite_maximo_peso,",
        "               pl.numero_lote, pl.operacao_lote, i.id_parametro_lote, i.tara_ordem_producao, "
        "i.id_idioma,",
        "               i.data_etiqueta, i.imprime_validade, i.tara_embalagem tara_embalagem_Ordem, "
        "i.data_abate,",
        "               i.dias_congelamento, i.sexo, i.percentual_variacao_embalagem, i.lote_abate_etiqueta,",
        "               da.exige_etiqueta_interna exige_etiqueta_interna_destino",
        "          from vorma_pcp.item_tabela_pcp i, vorma_pcp.parametro_lote pl, vorma_pcp.tabela_pcp t,",
        "               vorma_ven.ordem_venda ov, vorma_pec.destino_abate da",
        "         where pl.id_parametro_lote(+) = i.id_parametro_lote",
        "           and t.id_tabela_pcp(+) = i.id_tabela_pcp",
        "           and ov.id_ordem_venda(+) = i.id_ordem_venda",
        "           and da.id_destino_abate(+) = ov.id_destino_abate",
        "           and t.id_tabela_pcp = :ordem_producao",
        "           and i.id_item_tabela_pcp = :id_item_tabela_pcp) OP",
        " where l.sequencial_linha = p.sequencial_linha",
        "   and m.codigo_material = p.codigo_material",
        "   and le.id_layout_exp(+) = m.id_layout_exp",
        "   and OP.sequencial_produto(+) = p.sequencial_produto",
        "   and p.codigo_produto = :codigo_produto",
        "   and nvl(OP.origem, l.origem) = :origem",
    };
}

// Both the package and the item are outer joined, so the product row survives without them; an
// item id that is 0 or belongs to another product leaves the product's own figures. The results
// depend on :p_qtd_pc, which is passed to peso_bruto_produto, so the query must be run again when
// that quantity changes.
QStringList Q_Tara()
{
    // For peso_embalagem a null or zero tara_ordem_producao gives way to the package's weight: 0
    // with a 0.8 package gives 0.8, while 1.2 is used as it stands. For tara_embalagem just a null
    // gives way, so an item tare of 0 is kept. The fallback subtracts the same package weight from
    // the function's result: 1.5 less 1.2 leaves 0.3. Both expressions must choose that weight
    // alike, or the package would be counted twice or missed when the two tares are added.
    return {
        "select p.utiliza_embalagem_plastica, nvl(p.peso_embalagem_plastica, 0) peso_embalagem_plastica,",
        "       nvl(decode(nvl(i.tara_ordem_producao, 0), 0, emb.peso, i.tara_ordem_producao), 0) "
        "peso_embalagem,",
        "       nvl(p.quantidade_embalagem, 0) quantidade_embalagem,",
        "       nvl(p.embalagem_individual, 0) embalagem_individual,",
        "       nvl(p.embalagem_coletiva, 0) embalagem_coletiva,",
        "       nvl(i.tara_embalagem, 0) + nvl(i.tara_ordem_producao, 0) tara_embalagem_prg,",
        "       nvl(i.tara_embalagem,",
        "           vorma_ven.peso_bruto_produto(p.sequencial_produto, 0, :p_qtd_pc, 1, "
        "i.tara_ordem_producao)",
        "           - nvl(decode(nvl(i.tara_ordem_producao, 0), 0, emb.peso, i.tara_ordem_producao), 0)) "
        "tara_embalagem,",
        "       vorma_ven.peso_bruto_produto(p.sequencial_produto, 0, :p_qtd_pc, 1, 0) tara_total",
        "  from vorma_ven.produto p, vorma_ven.embalagem emb, vorma_pcp.item_tabela_pcp i",
        " where emb.id_embalagem(+) = p.id_embalagem",
        "   and i.sequencial_produto(+) = p.sequencial_produto",
        "   and i.id_item_tabela_pcp(+) = :id_item_tabela_pcp",
        "   and p.codigo_produto = :codigo_produto",
    };
}

} // namespace ConsultasEstacao
