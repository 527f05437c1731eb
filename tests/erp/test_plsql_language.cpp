// The PL/SQL subset: each block leaves its answer in vorma.plsql_result.
#include "ErpTestConnection.h"

namespace {

using erptest::ErpConnectionTest;

// One block and the text that results() must return after it has run.
struct BlockCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // characters that googletest accepts there, with no spaces or hyphens.
    const char* name;
    const char* block;
    const char* expected; // group_concat of the result rows, in insertion order
};

class PlsqlLanguage : public ErpConnectionTest, public ::testing::WithParamInterface<BlockCase>
{
protected:
    void SetUp() override
    {
        // The key n is left out by the OUT inserts, so SQLite numbers the rows in the order they
        // are written. Column v has no declared type, so a number stays a number and text stays
        // text.
        exec(QStringLiteral("CREATE TABLE vorma.plsql_result (n INTEGER PRIMARY KEY, v);"
                            "CREATE TABLE vorma.plsql_rows (id, texto);"
                            "INSERT INTO vorma.plsql_rows VALUES (1, 'a'), (2, 'b'), (3, 'c');"));
    }
    QString results()
    {
        // The inner select sorts before group_concat joins the values. NULL values are skipped by
        // group_concat, and with no rows the result is NULL, which toString turns into an empty
        // string.
        return scalar("SELECT group_concat(v, ',') FROM (SELECT v FROM vorma.plsql_result ORDER BY n)")
            .toString();
    }
};

TEST_P(PlsqlLanguage, leavesTheExpectedResult)
{
    // The same three binds go to each case, whether its block uses them or not. Their names are
    // upper case while the blocks write :limite or :vazio, so the cases also rely on binds
    // matching without regard to case. LIMITE is the double 3.0, yet 2 * 10 + :limite must come
    // out as 23, with no decimal part.
    run(QString::fromUtf8(GetParam().block),
        {{"LIMITE", 3.0}, {"TEXTO", QStringLiteral("x")}, {"VAZIO", QString()}});
    EXPECT_EQ(results(), QString::fromUtf8(GetParam().expected));
}

// Works by joining adjacent string literals, so the argument must itself be a literal holding a
// PL/SQL expression. SQL text needs its own quotes inside: OUT("'one'") writes the text one, while
// OUT("v") writes the value of the variable v.
#define OUT(v) "insert into vorma.plsql_result (v) values (" v ");"

// Expected values follow from the order of the OUT calls. In loopExitWhenAndContinue i is raised
// before the tests, so 1 is written, 2 is skipped, 3 and 4 are written, and 5 leaves the loop. In
// sqlRowCountAndFound the update touches ids 1 and 2, giving 2 and found, and the delete of id 9
// touches nothing, giving notfound. In innermostHandlerFirstAndReraise the bare raise passes the
// same exception on to the outer handler.
const BlockCase kCases[] = {
    {"assignmentsAndArithmetic",
     "declare a number := 2; b number; begin b := a * 10 + :limite; " OUT("b") " end;", "23"},
    {"elsifChain",
     "declare v number := 2; begin if v = 1 then " OUT("'one'") " elsif v = 2 then " OUT(
         "'two'") " else " OUT("'other'") " end if; end;",
     "two"},
    {"nullConditionIsFalse",
     "declare v number; begin if v > 1 then " OUT("'yes'") " else " OUT("'no'") " end if; end;", "no"},
    {"emptyBindIsNull", "begin if :vazio is null then " OUT("'null'") " end if; end;", "null"},
    {"numericForAndReverse",
     "begin for i in 1..:limite loop " OUT("i") " end loop; for i in reverse 1..2 loop " OUT(
         "-i") " end loop; end;",
     "1,2,3,-2,-1"},
    {"whileLoop", "declare i number := 0; begin while i < 3 loop i := i + 1; " OUT("i") " end loop; end;",
     "1,2,3"},
    {"loopExitWhenAndContinue",
     "declare i number := 0; begin loop i := i + 1; exit when i > 4; continue when i = 2; " OUT(
         "i") " end loop; end;",
     "1,3,4"},
    {"forOverQuery",
     "begin for r in (select id, texto from vorma.plsql_rows order by id desc) loop " OUT(
         "r.texto || r.id") " end loop; end;",
     "c3,b2,a1"},
    {"cursorForWithParameter",
     "declare cursor c(p_min number) is select texto from vorma.plsql_rows where id >= p_min order by id; "
     "begin for r in c(2) loop " OUT("r.texto") " end loop; end;",
     "b,c"},
    {"explicitCursorFetchUntilNotFound",
     "declare cursor c is select id, texto from vorma.plsql_rows order by id; v_id number; v_texto "
     "varchar2(10); "
     "begin open c; loop fetch c into v_id, v_texto; exit when c%notfound; " OUT("v_texto") " end loop; " OUT(
         "c%rowcount") " close c; end;",
     "a,b,c,3"},
    {"cursorIntoRecord",
     "declare cursor c is select id, texto from vorma.plsql_rows where id = 2; r c%rowtype; "
     "begin open c; fetch c into r; close c; " OUT("r.texto") " end;",
     "b"},
    {"sqlRowCountAndFound",
     "begin update vorma.plsql_rows set texto = upper(texto) where id < 3; " OUT(
         "sql%rowcount") " if sql%found then " OUT("'found'") " end if; delete from vorma.plsql_rows where "
                                                              "id = 9; "
                                                              " if sql%notfound then " OUT(
                                                                  "'notfound'") " end if; end;",
     "2,found,notfound"},
    {"selectIntoAndNoDataFoundHandled",
     "declare v varchar2(10); begin select texto into v from vorma.plsql_rows where id = 3; " OUT(
         "v") " begin select texto into v from vorma.plsql_rows where id = 9; exception when no_data_found "
              "then " OUT("'none'") " end; end;",
     "c,none"},
    {"tooManyRowsHandled",
     "declare v varchar2(10); begin select texto into v from vorma.plsql_rows; exception when too_many_rows "
     "then " OUT("'many'") " end;",
     "many"},
    {"sqlerrmAndSqlcodeInHandler",
     "begin raise_application_error(-20042, 'falhou'); exception when others then " OUT("sqlcode")
         OUT("sqlerrm") " end;",
     "-20042,ORA-20042: falhou"},
    {"innermostHandlerFirstAndReraise",
     "begin begin raise no_data_found; exception when no_data_found then " OUT(
         "'inner'") " raise; end; exception when others then " OUT("'outer'") " end;",
     "inner,outer"},
    {"userException",
     "declare e_fim exception; begin raise e_fim; exception when e_fim then " OUT("'user'") " end;", "user"},
    {"nestedBlockScopes",
     "declare v number := 1; begin declare v number := 2; begin " OUT("v") " end; " OUT("v") " end;", "2,1"},
    {"returnEndsTheBlock", "begin " OUT("1") " return; " OUT("2") " end;", "1"},
    {"numberToTextAssignment", "declare t varchar2(20); begin t := 0.5; " OUT("t") " end;", ".5"},
    {"booleanVariable",
     "declare ok boolean := false; begin if not ok then ok := true; end if; if ok then " OUT(
         "'ok'") " end if; end;",
     "ok"},
    {"packageVariableInExpressions",
     "begin vorma_pcp.pkg_lote_entrada.v_motivo_nao_impressao := :texto || 'y'; " OUT(
         "vorma_pcp.pkg_lote_entrada.v_motivo_nao_impressao") " end;",
     "xy"},
};

// The lambda replaces googletest's numbered suffixes with the case's name, so a failing block can
// be read off, or filtered by, the test name.
INSTANTIATE_TEST_SUITE_P(Blocks, PlsqlLanguage, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FailureCase
{
    const char* name;
    const char* block;
    // Compared as a prefix, so a case may give just the code, as with ORA-01422, or go on into the
    // text where the wording matters too.
    const char* message; // the error starts with this
};

// Adds nothing to the connection fixture: these blocks do not use the result tables that
// PlsqlLanguage creates.
class PlsqlFailures : public ErpConnectionTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(PlsqlFailures, reachTheCallerNamingTheFault)
{
    // The streamed part is evaluated only when the check fails, so the block is then run a second
    // time to print its full error.
    EXPECT_TRUE(
        failure(QString::fromUtf8(GetParam().block)).startsWith(QString::fromUtf8(GetParam().message)))
        << failure(QString::fromUtf8(GetParam().block)).toStdString();
}

const FailureCase kFailures[] = {
    {"noDataFound", "declare v number; begin select 1 into v from dual where 1 = 0; end;",
     "ORA-01403: no data found"},
    {"tooManyRows",
     "declare v number; begin select 1 into v from (select 1 from dual union all select 2 from dual); end;",
     "ORA-01422"},
    {"applicationError", "begin raise_application_error(-20001, 'Caixa inválida'); end;",
     "ORA-20001: Caixa inválida"},
    {"userException", "declare e exception; begin raise e; end;", "ORA-06510"},
    {"unknownProcedure", "begin vorma.pkg_nada.fazer(1); end;",
     "PLS-00201: identifier 'VORMA.PKG_NADA.FAZER'"},
    {"functionCalledAsProcedure", "begin vorma.pkg_vorma.get_empresa; end;", "PLS-00221"},
    {"unknownVariable", "begin v_nada := 1; end;", "PLS-00201"},
    {"missingBind", "declare v number; begin v := :nada; end;", "ORA-01008"},
    {"raiseOutsideHandler", "begin raise; end;", "PLS-00367"},
    {"exitOutsideLoop", "begin exit; end;", "PLS-00376"},
    {"selectWithoutInto", "begin select 1 from dual; end;", "PLS-00428"},
    {"executeImmediate", "begin execute immediate 'drop table x'; end;",
     "Unsupported PL/SQL construct: EXECUTE IMMEDIATE"},
    {"gotoStatement", "begin goto fim; end;", "Unsupported PL/SQL construct: GOTO"},
    {"forall", "begin forall i in 1..2 delete from dual; end;", "Unsupported PL/SQL construct: FORALL"},
    {"bulkCollect", "declare v number; begin select 1 bulk collect into v from dual; end;",
     "Unsupported PL/SQL construct: BULK COLLECT"},
    {"pragma", "declare pragma autonomous_transaction; begin null; end;",
     "Unsupported PL/SQL construct: PRAGMA"},
    {"tableType", "declare type t_lista is table of number; begin null; end;",
     "Unsupported PL/SQL construct: TYPE"},
    {"syntaxError", "begin if 1 = 1 then null; end;", "PL/SQL syntax error"},
};

INSTANTIATE_TEST_SUITE_P(Blocks, PlsqlFailures, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// The handler is when others then null, which would hide an ordinary exception completely. The
// error must still come out, and it must name the missing table so that the caller can find the
// faulty statement.
TEST_F(ErpConnectionTest, handlerDoesNotCatchWhatLiesOutsideTheSubset)
{
    // A statement that cannot run is a fault of the block, never an exception to swallow.
    EXPECT_TRUE(
        failure(
            "begin insert into vorma.tabela_que_nao_existe values (1); exception when others then null; end;")
            .contains("tabela_que_nao_existe"));
}

} // namespace
