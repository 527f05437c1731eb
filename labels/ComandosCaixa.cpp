/*
 * Builds the SQL and PL/SQL texts for registering, replacing, shelving and cancelling a box;
 * nothing is run here, and the caller binds the named placeholders. The statements meet only in
 * the database. A replaced box is marked by ReprocessaCaixaAnterior() and recognised by those
 * marks in RestauraCaixaAnterior(), and a shelf slot counts as free while its id_lote_entrada is
 * null, which LiberaPrateleira() restores. The box must be inserted before AtualizaPrateleira(),
 * which finds it by numero_caixa and commits, making the session's earlier uncommitted work
 * permanent with it.
 */
#include "labels/ComandosCaixa.h"

namespace ComandosCaixa {

namespace {

// One column of the insert and the SQL that fills it. A valor goes into the statement as written,
// so it can hold an expression but must spell out its own placeholder.
struct Coluna
{
    const char* nome;
    const char* valor; // nullptr: ":" + nome
};

// One table feeds both the column list and the values, so a new column is a single entry and the
// two cannot drift apart. The trunc entries drop the time of day; data_abate and data_congelamento
// are stored as bound.
const Coluna colunasLoteEntrada[] = {
    {"id_lote_entrada", nullptr},
    {"numero_caixa", nullptr},
    {"data_producao", "trunc(:data_producao)"},
    {"sequencial_produto", nullptr},
    {"peso", nullptr},
    {"tipo_movimento", nullptr},
    {"especie_movimento", nullptr},
    {"id_parametro_lote", nullptr},
    {"data_validade", "trunc(:data_validade)"},
    {"quantidade", nullptr},
    {"tipo_embalagem", nullptr},
    {"tara_total", nullptr},
    {"reimpressao", nullptr},
    {"producao", nullptr},
    {"reprocessamento", nullptr},
    {"tara_embalagem", nullptr},
    {"tara_caixa", nullptr},
    {"id_tabela_pcp", nullptr},
    {"id_idioma", nullptr},
    {"id_item_tabela_pcp", nullptr},
    {"data_impressa", "trunc(:data_impressa )"},
    {"data_abate", nullptr},
    {"id_lote_anterior", nullptr},
    {"data_congelamento", nullptr},
    {"sexo", nullptr},
    {"codigo_sif", nullptr},
    {"id_local_producao", nullptr},
    {"id_linha_producao", nullptr},
    {"id_ordem_venda", nullptr},
    {"id_pallet", nullptr},
    {"nome_terminal", nullptr},
    {"peso_padrao_real", nullptr},
    {"ID_PROCESSO", nullptr},
    {"AGRUPARPROCESSO", nullptr},
    {"UTILIZA_PROCESSO_PRODUCAO", nullptr},
    {"QTDE_VARA", nullptr},
    {"ID_RECIPIENTE_INDUSTRIAL", nullptr},
    {"TARA_TOTAL_VARA", nullptr},
    {"PESO_RECIPIENTE", nullptr},
    {"ID_RECEPCAO_ORIGEM", nullptr},
    {"ID_RASTREIO_ORIGEM", nullptr},
};

// The shelves of the type: the product's ("P") or the loose ones ("A").
const char* const prateleirasDoTipo =
    "           and ((:tipo_prateleira = 'P' and p.sequencial_produto = :sequencial_produto) "
    "or (:tipo_prateleira = 'A' and p.sequencial_produto is null)) ";

} // namespace

QStringList InsereLoteEntrada()
{
    QStringList linhas{QStringLiteral(" INSERT INTO /*PRG #8214*/ vorma_pcp.lote_entrada ")};
    const int total = static_cast<int>(std::size(colunasLoteEntrada));
    for (int i = 0; i < total; ++i) {
        // The last entry closes the parenthesis instead of adding a comma, so the list runs from
        // "( id_lote_entrada," to "ID_RASTREIO_ORIGEM)".
        const QString separador = i + 1 < total ? QStringLiteral(",") : QStringLiteral(")");
        linhas << (i == 0 ? QStringLiteral(" ( ") : QStringLiteral("   ")) +
                      QLatin1String(colunasLoteEntrada[i].nome) + separador;
    }
    linhas << QStringLiteral(" VALUES ");
    for (int i = 0; i < total; ++i) {
        const Coluna& coluna = colunasLoteEntrada[i];
        // The entry peso has no valor and gives :peso, while data_producao gives
        // trunc(:data_producao).
        const QString valor = coluna.valor ? QLatin1String(coluna.valor) : u':' + QLatin1String(coluna.nome);
        const QString separador = i + 1 < total ? QStringLiteral(",") : QStringLiteral(")");
        linhas << (i == 0 ? QStringLiteral(" ( ") : QStringLiteral("   ")) + valor + separador;
    }
    return linhas;
}

// Marks the old box as replaced and books it through pkg_conta_corrente_lote. The warehouse is the
// box's own or, when that is null, its material's. Looping over a cursor means that a box not
// found, or one without its product or material row, changes nothing and raises no error.
QStringList ReprocessaCaixaAnterior()
{
    return {
        "DECLARE ",
        "  CURSOR c_caixa IS ",
        "    SELECT le.id_lote_entrada, le.sequencial_produto, ",
        "           NVL(le.codigo_almoxarifado, m.codigo_almoxarifado) codigo_almoxarifado, ",
        "           le.numero_caixa, le.data_producao, le.peso, le.tipo_movimento, le.especie_movimento ",
        "      FROM vorma_pcp.lote_entrada le, vorma_ven.produto p, vorma_mat.material m ",
        "     WHERE le.id_lote_entrada = :id_lote_entrada ",
        "       AND p.sequencial_produto = le.sequencial_produto ",
        "       AND m.codigo_material = p.codigo_material; ",
        "BEGIN ",
        "  FOR r IN c_caixa LOOP ",
        "    UPDATE vorma_pcp.lote_entrada SET REPROCESSAMENTO = 1, CANCELADO = 1 ",
        "     WHERE id_lote_entrada = r.id_lote_entrada; ",
        "    vorma_pcp.pkg_conta_corrente_lote.incluir(r.id_lote_entrada, NULL, NULL, NULL, NULL, NULL, ",
        "      r.sequencial_produto, r.codigo_almoxarifado, r.numero_caixa, r.Data_Producao, r.Peso, ",
        "      r.id_lote_entrada, r.Tipo_Movimento, r.especie_movimento, NULL, 'S', 0); ",
        "  END LOOP; ",
        "END; ",
    };
}

// An unknown ID_ETIQUETA_INTERNA updates no row and raises nothing.
QStringList VinculaEtiquetaInterna()
{
    return {"Begin UPDATE VORMA_PCP.ETIQUETA_INTERNA SET ID_LOTE_ENTRADA = :id_lote_entrada WHERE "
            "ID_ETIQUETA_INTERNA = :ID_ETIQUETA_INTERNA; END;"};
}

// Draws the key ahead of the insert, so the caller can bind it in InsereProducaoAutomatica(). A
// rollback does not give the number back, so gaps in the ids are normal.
QStringList SequenciaProducaoAutomatica()
{
    return {" select vorma_pcp.sq_producao_automatica.nextval id_producao_automatica from dual"};
}

// Creation time and user come from the database through sysdate and user, so the caller does not
// bind them.
QStringList InsereProducaoAutomatica()
{
    return {
        " insert into vorma_pcp.producao_automatica (id_producao_automatica, id_linha_producao,     ",
        "   id_pre_etiqueta, id_lote_entrada, data_producao, data_criacao, usuario_criacao,          ",
        "   string_plc, mensagem_erro, id_tabela_pcp, origem_automatica)                              ",
        " values (:id_producao_automatica, :id_linha_producao, :id_pre_etiqueta, :id_lote_entrada,  ",
        "   :data_producao, sysdate, user, :string_plc, :mensagem_erro, :id_tabela_pcp,              ",
        "   :origem_automatica)                                                                      ",
    };
}

// Adds to the count of the box and slaughter lot, or creates the row: 3 pieces stored and 2 bound
// give 5, while a missing row starts at 2. The quantity is an increment, so running this twice
// counts the pieces twice. Only the insert uses id_lote_entrada_lote_abate, but it has to be bound
// either way.
QStringList AtualizaLoteAbate()
{
    return {
        " begin update/*prg #8214*/ vorma_pcp.lote_entrada_lote_abate set quantidade_peca = quantidade_peca "
        "+ :quantidade_peca where id_lote_entrada = :id_lote_entrada and id_lote_abate = :id_lote_abate; if "
        "sql%notfound then insert into vorma_pcp.lote_entrada_lote_abate (quantidade_peca , "
        "id_lote_entrada_lote_abate , id_lote_entrada , id_lote_abate ) values (:quantidade_peca , "
        ":id_lote_entrada_lote_abate , :id_lote_entrada , :id_lote_abate ) ; end if; end;"};
}

// Shelves fill row by row (ordem): the next row of the type's shelves, aisle by aisle. Once the last
// slot of a shelf number is taken the shelves are full to the end, and the lowest free row of each
// shelf number is filled instead.
QStringList AtualizaPrateleira()
{
    // A shelf number's last slot is the one with the highest id_item_prateleira. While none of
    // those is taken, the target row is the highest taken ordem plus one: 3 gives 4, and empty
    // shelves give 1. Once one is taken, c_numeros goes through the shelf numbers in order and the
    // first free slot found wins. With no slot, or another tipo_prateleira, nothing is placed, yet
    // the COMMIT still runs. With a slot, numero_caixa must match exactly one box, or SELECT INTO
    // raises before the update.
    return {
        "DECLARE ",
        "  v_cheia NUMBER ::= 0; ",
        "  v_ordem NUMBER; ",
        "  v_id_item_prateleira NUMBER ::= NULL; ",
        "  v_id_lote_entrada NUMBER; ",
        "  CURSOR c_ultimos IS ",
        "    SELECT i.id_lote_entrada ",
        "      FROM vorma_pcp.item_prateleira i ",
        "     WHERE i.id_item_prateleira IN (SELECT MAX(i2.id_item_prateleira) ",
        "                                      FROM vorma_pcp.item_prateleira i2, vorma_pcp.prateleira p ",
        "                                     WHERE i2.id_prateleira = p.id_prateleira ",
        prateleirasDoTipo,
        "                                     GROUP BY p.numero_prateleira); ",
        "  CURSOR c_numeros IS ",
        "    SELECT p.numero_prateleira, MIN(i.ordem) ordem ",
        "      FROM vorma_pcp.item_prateleira i, vorma_pcp.prateleira p ",
        "     WHERE i.id_prateleira = p.id_prateleira ",
        "       AND i.id_lote_entrada IS NULL ",
        prateleirasDoTipo,
        "     GROUP BY p.numero_prateleira ",
        "     ORDER BY p.numero_prateleira; ",
        "  CURSOR c_livres(p_numero NUMBER, p_ordem NUMBER) IS ",
        "    SELECT i.id_item_prateleira ",
        "      FROM vorma_pcp.item_prateleira i, vorma_pcp.prateleira p ",
        "     WHERE i.id_prateleira = p.id_prateleira ",
        "       AND i.id_lote_entrada IS NULL ",
        "       AND i.ordem = p_ordem ",
        "       AND (p_numero IS NULL OR p.numero_prateleira = p_numero) ",
        prateleirasDoTipo,
        "     ORDER BY p.corredor, p.numero_prateleira, i.id_item_prateleira; ",
        "BEGIN ",
        "  IF :tipo_prateleira IN ('P', 'A') THEN ",
        "    FOR r IN c_ultimos LOOP ",
        "      IF r.id_lote_entrada IS NOT NULL THEN ",
        "        v_cheia ::= 1; ",
        "      END IF; ",
        "    END LOOP; ",
        "    IF v_cheia = 1 THEN ",
        "      FOR n IN c_numeros LOOP ",
        "        FOR s IN c_livres(n.numero_prateleira, n.ordem) LOOP ",
        "          IF v_id_item_prateleira IS NULL THEN ",
        "            v_id_item_prateleira ::= s.id_item_prateleira; ",
        "          END IF; ",
        "        END LOOP; ",
        "      END LOOP; ",
        "    ELSE ",
        "      SELECT NVL(MAX(i.ordem), 0) + 1 INTO v_ordem ",
        "        FROM vorma_pcp.item_prateleira i, vorma_pcp.prateleira p ",
        "       WHERE i.id_prateleira = p.id_prateleira ",
        "         AND i.id_lote_entrada IS NOT NULL ",
        prateleirasDoTipo + QStringLiteral(";"),
        "      FOR s IN c_livres(NULL, v_ordem) LOOP ",
        "        IF v_id_item_prateleira IS NULL THEN ",
        "          v_id_item_prateleira ::= s.id_item_prateleira; ",
        "        END IF; ",
        "      END LOOP; ",
        "    END IF; ",
        "    IF v_id_item_prateleira IS NOT NULL THEN ",
        "      SELECT l.id_lote_entrada INTO v_id_lote_entrada ",
        "        FROM vorma_pcp.lote_entrada l ",
        "       WHERE l.numero_caixa = :numero_caixa; ",
        "      UPDATE vorma_pcp.item_prateleira ",
        "         SET id_lote_entrada = v_id_lote_entrada ",
        "       WHERE id_item_prateleira = v_id_item_prateleira; ",
        "    END IF; ",
        "  END IF; ",
        "  COMMIT; ",
        "END; ",
    };
}

// Emptying the slot is what frees it, as AtualizaPrateleira() takes only slots with a null
// id_lote_entrada. For a box on no shelf nothing changes.
QStringList LiberaPrateleira()
{
    return {
        " UPDATE /*PRG #8214*/ vorma_pcp.item_prateleira ",
        "    SET id_lote_entrada = null ",
        "  WHERE id_lote_entrada = :id_lote_entrada ",
    };
}

// The package variables tell the database side that the deletion is a print cancellation, and why.
QStringList ExcluiLoteEntrada()
{
    // Package variables normally last as long as the database session, so the flag is lowered on
    // both paths; left at 1, a later ordinary deletion would still look like a cancellation. RAISE
    // hands the error to the caller after the reset.
    return {
        "BEGIN ",
        "  BEGIN ",
        "    vorma_pcp.pkg_lote_entrada.v_cancelando_impressao ::= 1; ",
        "    vorma_pcp.pkg_lote_entrada.v_motivo_nao_impressao ::= :motivo; ",
        "    DELETE vorma_pcp.lote_entrada WHERE id_lote_entrada = :id_lote_entrada; ",
        "    vorma_pcp.pkg_lote_entrada.v_cancelando_impressao ::= 0; ",
        "  EXCEPTION ",
        "    WHEN OTHERS THEN ",
        "      vorma_pcp.pkg_lote_entrada.v_cancelando_impressao ::= 0; ",
        "      RAISE; ",
        "  END; ",
        "END; ",
    };
}

// Only a box that is still marked as replaced gets its stock exit of today taken back, so that a
// cancel before the replacement was booked leaves the box's other bookings alone.
QStringList RestauraCaixaAnterior()
{
    // SQL%FOUND is true only if the update changed a row, so a second run deletes nothing. Of the
    // day's bookings only the one with the highest id goes. The window ends at 0.99999 of a day,
    // 86399.136 seconds, which is 23:59:59. A box with no booking today gets its marks cleared and
    // keeps its bookings.
    return {
        "BEGIN ",
        " UPDATE VORMA_PCP.LOTE_ENTRADA SET REPROCESSAMENTO = 0, CANCELADO = 0 WHERE ID_LOTE_ENTRADA = "
        ":id_lote_entrada AND REPROCESSAMENTO = 1 AND CANCELADO = 1;",
        " IF SQL%FOUND THEN ",
        " DELETE vorma_pcp.conta_corrente_lote cc WHERE cc.id_conta_corrente_lote IN (SELECT "
        "max(id_conta_corrente_lote) FROM vorma_pcp.conta_corrente_lote cc2 WHERE cc2.id_lote_entrada = "
        ":id_lote_entrada AND cc2.data_criacao BETWEEN trunc(SYSDATE) AND (trunc(SYSDATE)+0.99999) );",
        " END IF; ",
        "END; ",
    };
}

// AtualizaPrateleira() carries its own COMMIT; the other texts here contain none and stay open to
// a rollback until this one runs.
QStringList Commit()
{
    return {"Begin     ", "  commit; ", "End;      "};
}

} // namespace ComandosCaixa
