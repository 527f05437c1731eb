/*
 * Supplies the SQL texts used to check a box against its order item, its order and the received
 * goods it is traced to. Every function builds and returns a fresh list of lines and runs nothing,
 * so they share no state and need no order of calls. ConcluirItemGenerico is the one update; the
 * others are selects. The bind names and column aliases inside the texts are the contract with the
 * code that runs them, so renaming one here means changing that code too.
 */
#include "labels/ConsultasValidacao.h"

namespace ConsultasValidacao {

// The item is found by its id and must also belong to the given product code: an id paired with
// another product's code gives no row.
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

// The boxes are inner-joined and the select is grouped, so an item without boxes gives no row at
// all, not a count of zero.
QStringList TotalItemGenerico()
{
    // The target includes the tolerance as a percentage, with null taken as 0: 200 to produce with
    // a tolerance of 5 gives 200 + (200 * 5) / 100 = 210.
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

// Both keys must match; when they don't, the update changes nothing and raises no error.
QStringList ConcluirItemGenerico()
{
    return {
        " update /*PRG #8214*/ vorma_pcp.item_tabela_pcp ",
        "    set situacao = 'C' ",
        "  where id_item_tabela_pcp = :id_item_tabela_pcp ",
        "    and sequencial_produto = :sequencial_produto",
    };
}

// The product leads to its warehouse, the warehouse to its company, and the company to the
// parameter row. NVL covers only a null column: a gap in that chain gives no row.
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

QStringList SituacaoOrdem()
{
    // The two literals join into a single line, as no comma separates them.
    return {"SELECT /*PRG #8214*/ substr(vorma_pcp.pkg_historico_horas_tabela_pcp.situacao_tabela_pcp("
            ":id_tabela_pcp),1,30) situacao FROM dual"};
}

// An existence test: it gives a 1 for each raw material of the product's family whose material is
// also registered as a product, so what matters is whether a row comes back.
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

QStringList RastreioOrigem()
{
    // Each box traced to the item falls in one sum at most: with a reception item it counts as
    // received; without one, but with an order and no return lot, as produced. Boxes of 500
    // received, 320 produced and 40 from a return lot give 500, 320 and a balance of 180. Document
    // type and number come from the item first, then from the reception.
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
