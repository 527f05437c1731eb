/*
 * Supplies SQL texts, as lists of lines, that store a box, compare an item's planned and produced
 * quantities, and mark the item complete. Nothing runs here; the caller must bind the named
 * parameters. The insert writes producao as 1, which is the value the quantity query filters on,
 * so a stored box counts towards its item.
 */
#include "station/U_ProducaoAutomatizada_QueriesCaixa.h"

namespace ConsultasEstacao {

// Values match the columns by position, so a column added to one list needs its value at the same
// place in the other. The two decode calls store null when the bound value is 0.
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
    // A sum over no rows is null and needs nvl, while count already gives 0. Three boxes of 10
    // each give 3 by unit and 30 by weight.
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

QStringList ConcluirItem()
{
    // Both the item id and its product must match, otherwise no row changes.
    return {
        " update /*PRG# 4902*/ vorma_pcp.item_tabela_pcp set situacao = 'C'",
        "  where id_item_tabela_pcp = :id_item_tabela_pcp and sequencial_produto = :sequencial_produto",
    };
}

} // namespace ConsultasEstacao
