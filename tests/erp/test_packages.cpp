// The ERP's packages of the development database, called as the station calls them.
#include "ErpTestConnection.h"
#include "erp/Packages.h"
#include "erp/Session.h"

namespace {

using erptest::ErpConnectionTest;
using erptest::handleOf;

// Both connections are written before either is read back. If the company were shared, the second
// write would make the first connection answer 7 instead of 3.
TEST_F(ErpConnectionTest, companyIsPerConnectionAndNullUntilSet)
{
    QSqlDatabase other = database.open(QStringLiteral("erp_test_other"));
    sqlite3* second = handleOf(other);
    EXPECT_TRUE(scalar("SELECT erp_call('vorma.pkg_vorma.get_empresa')").isNull());

    // Bind names are given in upper case and without the colon, although the block spells the
    // placeholder in lower case.
    run("BEGIN VORMA.PKG_VORMA.SET_EMPRESA(:empresa); END;", {{"EMPRESA", 3.0}});
    erp::executeBlock(second, "BEGIN VORMA.PKG_VORMA.SET_EMPRESA(:empresa); END;", {{"EMPRESA", 7.0}});

    EXPECT_EQ(scalar("SELECT erp_call('vorma.pkg_vorma.get_empresa')").toInt(), 3);
    EXPECT_EQ(scalar(second, "SELECT erp_call('vorma.pkg_vorma.get_empresa')").toInt(), 7);
}

TEST_F(ErpConnectionTest, packageFunctionsReachedThroughTheTranslator)
{
    run("BEGIN VORMA.PKG_VORMA.SET_EMPRESA(:empresa); END;", {{"EMPRESA", 2.0}});
    // The block checks the value itself and raises an error on a mismatch, which shows that a
    // package function also resolves inside PL/SQL and not just through erp_call.
    run("declare v number; begin v := vorma.pkg_vorma.get_empresa; "
        "if v <> 2 then raise_application_error(-20000, 'empresa ' || v); end if; end;");
    run("BEGIN VORMA.SET_NLS_PARAMETERS; END;");
    // The procedure's effect is read from the session state of the connection, which must now hold
    // the comma as decimal separator.
    EXPECT_TRUE(erp::sessionOf(db).nlsSet);
    EXPECT_EQ(erp::sessionOf(db).decimalSeparator, QChar(u','));
}

// A known name comes back in lower case with its schema added, whichever package schema that is.
// An empty string means no match, so the caller can treat the name as something else.
TEST(PackageNames, resolveInAnyCaseWithOrWithoutSchema)
{
    EXPECT_EQ(erp::packageFunctionName("VORMA.PKG_VORMA.GET_EMPRESA"), "vorma.pkg_vorma.get_empresa");
    EXPECT_EQ(erp::packageFunctionName("pkg_vorma.Get_Empresa"), "vorma.pkg_vorma.get_empresa");
    EXPECT_EQ(erp::packageFunctionName("vorma_pcp.pkg_linha_producao.visualizaOpTurno"),
              "vorma_pcp.pkg_linha_producao.visualizaopturno");
    EXPECT_EQ(erp::packageProcedureName("VORMA.SET_NLS_PARAMETERS"), "vorma.set_nls_parameters");
    EXPECT_EQ(erp::packageVariableName("PKG_LOTE_ENTRADA.V_MOTIVO_NAO_IMPRESSAO"),
              "vorma_pcp.pkg_lote_entrada.v_motivo_nao_impressao");
    EXPECT_TRUE(erp::packageFunctionName("vorma.pkg_vorma.set_empresa").isEmpty()); // a procedure
    EXPECT_TRUE(erp::packageFunctionName("get_empresa").isEmpty());                 // package missing
    // An alias and column has the same two-part shape as package and function, so it must not be
    // taken for a call.
    EXPECT_TRUE(erp::packageFunctionName("t.situacao").isEmpty());
}

// An error text as the database raises it, and the text the operator should read.
struct MessageCase
{
    const char* raw;
    const char* shown;
};

// WithParamInterface adds the parameter to a fixture that isn't itself derived from TestWithParam.
class ErrorMessages : public ErpConnectionTest, public ::testing::WithParamInterface<MessageCase>
{
};

TEST_P(ErrorMessages, showTheOperatorText)
{
    // Gives one constraint a readable message. It is stored under the bare constraint name,
    // without the schema that the ORA-00001 text carries.
    exec("INSERT INTO vorma.erro_mensagem (nome_objeto, mensagem) VALUES ('PK_LOTE_ENTRADA', 'Caixa já "
         "gravada.')");
    erp::SqliteStatement lookup(db, "SELECT erp_call('vorma.pkg_erro.mensagem_erro', ?1)");
    // The raw message is bound rather than pasted into the SQL, so quotes in it would need no
    // escaping.
    lookup.bind(1, QString::fromUtf8(GetParam().raw));
    ASSERT_TRUE(lookup.step());
    EXPECT_EQ(lookup.value(0).toString(), QString::fromUtf8(GetParam().shown));
}

// "ORA-20001: " is cut only at the start of the text, as the last case shows. For ORA-00001 the
// name after "VORMA_PCP." is looked up in the message table. Errors with no match there pass
// through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Packages, ErrorMessages,
    ::testing::Values(MessageCase{"ORA-20001: Caixa inválida", "Caixa inválida"},
                      MessageCase{"ORA-00001: unique constraint (VORMA_PCP.PK_LOTE_ENTRADA) violated",
                                  "Caixa já gravada."},
                      MessageCase{"ORA-01403: no data found", "ORA-01403: no data found"},
                      MessageCase{"texto ORA-20001: no meio", "texto ORA-20001: no meio"}));

TEST_F(ErpConnectionTest, layoutStampAndScalePort)
{
    // Layout 6 is the control row: it must stay unstamped when only layout 5 is used.
    exec("INSERT INTO vorma_ven.layout_exp (id_layout_exp, descricao) VALUES (5, 'caixa'), (6, 'outra');"
         "INSERT INTO vorma_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao) VALUES (1, "
         "1, 'E1');"
         "INSERT INTO vorma_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca) "
         "VALUES (9, 1);");
    run(" begin \n   vorma_ven.pkg_layout_exp.setar_data_utilizacao(:id_layout_exp); \n end; ",
        {{"ID_LAYOUT_EXP", 5.0}});
    run(" begin  \n   "
        "vorma_pcp.pkg_parametro_balanca_item.setar_porta_serial_balanca(:p_id_parametro_balanca_item, \n"
        ":p_porta); \n end; ",
        {{"P_ID_PARAMETRO_BALANCA_ITEM", 9.0}, {"P_PORTA", QStringLiteral("COM4")}});
    // Dates are day numbers, so a value above 40000 shows that a real date was written; NULL or 0
    // would not be counted.
    EXPECT_EQ(scalar("SELECT count(*) FROM vorma_ven.layout_exp WHERE data_utilizacao > 40000").toInt(), 1);
    EXPECT_TRUE(scalar("SELECT data_utilizacao FROM vorma_ven.layout_exp WHERE id_layout_exp = 6").isNull());
    EXPECT_EQ(scalar("SELECT porta FROM vorma_pcp.parametro_balanca_item").toString(),
              QStringLiteral("COM4"));
}

// The call passes 17 positional arguments, several of them null, so a shift by one place would put
// a value in the wrong column.
TEST_F(ErpConnectionTest, stockExitBooksTheArgumentsInOrder)
{
    run("begin vorma_pcp.pkg_conta_corrente_lote.incluir(41, null, null, null, null, null, 10, 3, "
        "'00000041', "
        ":data, 12.5, 41, 7, 'SP', null, 'S', 0); end;",
        {{"DATA", 45000.0}});
    // In SQL, || with a NULL gives NULL, so a single column left unset spoils the whole string.
    // The row id isn't an argument, so it is checked only for being positive.
    EXPECT_EQ(
        scalar("SELECT id_lote_entrada || '|' || sequencial_produto || '|' || codigo_almoxarifado || '|' || "
               "numero_caixa || '|' || data_producao || '|' || peso || '|' || tipo_movimento || '|' || "
               "especie_movimento || '|' || entrada_saida || '|' || (id_conta_corrente_lote > 0) "
               "FROM vorma_pcp.conta_corrente_lote")
            .toString(),
        QStringLiteral("41|10|3|00000041|45000|12.5|7|SP|S|1"));
}

struct SituationCase
{
    const char* history; // values rows for (id, situacao, data_hora), or empty
    const char* expected;
};

class OrderSituation : public ErpConnectionTest, public ::testing::WithParamInterface<SituationCase>
{
};

// The order row is always inserted, because an order without history reads "Não Iniciada" while an
// unknown order gives NULL.
TEST_P(OrderSituation, followsTheLatestRecord)
{
    exec("INSERT INTO vorma_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa) VALUES (5, 1)");
    // With an empty history the insert is skipped, since VALUES followed by nothing is a syntax
    // error.
    if (*GetParam().history)
        exec(
            QStringLiteral("INSERT INTO vorma_pcp.historico_horas_tabela_pcp (id_historico_horas_tabela_pcp, "
                           "id_tabela_pcp, situacao, data_hora) VALUES %1")
                .arg(QString::fromUtf8(GetParam().history)));
    const QVariant shown =
        scalar("SELECT erp_call('vorma_pcp.pkg_historico_horas_tabela_pcp.situacao_tabela_pcp', 5)");
    EXPECT_EQ(shown.toString(), QString::fromUtf8(GetParam().expected));
}

// The last case separates time from id: record 2 is finished at 45000.9, but record 1 started
// later, at 45001.1, so the order shows as "Iniciada".
INSTANTIATE_TEST_SUITE_P(
    Packages, OrderSituation,
    ::testing::Values(SituationCase{"", "Não Iniciada"}, SituationCase{"(1, 5, 'I', 45000.5)", "Iniciada"},
                      SituationCase{"(1, 5, 'I', 45000.5), (2, 5, 'P', 45000.6)", "Pausada"},
                      SituationCase{"(2, 5, 'F', 45000.9), (1, 5, 'I', 45001.1)", "Iniciada"}));

TEST_F(ErpConnectionTest, unknownOrderHasNoSituation)
{
    EXPECT_TRUE(scalar("SELECT erp_call('vorma_pcp.pkg_historico_horas_tabela_pcp.situacao_tabela_pcp', 404)")
                    .isNull());
}

struct LotLabelCase
{
    const char* mask; // Null when empty
    const char* expected;
};

class LotLabel : public ErpConnectionTest, public ::testing::WithParamInterface<LotLabelCase>
{
};

// The product code is passed as ' 1234 ' with spaces, and the label must contain it trimmed.
TEST_P(LotLabel, followsTheMask)
{
    erp::SqliteStatement label(
        db, "SELECT erp_call('vorma_pcp.pkg_lote_separacao.etiqueta_lote', ?1, ' 1234 ', 7, ?2)");
    label.bind(1, 45292.0); // 2024-01-01
    // An empty mask is bound as NULL, which selects the default label.
    label.bind(2, *GetParam().mask ? QVariant(QString::fromUtf8(GetParam().mask)) : QVariant());
    ASSERT_TRUE(label.step());
    EXPECT_EQ(label.value(0).toString(), QString::fromUtf8(GetParam().expected));
}

// Without a mask the label is day, month, two-digit year and a three-digit sequence: 010124-007.
// In a mask, P is the product code, S the sequence and SS the sequence in two digits; a letter
// without a meaning, such as L, is copied.
INSTANTIATE_TEST_SUITE_P(Packages, LotLabel,
                         ::testing::Values(LotLabelCase{"", "010124-007"},
                                           LotLabelCase{"P/AAAA-MM-DD/SS", "1234/2024-01-01/07"},
                                           LotLabelCase{"L S", "L 7"}));

// Plastic weighs 0.01 for each piece, so 10 pieces add 0.1. With an order tare of 0 the
// packaging's own 0.8 is used; a tare of 1.5 replaces it, giving 20 + 1.5 + 0.1.
TEST_F(ErpConnectionTest, grossWeightAddsPackagingAndPlastic)
{
    exec("INSERT INTO vorma_ven.embalagem (id_embalagem, descricao, peso) VALUES (1, 'Caixa', 0.8);");
    exec("INSERT INTO vorma_ven.produto (sequencial_produto, codigo_produto, descricao, sequencial_linha, "
         "codigo_material, id_embalagem, utiliza_embalagem_plastica, peso_embalagem_plastica) "
         "VALUES (10, 1234, 'Picanha', 1, 1, 1, 1, 0.01)");
    auto gross = [&](double net, double pieces, double orderTare) {
        erp::SqliteStatement weight(db, "SELECT erp_call('vorma_ven.peso_bruto_produto', 10, ?1, ?2, 1, ?3)");
        weight.bind(1, net);
        weight.bind(2, pieces);
        weight.bind(3, orderTare);
        weight.step();
        return weight.value(0).toDouble();
    };
    EXPECT_DOUBLE_EQ(gross(0, 10, 0), 0.8 + 0.1);
    EXPECT_DOUBLE_EQ(gross(20, 10, 1.5), 20 + 1.5 + 0.1);
}

TEST_F(ErpConnectionTest, shiftShowsEveryOrder)
{
    EXPECT_EQ(scalar("SELECT erp_call('vorma_pcp.pkg_linha_producao.visualizaopturno', 1, 2, 'I')").toInt(),
              1);
}

// An unknown name must raise an error; a NULL result would look like a valid answer.
TEST_F(ErpConnectionTest, unknownPackageFunctionInSqlFails)
{
    EXPECT_THROW(scalar("SELECT erp_call('vorma.pkg_nada.f', 1)"), erp::SqliteError);
}

} // namespace
