/*
 * Supplies the SQL that groups weighed pre-labels into separation lots and tracks their samples.
 * The destination query gives the lot rules of an order item, the active-order query ranks the
 * orders still open for a product, and the lot query finds the lot to continue. The insert and the
 * update store the outcome, and the other queries read it back: weights, lot ids, sample marks and
 * the last-label mark written to a pre-label decide what the next lookup returns.
 */
#include "station/ConsultasEstacaoLote.h"

namespace ConsultasEstacao {

// Reaches the destination through the item's own sales order, by inner joins, so an item without a
// sales order, or whose sales order has no destination, gives no row. quantidade_produzir comes
// out as a weight: type 'P' is taken as it stands, and other types are multiplied by the product's
// net weight, so 100 units of 12.5 kg become 1250.
QStringList Q_DestinoOP()
{
    return {
        "select d.id_destino_abate, d.sigla, d.utiliza_separacao_lote, d.qtde_maxima_kg_lote,",
        "       d.formatacao_lote, d.tempo_parada_lote, d.coleta_primeira_caixa_lote,",
        "       d.coleta_ultima_caixa_lote, d.coleta_aleatoria_caixa_lote, d.qtde_caixa_coleta_lote,",
        "       d.utiliza_coleta_lote, d.id_familia,",
        "       decode(it.tipo_unidade_medida, 'P', it.quantidade_produzir,",
        "              it.quantidade_produzir * pr.peso_liquido) quantidade_produzir,",
        "       d.controle_lote_por_op",
        "  from vorma_pec.destino_abate d, vorma_ven.ordem_venda ov, vorma_pcp.item_tabela_pcp it,",
        "       vorma_pcp.tabela_pcp t, vorma_ven.produto pr",
        " where ov.id_destino_abate = d.id_destino_abate",
        "   and it.id_ordem_venda = ov.id_ordem_venda",
        "   and t.id_tabela_pcp = it.id_tabela_pcp",
        "   and pr.sequencial_produto = it.sequencial_produto",
        "   and it.id_tabela_pcp = :id_tabela_pcp",
        "   and it.sequencial_produto = :sequencial_produto",
    };
}

// The two halves share one parameter: id 57 makes the first half's test against 0 fail and leaves
// just the second. Latest means the highest id, not the highest sequencia_lote. With no lot for
// that date and product, max is null and the first half returns nothing. data_lote is compared by
// equality, so the bound date must carry the same time part as the stored one.
QStringList Q_LoteSeparacao()
{
    // With id 0 the latest lot of the day for the product; with an id, that lot.
    return {
        "select l.*",
        "  from vorma_pcp.lote_separacao l",
        " where l.id_lote_separacao = (select max(m.id_lote_separacao)",
        "                                from vorma_pcp.lote_separacao m",
        "                               where m.data_lote = :data_producao",
        "                                 and m.sequencial_produto = :sequencial_produto)",
        "   and :id_lote_separacao = 0",
        "union all",
        "select l.*",
        "  from vorma_pcp.lote_separacao l",
        " where l.id_lote_separacao = :id_lote_separacao",
    };
}

// An aggregate without grouping returns one row even for a lot with no samples, with qtd_amostras
// at 0. It counts rows marked 'S' in amostra; amostra_automatica, which Q_PreEtiqueta sums, plays
// no part.
QStringList Q_PreEtiquetaQtdAmostra()
{
    return {
        "select count(p.amostra) qtd_amostras from vorma_pcp.pre_etiqueta p where p.amostra = 'S' and "
        "p.id_lote_separacao = :id_lote_separacao",
    };
}

// Binding 0 to the product, pre-label or order parameter turns that filter off, since the decode
// then compares the column with itself. The day filter stays on even when a pre-label id is given,
// and its half-open range takes in every time of day if the bound date is midnight. ETIQUETA joins
// two zero-padded numbers, 9 and 10 digits wide: product 1234 and pre-label 567 give
// 0000012340000000567. The order item is matched by order and product, so a product listed twice
// in an order would repeat its pre-labels.
QStringList Q_PreEtiqueta()
{
    // The lot figures cover every pre-label of the lot, whatever the filters.
    return {
        "SELECT T.*, S.DATA_LOTE,",
        "       (SELECT SUM(P.PESO_LIQUIDO) FROM VORMA_PCP.PRE_ETIQUETA P",
        "         WHERE P.ID_LOTE_SEPARACAO = T.ID_LOTE_SEPARACAO) TOTAL_PESO_LIQUIDO,",
        "       (SELECT MAX(P.SEQUENCIA_ETIQUETA) FROM VORMA_PCP.PRE_ETIQUETA P",
        "         WHERE P.ID_LOTE_SEPARACAO = T.ID_LOTE_SEPARACAO) ULTIMA_SEQUENCIA,",
        "       DECODE(T.AMOSTRA, 'S', 'Pesagem Selecionada para Amostra') DESCRICAO_AMOSTRA,",
        "       (SELECT SUM(P.AMOSTRA_AUTOMATICA) FROM VORMA_PCP.PRE_ETIQUETA P",
        "         WHERE P.ID_LOTE_SEPARACAO = T.ID_LOTE_SEPARACAO) TOTAL_AMOSTRA_AUTOMATICA,",
        "       VORMA_PCP.PKG_LOTE_SEPARACAO.ETIQUETA_LOTE(S.DATA_LOTE, PR.CODIGO_PRODUTO, S.SEQUENCIA_LOTE,",
        "                                                  D.FORMATACAO_LOTE) ETIQUETA_LOTE,",
        "       D.QTDE_MAXIMA_KG_LOTE, D.QTDE_CAIXA_COLETA_LOTE, PR.CODIGO_PRODUTO,",
        "       PR.DESCRICAO DESCRICAO_PRODUTO, TO_CHAR(T.DATA_CRIACAO, 'HH24:MI') HORA_CRIACAO,",
        "       LPAD(PR.CODIGO_PRODUTO, 9, '0') || LPAD(T.ID_PRE_ETIQUETA, 10, '0') ETIQUETA,",
        "       (SELECT ROUND(SUM(P.PESO_LIQUIDO) / COUNT(*), 2) FROM VORMA_PCP.PRE_ETIQUETA P",
        "         WHERE P.ID_LOTE_SEPARACAO = T.ID_LOTE_SEPARACAO) MEDIA_PESO_LIQUIDO",
        "  FROM VORMA_PCP.PRE_ETIQUETA T, VORMA_PCP.LOTE_SEPARACAO S, VORMA_PCP.ITEM_TABELA_PCP I,",
        "       VORMA_VEN.ORDEM_VENDA OV, VORMA_PEC.DESTINO_ABATE D, VORMA_VEN.PRODUTO PR",
        " WHERE T.ID_LOTE_SEPARACAO = S.ID_LOTE_SEPARACAO",
        "   AND I.ID_TABELA_PCP = T.ID_TABELA_PCP",
        "   AND I.SEQUENCIAL_PRODUTO = T.SEQUENCIAL_PRODUTO",
        "   AND OV.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA",
        "   AND D.ID_DESTINO_ABATE = OV.ID_DESTINO_ABATE",
        "   AND PR.SEQUENCIAL_PRODUTO = T.SEQUENCIAL_PRODUTO",
        "   AND T.DATA_CRIACAO >= :DATA_PRODUCAO",
        "   AND T.DATA_CRIACAO < :DATA_PRODUCAO + 1",
        "   AND T.SEQUENCIAL_PRODUTO = DECODE(:SEQUENCIAL_PRODUTO, 0, T.SEQUENCIAL_PRODUTO, "
        ":SEQUENCIAL_PRODUTO)",
        "   AND T.ID_PRE_ETIQUETA = DECODE(:ID_PRE_ETIQUETA, 0, T.ID_PRE_ETIQUETA, :ID_PRE_ETIQUETA)",
        "   AND T.ID_TABELA_PCP = DECODE(:ID_TABELA_PCP, 0, T.ID_TABELA_PCP, :ID_TABELA_PCP)",
        " ORDER BY S.SEQUENCIA_LOTE DESC, T.SEQUENCIA_ETIQUETA DESC",
    };
}

// Lists the candidate orders with the one to use next first: lowest prioridade, then lowest order
// id. Only pre-labels already in a lot count as weight, so a 1250 kg item with 1000 kg in lots has
// a restante of 250. Nothing filters on restante, which may reach zero or go negative; an order
// leaves the list once one of its pre-labels for the product has ultima_etiqueta_lote = 1. An
// order without hour history stays, with a null situacao_op.
QStringList Q_BuscaOPAtiva()
{
    // qtde_maxima_kg_lote: the item's quantity in kg, the lot limit of an order under lot control.
    return {
        "select op.*, op.qtde_maxima_kg_lote - op.peso_liquido restante",
        "  from (select t.id_tabela_pcp, lpad(t.id_tabela_pcp, 9, '0') OP, t.descricao, t.prioridade,",
        "               t.data_fechamento, t.usuario_fechamento, t.data_encerramento, h.situacao "
        "situacao_op,",
        "               i.quantidade_produzir, t.data_programacao programado_op,",
        "               decode(i.tipo_unidade_medida, 'P', i.quantidade_produzir,",
        "                      i.quantidade_produzir * pr.peso_liquido) qtde_maxima_kg_lote,",
        "               nvl((select sum(pe.peso_liquido)",
        "                      from vorma_pcp.pre_etiqueta pe",
        "                     where pe.id_tabela_pcp = t.id_tabela_pcp",
        "                       and pe.sequencial_produto = i.sequencial_produto",
        "                       and pe.id_lote_separacao is not null), 0) peso_liquido",
        "          from vorma_pcp.tabela_pcp t, vorma_pcp.item_tabela_pcp i, vorma_ven.ordem_venda ov,",
        "               vorma_ven.produto pr,",
        // The order's latest entry of its hour history.
        "               (select hh.id_tabela_pcp, hh.situacao",
        "                  from vorma_pcp.historico_horas_tabela_pcp hh",
        "                 where hh.id_historico_horas_tabela_pcp =",
        "                       (select max(h2.id_historico_horas_tabela_pcp)",
        "                          from vorma_pcp.historico_horas_tabela_pcp h2",
        "                         where h2.id_tabela_pcp = hh.id_tabela_pcp)) h",
        "         where i.id_tabela_pcp = t.id_tabela_pcp",
        "           and ov.id_ordem_venda = i.id_ordem_venda",
        "           and pr.sequencial_produto = i.sequencial_produto",
        "           and h.id_tabela_pcp(+) = t.id_tabela_pcp",
        "           and i.sequencial_produto = :sequencial_produto",
        "           and t.id_linha_producao = :id_linha_producao",
        "           and ov.id_destino_abate = :id_destino_abate",
        "           and t.data_programacao = :data_producao",
        "           and not exists (select 1",
        "                             from vorma_pcp.pre_etiqueta u",
        "                            where u.id_tabela_pcp = t.id_tabela_pcp",
        "                              and u.sequencial_produto = i.sequencial_produto",
        "                              and u.ultima_etiqueta_lote = 1)) op",
        " order by op.prioridade, op.id_tabela_pcp",
    };
}

// The caller supplies every value, the id included, so it must obtain a free id first and work out
// sequencia_lote itself. That sequence goes into the lot label and the sort order of
// Q_PreEtiqueta. data_lote must be bound in the form Q_LoteSeparacao will later search by.
QStringList Q_InsereLoteSeparacao()
{
    return {
        "insert into vorma_pcp.lote_separacao (id_lote_separacao, codigo_empresa, data_lote, "
        "sequencial_produto, sequencia_lote, peso_limite_lote, peso_produzido, total_amostras, situacao) "
        "values",
        "(:id_lote_separacao, :codigo_empresa, :data_lote, :sequencial_produto, :sequencia_lote, "
        ":peso_limite_lote, :peso_produzido, :total_amostras, :situacao)",
    };
}

// Overwrites all the listed columns at once, so a caller changing one value must bind the current
// values of the others or lose them. Changing data_criacao can move the pre-label to another day
// in Q_PreEtiqueta, and setting ultima_etiqueta_lote to 1 takes its order out of Q_BuscaOPAtiva
// for that product.
QStringList Q_AlteraPreEtiqueta()
{
    return {
        "update vorma_pcp.pre_etiqueta set",
        "       peso_liquido = :peso_liquido, tara = :tara, pecas = :pecas,",
        "       id_lote_separacao = :id_lote_separacao, data_criacao = :data_criacao,",
        "       sequencia_etiqueta = :sequencia_etiqueta, amostra = :amostra,",
        "       amostra_automatica = :amostra_automatica, user_separacao_amostra = :user_separacao_amostra,",
        "       data_separacao_amostra = :data_separacao_amostra, ultima_etiqueta_lote = "
        ":ultima_etiqueta_lote,",
        "       id_tabela_pcp = :id_tabela_pcp",
        "where id_pre_etiqueta = :id_pre_etiqueta",
    };
}

} // namespace ConsultasEstacao
