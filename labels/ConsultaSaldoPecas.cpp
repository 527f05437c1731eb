#include "labels/ConsultaSaldoPecas.h"

namespace ConsultasValidacao {

namespace {

// Carcass weighings of the order's slaughter day (its scheduled date, in its company) when the
// order is on a slaughter line, counted by the destinations da of the given tables; the caller
// adds the conditions of da and closes the select.
QStringList PesagensCarcaca(const QString& destinos)
{
    return {
        "        (select count(*)",
        "           from vorma_pcp.tabela_pcp t, vorma_pcp.linha_producao lp,",
        "                vorma_pec.ordem_compra_gado ocg, vorma_pec.lote_abate la,",
        "                vorma_pec.carcaca_pesagem cp, vorma_pec.registro_abate ra, " + destinos,
        "          where t.id_tabela_pcp = i.id_tabela_pcp",
        "            and lp.id_linha_producao = t.id_linha_producao",
        "            and lp.tipo_processo = 'M'",
        "            and ocg.data_abate = t.data_programacao",
        "            and ocg.codigo_empresa = t.codigo_empresa",
        "            and la.id_ordem_compra_gado = ocg.id_ordem_compra_gado",
        "            and cp.id_lote_abate = la.id_lote_abate",
        "            and ra.id_registro_abate = cp.id_registro_abate",
        "            and ((da.modelo_rastreabilidade = 'N'",
        "                  and ra.resultado_classificacao in ('EX', 'NR'))",
        "                 or (da.modelo_rastreabilidade in ('S', 'B')",
        "                     and ra.resultado_classificacao = 'EX'))",
    };
}

// Deboning weighings of the production orders of the order when it is on a deboning line, of
// raw material of the product's group or (naoPertence) of any other.
QStringList PesagensDesossa(bool naoPertence)
{
    return {
        "        (select count(*)",
        "           from vorma_pcp.tabela_pcp t, vorma_pcp.linha_producao lp,",
        "                vorma_pcp.ordem_producao op, vorma_pec.pesagem_desossa pd",
        "          where t.id_tabela_pcp = i.id_tabela_pcp",
        "            and lp.id_linha_producao = t.id_linha_producao",
        "            and lp.tipo_processo = 'D'",
        "            and op.id_tabela_pcp = t.id_tabela_pcp",
        "            and pd.id_ordem_producao = op.id_ordem_producao",
        QStringLiteral("            and %1exists (select 1 from vorma_pcp.grupo_materia_prima gm")
            .arg(naoPertence ? QStringLiteral("not ") : QString()),
        "                         where gm.id_grupo = p.id_grupo",
        "                           and gm.sequencial_produto = pd.sequencial_produto))",
    };
}

} // namespace

QStringList SaldoRastreabilidadePecas()
{
    QStringList sql = {
        "select /*PRG# 4902*/ x.quantidade_pc_saida_produto, x.quantidade_pc_saida_grupo,",
        "       x.quantidade_pc_composicao, x.quantidade_cabeca_entrada,",
        "       x.fator * x.quantidade_cabeca_entrada quantidade_pc_entrada_conv,",
        "       round(x.fator * x.quantidade_cabeca_entrada",
        "             - (x.quantidade_pc_saida_produto + x.quantidade_pc_saida_grupo",
        "                + x.quantidade_pc_composicao), 2) quantidade_pc_restante",
        "  from (select i.fator_rastreabilidade_desossa fator,",
        // Boxes of the product in the item's order.
        "        nvl((select sum(l.quantidade)",
        "               from vorma_pcp.lote_entrada l",
        "              where l.id_tabela_pcp = i.id_tabela_pcp",
        "                and l.sequencial_produto = p.sequencial_produto), 0) quantidade_pc_saida_produto,",
        // Boxes of the other products of its group, brought back to raw-material pieces by the
        // factor of their own item.
        "        round(i.fator_rastreabilidade_desossa",
        "              * nvl((select sum(decode(nvl(ii.fator_rastreabilidade_desossa, 1), 0, l.quantidade,",
        "                                       l.quantidade / nvl(ii.fator_rastreabilidade_desossa, 1)))",
        "                       from vorma_pcp.lote_entrada l, vorma_ven.produto pg,",
        "                            vorma_pcp.item_tabela_pcp ii",
        "                      where l.id_tabela_pcp = i.id_tabela_pcp",
        "                        and pg.sequencial_produto = l.sequencial_produto",
        "                        and pg.id_grupo = p.id_grupo",
        "                        and pg.sequencial_produto <> p.sequencial_produto",
        "                        and ii.id_tabela_pcp = l.id_tabela_pcp",
        "                        and ii.sequencial_produto = l.sequencial_produto",
        "                        and ii.id_item_tabela_pcp = l.id_item_tabela_pcp), 0), 2)",
        "          quantidade_pc_saida_grupo,",
        // The largest per-product total of the groups the product is composed of, plus the
        // boxes of the products composed of the product's group.
        "        nvl((select max(c.quantidade)",
        "               from (select sum(l.quantidade) quantidade",
        "                       from vorma_pcp.item_tabela_pcp ic, vorma_ven.produto pp,",
        "                            vorma_pcp.lote_entrada l, vorma_ven.produto pc",
        "                      where ic.id_item_tabela_pcp = :ID_ITEM_TABELA_PCP",
        "                        and pp.codigo_produto = :CODIGO_PRODUTO",
        "                        and l.id_tabela_pcp = ic.id_tabela_pcp",
        "                        and pc.sequencial_produto = l.sequencial_produto",
        "                        and pc.id_grupo in",
        "                            (select fc.id_grupo from vorma_pcp.familia_composicao_produto fc",
        "                              where fc.sequencial_produto = pp.sequencial_produto)",
        "                      group by l.sequencial_produto) c), 0)",
        "        + nvl((select sum(l.quantidade)",
        "                 from vorma_pcp.lote_entrada l",
        "                where l.id_tabela_pcp = i.id_tabela_pcp",
        "                  and l.sequencial_produto in",
        "                      (select fc.sequencial_produto from vorma_pcp.familia_composicao_produto fc",
        "                        where fc.id_grupo = p.id_grupo)), 0)",
        "          quantidade_pc_composicao,",
    };
    // Heads that entered the order.
    sql += PesagensDesossa(false);
    sql += QStringLiteral("        +");
    sql += PesagensDesossa(true);
    sql += QStringLiteral("        +");
    // Through the destination of the item's sale order.
    sql += PesagensCarcaca(QStringLiteral("vorma_ven.ordem_venda ov, vorma_pec.destino_abate da"));
    sql += QStringList{
        "            and ov.id_ordem_venda = i.id_ordem_venda",
        "            and da.id_destino_abate = ov.id_destino_abate)",
        "        +",
    };
    // Without a sale order, once for every domestic destination.
    sql += PesagensCarcaca(QStringLiteral("vorma_pec.destino_abate da"));
    sql += QStringList{
        "            and i.id_ordem_venda is null",
        "            and da.mercado_interno = 1",
        "            and da.tipo_destino = 'D') quantidade_cabeca_entrada",
        "          from vorma_pcp.item_tabela_pcp i, vorma_ven.produto p",
        "         where i.id_item_tabela_pcp = :ID_ITEM_TABELA_PCP",
        "           and p.codigo_produto = :CODIGO_PRODUTO) x",
    };
    return sql;
}

} // namespace ConsultasValidacao
