// Blocks of the shapes the station sends, run on the development database.
#include "ErpTestConnection.h"

namespace {

using erptest::ErpConnectionTest;

// Starts each test with two boxes of product 10: box 1 weighs 5.5 and box 2 weighs 6.5. The
// expected weights further down build on these values.
class PlsqlBlocks : public ErpConnectionTest
{
protected:
    void SetUp() override
    {
        exec(QStringLiteral(
            "INSERT INTO vorma_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, "
            "producao) VALUES (1, '00000001', 10, 5.5, 0), (2, '00000002', 10, 6.5, 0)"));
    }
};

// Update first, insert only if no row was hit: sql%notfound refers to the statement just before
// it, so nothing may come between them. Binding is by name, as four values fill seven
// placeholders. The comment between UPDATE and the table name must survive translation.
const QString kSlaughterLotBlock = QStringLiteral(
    " begin update/*prg #8214*/ vorma_pcp.lote_entrada_lote_abate set quantidade_peca = quantidade_peca + "
    ":quantidade_peca where id_lote_entrada = :id_lote_entrada and id_lote_abate = :id_lote_abate; if "
    "sql%notfound "
    "then insert into vorma_pcp.lote_entrada_lote_abate (quantidade_peca , id_lote_entrada_lote_abate , "
    "id_lote_entrada , id_lote_abate ) values (:quantidade_peca , :id_lote_entrada_lote_abate , "
    ":id_lote_entrada , "
    ":id_lote_abate ) ; end if; end;");

// The first call finds no row and inserts 100 with 4 pieces. The second hits that row, adds 3 to
// make 7 and leaves its row id 101 unused. Lot 8 has no row yet, so it gets 102.
TEST_F(PlsqlBlocks, updateElseInsert_insertsOnceThenAddsPieces)
{
    auto book = [&](double pieces, double rowId, double lot) {
        run(kSlaughterLotBlock, {{"QUANTIDADE_PECA", pieces},
                                 {"ID_LOTE_ENTRADA_LOTE_ABATE", rowId},
                                 {"ID_LOTE_ENTRADA", 1.0},
                                 {"ID_LOTE_ABATE", lot}});
    };
    book(4, 100, 7);
    book(3, 101, 7);
    book(2, 102, 8);
    EXPECT_EQ(scalar("SELECT group_concat(id_lote_entrada_lote_abate || ':' || id_lote_abate || ':' || "
                     "quantidade_peca, ' ') "
                     "FROM (SELECT * FROM vorma_pcp.lote_entrada_lote_abate ORDER BY 1)")
                  .toString(),
              QStringLiteral("100:7:7 102:8:2"));
}

// The flag is raised only around the delete, so that triggers can tell a cancellation from another
// delete. The handler lowers it before raising the error again; without that step a failed delete
// would leave it at 1 for later work on the connection.
const QString kCancellationBlock =
    QStringLiteral("begin\n"
                   "  begin\n"
                   "    vorma_pcp.pkg_lote_entrada.v_cancelando_impressao := 1;\n"
                   "    vorma_pcp.pkg_lote_entrada.v_motivo_nao_impressao := :motivo;\n"
                   "    delete vorma_pcp.lote_entrada where id_lote_entrada = :id_lote_entrada;\n"
                   "    vorma_pcp.pkg_lote_entrada.v_cancelando_impressao := 0;\n"
                   "  exception\n"
                   "    when others then\n"
                   "      vorma_pcp.pkg_lote_entrada.v_cancelando_impressao := 0;\n"
                   "      raise;\n"
                   "  end;\n"
                   "end;");

// Adds probes that run in the middle of the delete, the only moment at which the flag is 1.
class Cancellation : public PlsqlBlocks
{
protected:
    void SetUp() override
    {
        // The base set-up must still run, since it inserts the two boxes that the triggers act on.
        PlsqlBlocks::SetUp();
        // TEMP triggers may name a table of another attached database and vanish with the
        // connection. The first records both package variables as they stand during the delete;
        // the second makes box 2 impossible to delete, which gives the failure path a predictable
        // error.
        exec(QStringLiteral(
            "CREATE TEMP TABLE seen_by_trigger (cancelando, motivo);"
            "CREATE TEMP TRIGGER test_log_delete AFTER DELETE ON vorma_pcp.lote_entrada BEGIN "
            "  INSERT INTO seen_by_trigger VALUES "
            "(erp_pkgvar('vorma_pcp.pkg_lote_entrada.v_cancelando_impressao'), "
            "                                      "
            "erp_pkgvar('vorma_pcp.pkg_lote_entrada.v_motivo_nao_impressao')); END;"
            "CREATE TEMP TRIGGER test_locked_box BEFORE DELETE ON vorma_pcp.lote_entrada "
            "WHEN OLD.id_lote_entrada = 2 BEGIN SELECT RAISE(ABORT, 'caixa bloqueada'); END;"));
    }
    // Reads the package variable from plain SQL, outside any block.
    QVariant flag()
    {
        return scalar("SELECT erp_pkgvar('vorma_pcp.pkg_lote_entrada.v_cancelando_impressao')");
    }
};

TEST_F(Cancellation, triggerSeesTheVariablesAndTheFlagIsResetAfter)
{
    run(kCancellationBlock, {{"MOTIVO", QStringLiteral("04-Falha na impressão")}, {"ID_LOTE_ENTRADA", 1.0}});
    // The row was written by the trigger, so "1" is the flag during the delete; the next check
    // reads it after the block has ended.
    EXPECT_EQ(scalar("SELECT cancelando || '|' || motivo FROM seen_by_trigger").toString(),
              QStringLiteral("1|04-Falha na impressão"));
    EXPECT_EQ(flag().toInt(), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM vorma_pcp.lote_entrada WHERE id_lote_entrada = 1").toInt(), 0);
}

TEST_F(Cancellation, failingDeleteResetsTheFlagAndReachesTheCaller)
{
    // The exact trigger text must come back: RAISE in the handler passes on the original error,
    // not a new one.
    EXPECT_EQ(failure(kCancellationBlock, {{"MOTIVO", QStringLiteral("01-x")}, {"ID_LOTE_ENTRADA", 2.0}}),
              QStringLiteral("caixa bloqueada"));
    EXPECT_EQ(flag().toInt(), 0);
    // The BEFORE trigger aborts the delete, so the AFTER trigger leaves no row behind.
    EXPECT_EQ(scalar("SELECT count(*) FROM seen_by_trigger").toInt(), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM vorma_pcp.lote_entrada WHERE id_lote_entrada = 2").toInt(), 1);
}

// Fills the first free slot of the next row of the product's shelves, by aisle and shelf number.
const QString kShelfBlock = QStringLiteral(
    "declare\n"
    "  v_id_lote_entrada number;\n"
    "  v_ordem number;\n"
    "  v_id_item_prateleira number := null;\n"
    "  cursor c_livres(p_ordem number) is\n"
    "    select i.id_item_prateleira\n"
    "      from vorma_pcp.item_prateleira i, vorma_pcp.prateleira p\n"
    "     where i.id_prateleira = p.id_prateleira\n"
    "       and p.sequencial_produto = :sequencial_produto\n"
    "       and i.ordem = p_ordem and i.id_lote_entrada is null\n"
    "     order by p.corredor, p.numero_prateleira;\n"
    "begin\n"
    "  select id_lote_entrada into v_id_lote_entrada from vorma_pcp.lote_entrada where numero_caixa = "
    ":numero_caixa;\n"
    "  select nvl(max(i.ordem), 0) + 1 into v_ordem\n"
    "    from vorma_pcp.item_prateleira i, vorma_pcp.prateleira p\n"
    "   where i.id_prateleira = p.id_prateleira and p.sequencial_produto = :sequencial_produto\n"
    "     and i.id_lote_entrada is not null;\n"
    "  for r in c_livres(v_ordem) loop\n"
    "    if v_id_item_prateleira is null then\n"
    "      v_id_item_prateleira := r.id_item_prateleira;\n"
    "    end if;\n"
    "  end loop;\n"
    "  if v_id_item_prateleira is not null then\n"
    "    update vorma_pcp.item_prateleira set id_lote_entrada = v_id_lote_entrada\n"
    "     where id_item_prateleira = v_id_item_prateleira;\n"
    "  end if;\n"
    "  commit;\n"
    "end;");

// Shelf 2 stands in aisle 1, so it comes before shelf 1. At first no slot is taken: the maximum is
// NULL, nvl makes it 0 and row 1 is searched, where slot 21 comes before 11. Then the highest used
// row is 1, so row 2 is searched and 22 is taken; slot 11 stays free. The loop reads on through
// the cursor, but the null test keeps only the first id.
TEST_F(PlsqlBlocks, shelfBlock_fillsSlotsRowByRowInAisleOrder)
{
    // The shelf with the lower id gets the higher aisle, so ordering by id instead of by aisle
    // would fill slot 11 and fail the test.
    exec(QStringLiteral(
        "INSERT INTO vorma_pcp.prateleira (id_prateleira, tipo, corredor, numero_prateleira, "
        "sequencial_produto) VALUES (1, 'P', 2, 1, 10), (2, 'P', 1, 1, 10);"
        "INSERT INTO vorma_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem) VALUES "
        "(11, 1, 1), (12, 1, 2), (21, 2, 1), (22, 2, 2)"));
    run(kShelfBlock, {{"SEQUENCIAL_PRODUTO", 10.0}, {"NUMERO_CAIXA", QStringLiteral("00000001")}});
    run(kShelfBlock, {{"SEQUENCIAL_PRODUTO", 10.0}, {"NUMERO_CAIXA", QStringLiteral("00000002")}});
    EXPECT_EQ(scalar("SELECT group_concat(id_item_prateleira || '=' || id_lote_entrada, ' ') FROM "
                     "(SELECT * FROM vorma_pcp.item_prateleira WHERE id_lote_entrada IS NOT NULL ORDER BY 1)")
                  .toString(),
              QStringLiteral("21=1 22=2"));
}

// In the WHERE clause both sides are the column, so the condition holds for each row and both
// weights become 1. Had the variable won, 99 would match nothing and the sum would stay 12. A
// VALUES list has no columns in scope, so there the same names mean the variables 99 and 'X'.
TEST_F(PlsqlBlocks, columnsOfTheStatementHideVariablesOfTheSameName)
{
    run(QStringLiteral(
        "declare id_lote_entrada number := 99; numero_caixa varchar2(30) := 'X';\n"
        "begin\n"
        "  update vorma_pcp.lote_entrada set peso = 1 where id_lote_entrada = id_lote_entrada;\n"
        "  insert into vorma_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto)\n"
        "  values (id_lote_entrada, numero_caixa, 10);\n"
        "end;"));
    EXPECT_EQ(
        scalar("SELECT sum(peso) FROM vorma_pcp.lote_entrada WHERE id_lote_entrada IN (1, 2)").toDouble(),
        2.0);
    EXPECT_EQ(scalar("SELECT numero_caixa FROM vorma_pcp.lote_entrada WHERE id_lote_entrada = 99").toString(),
              QStringLiteral("X"));
}

// COMMIT inside the block fixes the first weight at 10. The error undoes only what came after it,
// so box 2 goes from 20 back to 6.5.
TEST_F(PlsqlBlocks, failedBlockLeavesNothingButWhatItCommitted)
{
    EXPECT_FALSE(
        failure(QStringLiteral("begin\n"
                               "  update vorma_pcp.lote_entrada set peso = 10 where id_lote_entrada = 1;\n"
                               "  commit;\n"
                               "  update vorma_pcp.lote_entrada set peso = 20 where id_lote_entrada = 2;\n"
                               "  raise_application_error(-20001, 'stop');\n"
                               "end;"))
            .isEmpty());
    EXPECT_EQ(scalar("SELECT group_concat(peso, ' ') FROM (SELECT peso FROM vorma_pcp.lote_entrada ORDER BY "
                     "id_lote_entrada)")
                  .toString(),
              QStringLiteral("10 6.5"));
}

// The caller already holds a transaction, so the failing block must undo its own update without
// ending that transaction. The caller's 7 then survives to the COMMIT, while box 2 keeps 6.5.
TEST_F(PlsqlBlocks, blockInsideCallersTransactionIsUndoneAloneWhenItFails)
{
    exec("BEGIN");
    exec("UPDATE vorma_pcp.lote_entrada SET peso = 7 WHERE id_lote_entrada = 1");
    EXPECT_FALSE(
        failure(QStringLiteral("begin update vorma_pcp.lote_entrada set peso = 8 where id_lote_entrada = 2; "
                               "raise no_data_found; end;"))
            .isEmpty());
    exec("COMMIT");
    EXPECT_EQ(scalar("SELECT group_concat(peso, ' ') FROM (SELECT peso FROM vorma_pcp.lote_entrada ORDER BY "
                     "id_lote_entrada)")
                  .toString(),
              QStringLiteral("7 6.5"));
}

// Marks the box as replaced and books its exit ('S') from the warehouse. The warehouse comes from
// the box or, when that is NULL, from the material. The inner joins mean that a box without a
// matching product and material gives no row, so it is neither marked nor booked. Fields of r are
// written in mixed case and must still resolve.
const QString kReplacedBoxBlock = QStringLiteral(
    "declare\n"
    "  cursor c_caixa is\n"
    "    select le.id_lote_entrada, le.sequencial_produto,\n"
    "           nvl(le.codigo_almoxarifado, m.codigo_almoxarifado) codigo_almoxarifado, le.numero_caixa,\n"
    "           le.data_producao, le.peso, le.tipo_movimento, le.especie_movimento\n"
    "      from vorma_pcp.lote_entrada le, vorma_ven.produto p, vorma_mat.material m\n"
    "     where le.id_lote_entrada = :id_lote_entrada\n"
    "       and p.sequencial_produto = le.sequencial_produto\n"
    "       and m.codigo_material = p.codigo_material;\n"
    "begin\n"
    "  for r in c_caixa loop\n"
    "    update vorma_pcp.lote_entrada set reprocessamento = 1, cancelado = 1\n"
    "     where id_lote_entrada = r.id_lote_entrada;\n"
    "    vorma_pcp.pkg_conta_corrente_lote.incluir(r.id_lote_entrada, null, null, null, null, null,\n"
    "      r.sequencial_produto, r.codigo_almoxarifado, r.numero_caixa, r.Data_Producao, r.Peso,\n"
    "      r.id_lote_entrada, r.Tipo_Movimento, r.especie_movimento, null, 'S', 0);\n"
    "  end loop;\n"
    "end;");

// Reverses the replacement: clears both flags and deletes the box's booking with the highest id
// among those created today. The upper bound, midnight plus 0.99999 of a day, ends 0.864 seconds
// before the next midnight. The delete uses a table alias and has no FROM, as Oracle allows.
const QString kRestoreBlock =
    QStringLiteral("BEGIN\n"
                   " UPDATE VORMA_PCP.LOTE_ENTRADA SET REPROCESSAMENTO = 0, CANCELADO = 0 WHERE "
                   "ID_LOTE_ENTRADA = :id_lote_entrada;\n"
                   " DELETE vorma_pcp.conta_corrente_lote cc WHERE cc.id_conta_corrente_lote IN (SELECT "
                   "max(id_conta_corrente_lote) "
                   "FROM vorma_pcp.conta_corrente_lote cc2 WHERE cc2.id_lote_entrada = :id_lote_entrada AND "
                   "cc2.data_criacao BETWEEN "
                   "trunc(SYSDATE) AND (trunc(SYSDATE)+0.99999) );\n"
                   "END;");

TEST_F(PlsqlBlocks, replacedBoxIsBookedOutAndRestoredByTheCancel)
{
    // The box itself has no warehouse, so the 3 expected in the booking can come only from the
    // material.
    exec(QStringLiteral(
        "INSERT INTO vorma_ven.produto (sequencial_produto, codigo_produto, descricao, sequencial_linha, "
        "codigo_material) VALUES (10, 1234, 'Picanha', 1, 5);"
        "INSERT INTO vorma_mat.material (codigo_material, descricao, codigo_almoxarifado) "
        "VALUES (5, 'Carne', 3);"));
    // Joins the two flags into one text: "11" for replaced, "00" for restored.
    auto flags = [&] {
        return scalar("SELECT reprocessamento || cancelado FROM vorma_pcp.lote_entrada WHERE id_lote_entrada "
                      "= 1")
            .toString();
    };
    // group_concat over no rows is NULL, which reads as an empty string, so an empty result means
    // no booking is left.
    auto bookings = [&] {
        return scalar("SELECT group_concat(codigo_almoxarifado || entrada_saida || peso, ' ') "
                      "FROM vorma_pcp.conta_corrente_lote WHERE id_lote_entrada = 1")
            .toString();
    };
    run(kReplacedBoxBlock, {{"ID_LOTE_ENTRADA", 1.0}});
    EXPECT_EQ(flags(), QStringLiteral("11"));
    // One booking: warehouse 3, direction S, and the seeded weight of 5.5.
    EXPECT_EQ(bookings(), QStringLiteral("3S5.5"));
    run(kRestoreBlock, {{"ID_LOTE_ENTRADA", 1.0}});
    EXPECT_EQ(flags(), QStringLiteral("00"));
    EXPECT_EQ(bookings(), QString());
}

} // namespace
