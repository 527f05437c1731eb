/*
 * Supplies the SQL used to check boxes and items against their production order, each statement as
 * a list of lines. The functions only build text: they open no query and keep no state, so the
 * caller hands the lines to a query, binds each name written after a colon and reads the columns
 * by their aliases. Parameter names and aliases are thus a contract with the callers, and renaming
 * one breaks whoever asks for it. A line followed by another ends in a blank, which keeps words
 * apart however the lines are joined. One statement updates; the others only read.
 */
#include "labels/U_GeraEtiquetaProducao_ConsultasValidacao.h"

namespace ConsultasValidacao {

// Pieces left for a product under an order item: the pieces that came in, less those that went out
// as the product itself, as other products of its group and through compositions. With 100 in and
// 30, 20 and 10 out, QUANTIDADE_PC_RESTANTE is 100 - (30 + 20 + 10) = 40; below zero, more went
// out than came in. The item and the product are looked up separately, so the product need not be
// the item's own. When either is not found there is no row at all, which differs from a balance of
// zero.
QStringList SaldoRastreabilidadePecas()
{
    // The item's factor multiplies the whole count of pieces in, and a Null factor counts as 1.
    // Pieces of other products in the group are first divided by their own item's factor: 40
    // pieces at factor 4 give 10, which an item at factor 2 counts as 20. A factor of 0 leaves the
    // quantity undivided, avoiding a division by zero, and the outer join keeps boxes without an
    // item. For the composition groups the largest product total counts, not the sum: totals of 12
    // and 15 give 15.
    return {
        "SELECT /*PRG #8214*/ ROUND(x.QUANTIDADE_PC_ENTRADA_CONV - (x.QUANTIDADE_PC_SAIDA_PRODUTO + ",
        "       x.QUANTIDADE_PC_SAIDA_GRUPO + x.QUANTIDADE_PC_COMPOSICAO), 2) QUANTIDADE_PC_RESTANTE ",
        "  FROM (SELECT NVL(i.fator_rastreabilidade_desossa, 1) * ( ",
        // Deboning weighings of the order's production orders: raw material of the product's group,
        "               (SELECT COUNT(1) ",
        "                  FROM vorma_pec.pesagem_desossa pd, vorma_pcp.ordem_producao op, ",
        "                       vorma_pcp.tabela_pcp t, vorma_pcp.linha_producao lp ",
        "                 WHERE op.id_ordem_producao = pd.id_ordem_producao ",
        "                   AND t.id_tabela_pcp = op.id_tabela_pcp ",
        "                   AND t.id_tabela_pcp = i.id_tabela_pcp ",
        "                   AND lp.id_linha_producao = t.id_linha_producao ",
        "                   AND lp.tipo_processo = 'D' ",
        "                   AND pd.sequencial_produto IN (SELECT gm.sequencial_produto ",
        "                                                   FROM vorma_pcp.grupo_materia_prima gm ",
        "                                                  WHERE gm.id_grupo = p.id_grupo)) ",
        // ... and the others.
        "             + (SELECT COUNT(1) ",
        "                  FROM vorma_pec.pesagem_desossa pd, vorma_pcp.ordem_producao op, ",
        "                       vorma_pcp.tabela_pcp t, vorma_pcp.linha_producao lp ",
        "                 WHERE op.id_ordem_producao = pd.id_ordem_producao ",
        "                   AND t.id_tabela_pcp = op.id_tabela_pcp ",
        "                   AND t.id_tabela_pcp = i.id_tabela_pcp ",
        "                   AND lp.id_linha_producao = t.id_linha_producao ",
        "                   AND lp.tipo_processo = 'D' ",
        "                   AND pd.sequencial_produto NOT IN (SELECT gm.sequencial_produto ",
        "                                                       FROM vorma_pcp.grupo_materia_prima gm ",
        "                                                      WHERE gm.id_grupo = p.id_grupo)) ",
        // Carcasses slaughtered on the order's day, classified for the sales order's destination,
        "             + (SELECT COUNT(1) ",
        "                  FROM vorma_pec.carcaca_pesagem cp, vorma_pec.lote_abate la, ",
        "                       vorma_pec.registro_abate ra, vorma_pec.ordem_compra_gado oc, ",
        "                       vorma_pcp.tabela_pcp t, vorma_pcp.linha_producao lp, ",
        "                       vorma_ven.ordem_venda ov, vorma_pec.destino_abate da ",
        "                 WHERE la.id_lote_abate = cp.id_lote_abate ",
        "                   AND ra.id_registro_abate = cp.id_registro_abate ",
        "                   AND oc.id_ordem_compra_gado = la.id_ordem_compra_gado ",
        "                   AND t.id_tabela_pcp = i.id_tabela_pcp ",
        "                   AND lp.id_linha_producao = t.id_linha_producao ",
        "                   AND lp.tipo_processo = 'M' ",
        "                   AND oc.data_abate = t.data_programacao ",
        "                   AND oc.codigo_empresa = t.codigo_empresa ",
        "                   AND ov.id_ordem_venda = i.id_ordem_venda ",
        "                   AND da.id_destino_abate = ov.id_destino_abate ",
        "                   AND ((da.modelo_rastreabilidade = 'N' ",
        "                         AND ra.resultado_classificacao IN ('EX', 'NR')) ",
        "                     OR (da.modelo_rastreabilidade IN ('S', 'B') ",
        "                         AND ra.resultado_classificacao = 'EX'))) ",
        // ... or, without a sales order, once for every domestic destination.
        "             + (SELECT COUNT(1) ",
        "                  FROM vorma_pec.carcaca_pesagem cp, vorma_pec.lote_abate la, ",
        "                       vorma_pec.registro_abate ra, vorma_pec.ordem_compra_gado oc, ",
        "                       vorma_pcp.tabela_pcp t, vorma_pcp.linha_producao lp, ",
        "                       vorma_pec.destino_abate da ",
        "                 WHERE la.id_lote_abate = cp.id_lote_abate ",
        "                   AND ra.id_registro_abate = cp.id_registro_abate ",
        "                   AND oc.id_ordem_compra_gado = la.id_ordem_compra_gado ",
        "                   AND t.id_tabela_pcp = i.id_tabela_pcp ",
        "                   AND lp.id_linha_producao = t.id_linha_producao ",
        "                   AND lp.tipo_processo = 'M' ",
        "                   AND oc.data_abate = t.data_programacao ",
        "                   AND oc.codigo_empresa = t.codigo_empresa ",
        "                   AND i.id_ordem_venda IS NULL ",
        "                   AND da.mercado_interno = 1 ",
        "                   AND da.tipo_destino = 'D' ",
        "                   AND ((da.modelo_rastreabilidade = 'N' ",
        "                         AND ra.resultado_classificacao IN ('EX', 'NR')) ",
        "                     OR (da.modelo_rastreabilidade IN ('S', 'B') ",
        "                         AND ra.resultado_classificacao = 'EX'))) ",
        "               ) QUANTIDADE_PC_ENTRADA_CONV, ",
        "               (SELECT NVL(SUM(l.quantidade), 0) ",
        "                  FROM vorma_pcp.lote_entrada l ",
        "                 WHERE l.id_tabela_pcp = i.id_tabela_pcp ",
        "                   AND l.sequencial_produto = p.sequencial_produto) QUANTIDADE_PC_SAIDA_PRODUTO, ",
        "               NVL(i.fator_rastreabilidade_desossa, 1) * ",
        "               (SELECT NVL(ROUND(SUM(DECODE(NVL(f.fator, 1), 0, l.quantidade, ",
        "                                            l.quantidade / NVL(f.fator, 1))), 2), 0) ",
        "                  FROM vorma_pcp.lote_entrada l, vorma_ven.produto pg, ",
        "                       (SELECT ig.id_item_tabela_pcp, ig.fator_rastreabilidade_desossa fator ",
        "                          FROM vorma_pcp.item_tabela_pcp ig) f ",
        "                 WHERE l.id_tabela_pcp = i.id_tabela_pcp ",
        "                   AND pg.sequencial_produto = l.sequencial_produto ",
        "                   AND pg.id_grupo = p.id_grupo ",
        "                   AND pg.sequencial_produto <> p.sequencial_produto ",
        "                   AND f.id_item_tabela_pcp(+) = l.id_item_tabela_pcp) QUANTIDADE_PC_SAIDA_GRUPO, ",
        "               (SELECT NVL(MAX(c.quantidade), 0) ",
        "                  FROM (SELECT SUM(l.quantidade) quantidade ",
        "                          FROM vorma_pcp.lote_entrada l, vorma_ven.produto pc ",
        "                         WHERE l.id_tabela_pcp = ",
        "                               (SELECT it.id_tabela_pcp ",
        "                                  FROM vorma_pcp.item_tabela_pcp it ",
        "                                 WHERE it.id_item_tabela_pcp = :ID_ITEM_TABELA_PCP) ",
        "                           AND pc.sequencial_produto = l.sequencial_produto ",
        "                           AND pc.id_grupo IN ",
        "                               (SELECT fc.id_grupo ",
        "                                  FROM vorma_pcp.familia_composicao_produto fc, ",
        "                                       vorma_ven.produto pf ",
        "                                 WHERE fc.sequencial_produto = pf.sequencial_produto ",
        "                                   AND pf.codigo_produto = :CODIGO_PRODUTO) ",
        "                         GROUP BY l.sequencial_produto) c) ",
        "             + (SELECT NVL(SUM(l.quantidade), 0) ",
        "                  FROM vorma_pcp.lote_entrada l ",
        "                 WHERE l.id_tabela_pcp = i.id_tabela_pcp ",
        "                   AND l.sequencial_produto IN (SELECT fc.sequencial_produto ",
        "                                                  FROM vorma_pcp.familia_composicao_produto fc ",
        "                                                 WHERE fc.id_grupo = p.id_grupo)) ",
        "               QUANTIDADE_PC_COMPOSICAO ",
        "          FROM vorma_pcp.item_tabela_pcp i, vorma_ven.produto p ",
        "         WHERE i.id_item_tabela_pcp = :ID_ITEM_TABELA_PCP ",
        "           AND p.codigo_produto = :CODIGO_PRODUTO) x ",
    };
}

// The item must exist and the code must be that of its product. An empty result therefore means
// either an unknown item or a box of another product, and the statement does not tell which.
QStringList SituacaoItem()
{
    return {
        " SELECT /*PRG #8214*/ i.situacao , ",
        "        i.quantidade_produzida ",
        "   FROM vorma_pcp.item_tabela_pcp i, ",
        "        vorma_ven.produto p ",
        "  WHERE i.sequencial_produto = p.sequencial_produto ",
        "    AND i.id_item_tabela_pcp = :id_item_tabela_pcp ",
        "    AND p.codigo_produto = :codigo_produto",
    };
}

// Boxes and weight recorded so far for an item, beside the quantity it may reach. The tolerance is
// a percentage added to the planned quantity: 200 with a tolerance of 5 gives 200 + (200 * 5) /
// 100 = 210, and a Null tolerance adds nothing. COUNT(1) counts lote_entrada rows, not the pieces
// in them.
QStringList TotalItemGenerico()
{
    // Because the statement groups, an item without recorded boxes gives no row instead of a count
    // of zero, so the caller has to read an empty result as nothing produced yet. The grouped
    // columns all belong to the one item selected and do not split its total; tolerancia is among
    // them because the limit is computed from it. The item's id appears twice under one parameter
    // name, and both places need the same value.
    return {
        " SELECT /*PRG #8214*/ COUNT(1) quantidade, SUM(l.peso) peso, i.situacao, ",
        "        i.quantidade_produzir + ((i.quantidade_produzir * nvl(i.tolerancia,0))/100) ",
        "        quantidade_produzir ",
        "   FROM vorma_ven.produto p, vorma_pcp.lote_entrada l, vorma_pcp.item_tabela_pcp i ",
        "  WHERE l.id_tabela_pcp = i.id_tabela_pcp ",
        "    AND p.sequencial_produto = l.sequencial_produto ",
        "    AND p.sequencial_produto = i.sequencial_produto ",
        "    AND l.id_tabela_pcp = :id_tabela_pcp ",
        "    AND p.codigo_produto = :codigo_produto ",
        "    AND l.id_item_tabela_pcp = :id_item_tabela_pcp ",
        "    AND i.id_item_tabela_pcp = :id_item_tabela_pcp ",
        "  GROUP BY i.situacao, i.quantidade_produzir, i.tolerancia",
    };
}

// Sets the item to 'C' whatever its situation was, so running it again changes nothing more. It
// does not check quantities; that decision belongs before the call. Unlike SituacaoItem it takes
// the product's sequencial_produto and not its code. When item and product do not match, no row is
// updated and the database raises no error.
QStringList ConcluirItemGenerico()
{
    return {
        " update /*PRG #8214*/ vorma_pcp.item_tabela_pcp ",
        "    set situacao = 'C' ",
        "  where id_item_tabela_pcp = :id_item_tabela_pcp ",
        "    and sequencial_produto = :sequencial_produto",
    };
}

// The setting belongs to a company, which is reached through the product's warehouse: product,
// almoxarifado, codigo_empresa, parametro_materiais. A Null setting comes back as 0, but a product
// without a warehouse, or a company without parameters, gives no row, so the caller needs its own
// answer for an empty result.
QStringList DiasFuturosEstoque()
{
    return {
        "SELECT /*PRG #8214*/ NVL(dias_futuros_estoque,0) dias_futuros_estoque ",
        "  FROM vorma_ven.produto pr, vorma_mat.almoxarifado a, vorma_mat.parametro_materiais p ",
        " WHERE p.codigo_empresa = a.codigo_empresa ",
        "   AND a.codigo_almoxarifado = pr.codigo_almoxarifado ",
        "   AND pr.codigo_produto = :codigo_produto",
    };
}

// The situation is computed by a packaged database function instead of being read from a column.
// Selecting from dual gives one row whatever the order, so an unknown order cannot be recognised
// by an empty result. The text is cut to its first 30 characters; a comparison with a longer one
// would not match.
QStringList SituacaoOrdem()
{
    // The two literals join into a single list entry, as no comma stands between them. This keeps
    // the parameter name right after the opening bracket.
    return {"SELECT /*PRG #8214*/ substr(vorma_pcp.pkg_historico_horas_tabela_pcp.situacao_tabela_pcp("
            ":id_tabela_pcp),1,30) situacao FROM dual"};
}

// An existence test: the constant 1 carries no data, and what matters is whether a row comes back.
// The chain runs from the product to its group and family, on to the family's raw materials and
// their material, and ends at the products made of that material. All joins are inner, so one
// missing link gives an empty result. Rows multiply along the way: a family with two raw
// materials, each with three products, gives six, so the row count has no meaning of its own.
QStringList ParametroRendimento()
{
    return {
        "SELECT /*PRG #8214*/ 1 ",
        "  FROM vorma_ven.produto p, vorma_pcp.grupo g, vorma_pcp.familia f, ",
        "       vorma_pcp.familia_materia_prima mp, vorma_mat.material m, vorma_ven.produto pmp ",
        " WHERE p.sequencial_produto = :sequencial_produto ",
        "   AND p.id_grupo = g.id_grupo ",
        "   AND g.id_familia = f.id_familia ",
        "   AND f.id_familia = mp.id_familia ",
        "   AND mp.codigo_material = m.codigo_material ",
        "   AND m.codigo_material = pmp.codigo_material",
    };
}

// Weight balance of one tracked reception item, taken from the boxes that point to it. A box with
// a reception item counts as Recepcionado; one without it counts as Produzido if it belongs to a
// production order and did not come from a return. With 500 received and 320 produced, Saldo is
// 180. Boxes that fit neither case, such as returns without a reception item, enter neither sum.
QStringList RastreioOrigem()
{
    // Saldo repeats both sums in full because a SELECT cannot use its own aliases, so a change to
    // either condition has to be made in both places. The join to lote_entrada is inner: an item
    // without boxes gives no row instead of zeros, and so does one whose ignorar_recepcao is
    // neither Null nor 0. Document type and number come from the item and fall back to the
    // reception's when Null, which is why the grouping lists both columns of each pair.
    return {
        "SELECT /*PRG #8214*/ r.id_ordem_recebimento id_ordemRecebimento, ",
        "       i.id_recepcao_item_rastreado, ",
        "       r.data_recepcao, ",
        "       pr.codigo_unidade_medida, ",
        "       pr.codigo_produto, ",
        "       SUBSTR(pr.descricao, 1, 40) descricao, ",
        "       r.sif, ",
        "       NVL(i.tipo_documento, r.tipo_documento) tipo_documento, ",
        "       NVL(i.numero_documento, r.numero_certificado) numero_documento, ",
        "       i.data_producao, ",
        "       i.data_validade, ",
        "       i.lote, ",
        "       NVL(SUM(CASE WHEN l.id_item_recepcao_produto IS NOT NULL THEN l.peso END), 0) Recepcionado, ",
        "       NVL(SUM(CASE WHEN l.id_item_recepcao_produto IS NULL AND l.id_tabela_pcp IS NOT NULL ",
        "                     AND l.id_item_lote_devolucao IS NULL THEN l.peso END), 0) Produzido, ",
        "       NVL(SUM(CASE WHEN l.id_item_recepcao_produto IS NOT NULL THEN l.peso END), 0) - ",
        "       NVL(SUM(CASE WHEN l.id_item_recepcao_produto IS NULL AND l.id_tabela_pcp IS NOT NULL ",
        "                     AND l.id_item_lote_devolucao IS NULL THEN l.peso END), 0) Saldo ",
        "  FROM vorma_pcp.recepcao_item_rastreado i, vorma_ven.recepcao_produto r, ",
        "       vorma_ven.produto pr, vorma_pcp.lote_entrada l ",
        " WHERE r.id_recepcao_produto = i.id_recepcao_produto ",
        "   AND pr.sequencial_produto = i.sequencial_produto ",
        "   AND l.id_rastreio_origem = i.id_recepcao_item_rastreado ",
        "   AND NVL(i.ignorar_recepcao, 0) = 0 ",
        "   AND i.id_recepcao_item_rastreado = :id_recepcao_item_rastreado ",
        " GROUP BY i.id_recepcao_item_rastreado, r.id_ordem_recebimento, r.data_recepcao, ",
        "          pr.codigo_unidade_medida, pr.codigo_produto, pr.descricao, r.sif, i.tipo_documento, ",
        "          r.tipo_documento, i.numero_documento, r.numero_certificado, i.data_producao, ",
        "          i.data_validade, i.lote",
    };
}

} // namespace ConsultasValidacao
