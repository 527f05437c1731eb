// The Oracle-to-SQLite translator, run for real: each case translates an Oracle statement, runs
// it on a fresh development database with small tables of its own, and compares the rows (of
// the statement, or of a check query after it). Rows are written "a,b;c,d", Null as <null>.

#include "erp/ErpError.h"
#include "erp/Packages.h"
#include "erp/SqlTranslator.h"
#include "harness/TempErpDatabase.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <gtest/gtest.h>

namespace {

// A named value for a statement's placeholder.
struct Bind
{
    // Written with its colon and in the letter case of the statement, since it goes to bindValue
    // as it stands.
    const char* name;
    QVariant value;
};

// One translated statement and the rows it must give.
struct Case
{
    const char* name;
    const char* oracle;
    QList<Bind> binds;
    // For a statement that returns no rows, such as a DELETE, check supplies what is compared:
    // deleting id 2 from tr_a is seen as 1;3.
    const char* expected;   // rows of the statement, or of check when given
    const char* check = ""; // plain SQLite run after the statement
    // How many times the statement is executed before the comparison. The NEXTVAL insert uses 2:
    // its check counts two distinct ids in two rows, which one run could not show.
    int runs = 1;
};

// GoogleTest prints a parameter through this operator, so a failure shows the case's name in place
// of the struct's bytes.
std::ostream& operator<<(std::ostream& os, const Case& c)
{
    return os << c.name;
}

// One statement to a string, as Qt's SQLite driver does not execute several in one call, and in
// this order, as the index and the inserts need their tables. The gaps matter to the cases: tr_a 3
// has no tr_b row, tr_b 11 has no tr_c row, station 2 has no items, item 11 has no scale, and tr_n
// has Nulls in g, v and s. Changing a row here changes expected strings far below.
const char* const kTables[] = {
    "CREATE TABLE vorma_pcp.tr_a (id INTEGER, k TEXT, nome TEXT)",
    "CREATE TABLE vorma_pcp.tr_b (id INTEGER, a_id INTEGER, flag TEXT, valor NUMBER)",
    "CREATE TABLE vorma_pcp.tr_c (id INTEGER, b_id INTEGER, descr TEXT)",
    "CREATE TABLE vorma_pcp.tr_p (id INTEGER, estacao TEXT)",
    "CREATE TABLE vorma_pcp.tr_pbi (id INTEGER, id_p INTEGER, padrao INTEGER, id_balanca INTEGER)",
    "CREATE TABLE vorma_pcp.tr_bal (id INTEGER, nome TEXT)",
    "CREATE TABLE vorma_pcp.tr_log (id INTEGER, quando REAL, usuario_criacao TEXT)",
    "CREATE TABLE vorma_pcp.tr_n (id INTEGER, g INTEGER, v INTEGER, s TEXT)",
    // LIKE 'x%' on s may be planned as a range of this index.
    "CREATE INDEX vorma_pcp.tr_n_s ON tr_n (s)",
    "INSERT INTO vorma_pcp.tr_a VALUES (1, 'k1', 'A1'), (2, 'k1', 'A2'), (3, 'k2', 'A3')",
    "INSERT INTO vorma_pcp.tr_b VALUES (10, 1, 'S', 5), (11, 2, 'N', 6)",
    "INSERT INTO vorma_pcp.tr_c VALUES (100, 10, 'C10')",
    "INSERT INTO vorma_pcp.tr_p VALUES (1, 'EST1'), (2, 'EST2')",
    "INSERT INTO vorma_pcp.tr_pbi VALUES (10, 1, 1, 100), (11, 1, 0, NULL)",
    "INSERT INTO vorma_pcp.tr_bal VALUES (100, 'TOLEDO')",
    "INSERT INTO vorma_pcp.tr_n VALUES (1, 1, 20, 'Frigorifico Sul'), (2, 1, NULL, 'FRIGORIFICO NORTE'), "
    "(3, 2, 10, 'frigorifico_leste'), (4, 2, NULL, '100% Bovino'), (5, NULL, 30, NULL)",
};

// The scale loader's shape: station P, its items PBI (outer) and their models B (outer).
const char* const kLoaderByItem =
    "SELECT /*ROTINASBALANCA*/ P.ID, PBI.ID, NVL(B.NOME, 'G') ROTINA "
    "FROM VORMA_PCP.TR_P P, VORMA_PCP.TR_PBI PBI, VORMA_PCP.TR_BAL B "
    "WHERE PBI.ID_BALANCA = B.ID(+) AND P.ID = PBI.ID_P(+) AND P.ESTACAO = :NOME_ESTACAO "
    "AND PBI.ID = :ITEM_BALANCA";
// The NVL lets a station without items through: for EST2 the outer join gives a Null PADRAO, which
// counts as 1, and the row comes out as 2,<null>,G. For EST1, item 10 passes with PADRAO 1 and
// item 11 is dropped with 0. The last condition compares the bind with itself, so it holds for any
// value but Null and merely uses up the parameter.
const char* const kLoaderDefault =
    "SELECT /*ROTINASBALANCA*/ P.ID, PBI.ID, NVL(B.NOME, 'G') ROTINA "
    "FROM VORMA_PCP.TR_P P, VORMA_PCP.TR_PBI PBI, VORMA_PCP.TR_BAL B "
    "WHERE PBI.ID_BALANCA = B.ID(+) AND P.ID = PBI.ID_P(+) AND P.ESTACAO = :NOME_ESTACAO "
    "AND NVL(PBI.PADRAO,1) = 1 AND :ITEM_BALANCA = :ITEM_BALANCA";

// Reads the rest of the query into the "a,b;c,d" form. No rows give an empty string, while a row
// with a single Null gives <null>, so the two cannot be confused.
QString rowsOf(QSqlQuery& query)
{
    QStringList rows;
    while (query.next()) {
        QStringList fields;
        for (int i = 0; i < query.record().count(); ++i)
            fields << (query.value(i).isNull() ? QStringLiteral("<null>") : query.value(i).toString());
        rows << fields.join(u',');
    }
    return rows.join(u';');
}

// One database for the suite; each case runs in a transaction that is rolled back.
class Translator : public ::testing::TestWithParam<Case>
{
protected:
    static void SetUpTestSuite()
    {
        // Owned by the suite through a plain static pointer: made here once, since building the
        // database for each case would repeat the work, and deleted in TearDownTestSuite.
        s_database = new testsupport::TempErpDatabase;
        // The name given here is how SetUp finds the connection again. The user 'tester' is what
        // the cases read back as TESTER from Oracle's USER.
        QSqlDatabase db = s_database->open(QStringLiteral("translator"), QStringLiteral("tester"));
        for (const char* sql : kTables) {
            QSqlQuery query(db);
            // FAIL returns from this function at the first table that cannot be built, so the
            // statements after it and the package call are not run.
            if (!query.exec(QString::fromUtf8(sql)))
                FAIL() << sql << query.lastError().text().toStdString();
        }
        // Sets company 7, which the case packageFunctionWithoutParentheses reads back through
        // Get_Empresa. It is done outside the transaction of a case, so a case's rollback does not
        // undo it.
        erp::callPackageProcedure(handleOf(db), QStringLiteral("vorma.pkg_vorma.set_empresa"), {7});
    }
    // Setting the pointer to null leaves no dangling address behind once the suite is over.
    static void TearDownTestSuite()
    {
        delete s_database;
        s_database = nullptr;
    }
    void SetUp() override
    {
        m_db = QSqlDatabase::database(QStringLiteral("translator"));
        // The transaction must be open before a case runs, because several cases insert, update or
        // delete rows that others expect to find.
        ASSERT_TRUE(m_db.transaction());
    }
    // Undoes the case's writes whether it passed or failed, so the cases do not depend on their
    // order.
    void TearDown() override { m_db.rollback(); }

    static sqlite3* handleOf(const QSqlDatabase& db)
    {
        // The driver's handle() is a QVariant holding a sqlite3*, so data() points to that pointer
        // and one dereference gives the handle itself.
        return *static_cast<sqlite3* const*>(db.driver()->handle().data());
    }

    static testsupport::TempErpDatabase* s_database;
    QSqlDatabase m_db;
};

// Null until SetUpTestSuite runs.
testsupport::TempErpDatabase* Translator::s_database = nullptr;

// Translates once, then executes the result as often as the case asks, and compares the rows of
// the last run or, if there is a check, of the check.
TEST_P(Translator, runsWithOracleMeaning)
{
    const Case& c = GetParam();
    const QString sqlite = erp::translateStatement(QString::fromUtf8(c.oracle));
    QString rows;
    // The query is built, prepared and bound anew for each run, while the transaction stays the
    // same, so a second run sees what the first one wrote.
    for (int run = 0; run < c.runs; ++run) {
        QSqlQuery query(m_db);
        // A translation that is not valid SQLite stops here, with the translated text in the
        // message.
        ASSERT_TRUE(query.prepare(sqlite)) << sqlite.toStdString() << "\n"
                                           << query.lastError().text().toStdString();
        // Binding goes by name, so a placeholder written twice needs one entry: with :ID = 1, "id
        // = :ID OR id = :ID + 1" finds rows 1 and 2.
        for (const Bind& bind : c.binds)
            query.bindValue(QString::fromUtf8(bind.name), bind.value);
        ASSERT_TRUE(query.exec()) << sqlite.toStdString() << "\n" << query.lastError().text().toStdString();
        rows = rowsOf(query);
    }
    // An empty check means that the statement's own rows are compared. The check is not
    // translated, and it runs on the same connection, inside the transaction, so it sees the
    // uncommitted writes.
    if (*c.check) {
        QSqlQuery check(m_db);
        ASSERT_TRUE(check.exec(QString::fromUtf8(c.check))) << check.lastError().text().toStdString();
        rows = rowsOf(check);
    }
    EXPECT_EQ(rows.toStdString(), c.expected) << sqlite.toStdString();
}

// A constant marked (+) belongs to the join: with b.flag(+) = 'S', row 2 meets only an 'N' row and
// stays as 2,<null>, while the unmarked b.flag = 'N' leaves just 2,11. A comma in an expected
// string may be a decimal comma: xy,<null>,33,a1,5 is four fields, the last being a1,5. The
// running sum over v takes 10, 20, 30 and then the Nulls, so ids 3, 1, 5 show 10, 30, 60 and ids 2
// and 4 stay at 60.
INSTANTIATE_TEST_SUITE_P(
    Oracle, Translator,
    ::testing::Values(
        Case{"outerJoinChain_keepsRowsWithoutOptionalSide",
             "SELECT a.id, b.id, c.descr FROM vorma_pcp.tr_a a, vorma_pcp.tr_b b, vorma_pcp.tr_c c "
             "WHERE a.id = b.a_id(+) AND b.id = c.b_id(+) AND a.k = :k ORDER BY a.id",
             {{":k", "k1"}},
             "1,10,C10;2,11,<null>"},
        Case{"outerJoinConstantOnOptionalSide_goesIntoOn",
             "SELECT a.id, b.id FROM vorma_pcp.tr_a a, vorma_pcp.tr_b b "
             "WHERE a.id = b.a_id(+) AND b.flag(+) = 'S' ORDER BY a.id",
             {},
             "1,10;2,<null>;3,<null>"},
        Case{"plainConditionOnOptionalSide_filters",
             "SELECT a.id, b.id FROM vorma_pcp.tr_a a, vorma_pcp.tr_b b WHERE a.id = b.a_id(+) AND b.flag = "
             "'N'",
             {},
             "2,11"},
        Case{"optionalTablesListedFirst_joinAfterTheirAnchors",
             "SELECT a.id, b.id, c.descr FROM vorma_pcp.tr_c c, vorma_pcp.tr_b b, vorma_pcp.tr_a a "
             "WHERE b.id = c.b_id(+) AND a.id = b.a_id(+) ORDER BY a.id",
             {},
             "1,10,C10;2,11,<null>;3,<null>,<null>"},
        Case{"inlineViewAndSubqueryWithOuterJoins",
             "SELECT a.id, v.total FROM vorma_pcp.tr_a a, "
             "(SELECT a_id, SUM(valor) total FROM vorma_pcp.tr_b GROUP BY a_id) v "
             "WHERE a.id = v.a_id(+) AND a.id IN (SELECT x.id FROM vorma_pcp.tr_a x, vorma_pcp.tr_b y "
             "WHERE x.id = y.a_id(+) AND NVL(y.flag, 'S') = 'S') ORDER BY a.id",
             {},
             "1,5;3,<null>"},
        Case{
            "scaleLoaderByItem", kLoaderByItem, {{":NOME_ESTACAO", "EST1"}, {":ITEM_BALANCA", 11}}, "1,11,G"},
        Case{"scaleLoaderDefaultItem",
             kLoaderDefault,
             {{":NOME_ESTACAO", "EST1"}, {":ITEM_BALANCA", 0}},
             "1,10,TOLEDO"},
        Case{"scaleLoaderStationWithoutItems",
             kLoaderDefault,
             {{":NOME_ESTACAO", "EST2"}, {":ITEM_BALANCA", 0}},
             "2,<null>,G"},
        Case{"nextvalSysdateUserInInsert",
             "INSERT INTO vorma_pcp.tr_log (id, quando, usuario_criacao) "
             "VALUES (vorma_pcp.sq_lote_entrada.NEXTVAL, SYSDATE, user)",
             {},
             "2,2,TESTER,1",
             "SELECT COUNT(DISTINCT id), COUNT(*), MIN(usuario_criacao), MIN(quando > 40000) FROM "
             "vorma_pcp.tr_log",
             2},
        Case{"userAsValueWithQuotedAlias", "select user \"USER\" from dual", {}, "TESTER"},
        Case{"packageFunctionWithoutParentheses",
             "select VORMA.PKG_VORMA.Get_Empresa EMPRESA from dual",
             {},
             "7"},
        Case{"sysdateIsTodaysDayNumber",
             "SELECT COUNT(*) FROM DUAL WHERE TRUNC(SYSDATE) <= SYSDATE AND SYSDATE > 45000",
             {},
             "1"},
        Case{"deleteWithoutFrom",
             "DELETE vorma_pcp.tr_a WHERE id = :id",
             {{":id", 2}},
             "1;3",
             "SELECT id FROM vorma_pcp.tr_a ORDER BY id"},
        Case{"deleteWithAlias",
             "DELETE vorma_pcp.tr_b b WHERE b.a_id IN (SELECT a.id FROM vorma_pcp.tr_a a WHERE a.k = 'k1')",
             {},
             "0",
             "SELECT COUNT(*) FROM vorma_pcp.tr_b"},
        Case{"updateWithAlias",
             "UPDATE vorma_pcp.tr_b b SET valor = b.valor + 1 WHERE b.flag = 'S'",
             {},
             "6;6",
             "SELECT valor FROM vorma_pcp.tr_b ORDER BY id"},
        Case{"dual", "SELECT 1 + 1 X FROM DUAL", {}, "2"},
        Case{"rownumOverOrderedInlineView",
             "SELECT ROWNUM - 1 INDICE, T.NOME FROM (SELECT nome FROM vorma_pcp.tr_a ORDER BY nome DESC) T",
             {},
             "0,A3;1,A2;2,A1"},
        Case{"rownumWithOrderByOfItsBlock",
             "SELECT ROWNUM - 1 INDICE, nome FROM vorma_pcp.tr_a ORDER BY nome DESC",
             {},
             "0,A3;1,A2;2,A1"},
        Case{"rownumOverGroups",
             "SELECT ROWNUM - 1 INDICE, k FROM vorma_pcp.tr_a GROUP BY k ORDER BY k",
             {},
             "0,k1;1,k2"},
        Case{"rownumEqualsOne", "SELECT id FROM vorma_pcp.tr_a WHERE ROWNUM = 1 AND k = 'k2'", {}, "3"},
        Case{"rownumBelow",
             "SELECT id FROM vorma_pcp.tr_a WHERE ROWNUM <= :n ORDER BY id",
             {{":n", 2}},
             "1;2"},
        Case{"rownumLessThan",
             "SELECT COUNT(*) FROM (SELECT id FROM vorma_pcp.tr_a WHERE ROWNUM < 3)",
             {},
             "2"},
        Case{"fetchFirst",
             "SELECT id FROM vorma_pcp.tr_a ORDER BY id DESC FETCH FIRST 2 ROWS ONLY",
             {},
             "3;2"},
        Case{"offsetFetchNext",
             "SELECT id FROM vorma_pcp.tr_a ORDER BY id OFFSET 1 ROWS FETCH NEXT 1 ROW ONLY",
             {},
             "2"},
        Case{"concatenationWithNull",
             "SELECT 'x' || NULL || 'y', NULL || NULL, 1 + 2 || 3, 'a' || 1.5 FROM DUAL",
             {},
             "xy,<null>,33,a1,5"},
        Case{"concatenationInCase",
             "SELECT NVL(NULL, 'ip' || CASE WHEN 1 = 1 THEN ':' || 9100 ELSE NULL END) FROM DUAL",
             {},
             "ip:9100"},
        Case{"emptyStringIsNull",
             "SELECT COUNT(*), NVL('', 'null') FROM vorma_pcp.tr_a WHERE nome <> ''",
             {},
             "0,null"},
        Case{"divisionIsExact",
             "SELECT 7 / 2, 5 / 2 * 2, 1 + 9 / 4, valor / 2 FROM vorma_pcp.tr_b WHERE id = 10",
             {},
             "3.5,5,3.25,2.5"},
        Case{"repeatedBindCarriesOneValue",
             "SELECT id FROM vorma_pcp.tr_a WHERE id = :ID OR id = :ID + 1 ORDER BY id",
             {{":ID", 1}},
             "1;2"},
        Case{"trimFromSyntax",
             "SELECT TRIM(LEADING '0' FROM '00120'), TRIM(BOTH 'x' FROM 'xxaxx'), TRIM(TRAILING FROM ' a ') "
             "FROM DUAL",
             {},
             "120,a, a"},
        Case{"minus", "SELECT id FROM vorma_pcp.tr_a MINUS SELECT a_id FROM vorma_pcp.tr_b", {}, "3"},
        Case{"rownumInCompoundMember",
             "SELECT id FROM vorma_pcp.tr_a WHERE ROWNUM = 1 AND k = 'k2' UNION ALL SELECT 7 FROM DUAL",
             {},
             "3;7"},
        Case{"setRoleDoesNothing", "SET ROLE VORMA_USER IDENTIFIED BY S3CRETPASSWORD", {}, ""},
        // Oracle sorts Null as the largest value: last when ascending, first when descending.
        Case{"orderByPutsNullsLastWhenAscending",
             "SELECT id FROM vorma_pcp.tr_n ORDER BY v, id",
             {},
             "3;1;5;2;4"},
        Case{"orderByPutsNullsFirstWhenDescending",
             "SELECT id FROM vorma_pcp.tr_n ORDER BY v DESC, id",
             {},
             "2;4;5;1;3"},
        Case{"orderByMixedDirectionsAndExpressionKey",
             "SELECT id FROM vorma_pcp.tr_n ORDER BY g DESC, CASE WHEN id < 5 THEN v END ASC",
             {},
             "5;3;4;1;2"},
        Case{"orderedInlineViewGivesItsFirstRow",
             "SELECT id FROM (SELECT id FROM vorma_pcp.tr_n ORDER BY v, id) WHERE ROWNUM = 1",
             {},
             "3"},
        Case{"orderedScalarSubqueryFetchesFirst",
             "SELECT (SELECT n.id FROM vorma_pcp.tr_n n ORDER BY n.v DESC, n.id FETCH FIRST 1 ROW ONLY) FROM "
             "DUAL",
             {},
             "2"},
        Case{"unionOrderedByPosition",
             "SELECT id, v FROM vorma_pcp.tr_n WHERE g = 1 UNION ALL SELECT id, v FROM vorma_pcp.tr_n WHERE "
             "g = 2 "
             "ORDER BY 2 DESC, 1",
             {},
             "2,<null>;4,<null>;1,20;3,10"},
        Case{"unionOrderedByAlias",
             "SELECT id, v valor FROM vorma_pcp.tr_n WHERE g = 1 UNION ALL SELECT id, v FROM vorma_pcp.tr_n "
             "WHERE g IS NULL ORDER BY valor, id",
             {},
             "1,20;5,30;2,<null>"},
        Case{"analyticOrderByInPartitions",
             "SELECT id, ROW_NUMBER() OVER (PARTITION BY g ORDER BY v DESC) FROM vorma_pcp.tr_n ORDER BY id",
             {},
             "1,2;2,1;3,2;4,1;5,1"},
        Case{"analyticOrderByWithFrame",
             "SELECT id, SUM(v) OVER (ORDER BY v ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) "
             "FROM vorma_pcp.tr_n ORDER BY id",
             {},
             "1,30;2,60;3,10;4,60;5,60"},
        Case{"writtenNullsOrderingIsKept",
             "SELECT id FROM vorma_pcp.tr_n ORDER BY g NULLS FIRST, v DESC NULLS LAST",
             {},
             "5;1;2;3;4"},
        Case{"writtenNullsOrderingIsKeptInWindowAndUnion",
             "SELECT id, ROW_NUMBER() OVER (ORDER BY v nulls first, id) FROM vorma_pcp.tr_n WHERE g = 1 "
             "UNION ALL SELECT id, v FROM vorma_pcp.tr_n WHERE g = 2 ORDER BY 2 DESC NULLS LAST, 1",
             {},
             "3,10;1,2;2,1;4,<null>"},
        // Oracle's LIKE tells case apart; ESCAPE makes % and _ plain characters.
        Case{"likeTellsCaseApart",
             "SELECT id FROM vorma_pcp.tr_n WHERE s LIKE 'FRIGORIFICO%' ORDER BY id",
             {},
             "2"},
        Case{"likeWithBoundPatternTellsCaseApart",
             "SELECT id FROM vorma_pcp.tr_n WHERE s LIKE :padrao ORDER BY id",
             {{":padrao", "frigorifico%"}},
             "3"},
        Case{"notLikeTellsCaseApart",
             "SELECT id FROM vorma_pcp.tr_n WHERE s NOT LIKE 'Frig%' ORDER BY id",
             {},
             "2;3;4"},
        Case{"likeUnderscoreTellsCaseApart",
             "SELECT id FROM vorma_pcp.tr_n WHERE s LIKE '_rigorifico%' ORDER BY id",
             {},
             "1;3"},
        Case{"likeEscapeTellsCaseApart",
             "SELECT SUM(CASE WHEN s LIKE '100\\% B%' ESCAPE '\\' THEN 1 ELSE 0 END), "
             "SUM(CASE WHEN s LIKE '100\\% b%' ESCAPE '\\' THEN 1 ELSE 0 END), "
             "SUM(CASE WHEN s LIKE '%\\_L%' ESCAPE '\\' THEN 1 ELSE 0 END), "
             "SUM(CASE WHEN s LIKE '%\\_l%' ESCAPE '\\' THEN 1 ELSE 0 END) FROM vorma_pcp.tr_n",
             {},
             "1,0,0,1"}));

// A statement that must be refused, and the words that must tell the reader why.
struct Refusal
{
    const char* oracle;
    // Matched as a substring with its letter case, so it may be a keyword, a description such as
    // "database link", or a piece of the offending condition.
    const char* named; // part of the error message
};

// Needs no database: a refusal happens while translating, before anything is run.
class TranslatorRefusal : public ::testing::TestWithParam<Refusal>
{
};

TEST_P(TranslatorRefusal, namesTheConstruct)
{
    const Refusal& r = GetParam();
    // The call is expected to throw, so reaching the line after it is the failure, and the message
    // shows what came out instead. An exception of another type is not caught here and fails the
    // test through GoogleTest.
    try {
        const QString sqlite = erp::translateStatement(QString::fromUtf8(r.oracle));
        FAIL() << "translated to " << sqlite.toStdString();
    } catch (const erp::ErpError& error) {
        // The fixed prefix sets a deliberate refusal apart from other errors of the same type, and
        // the second check ties it to the construct at fault.
        EXPECT_TRUE(error.message().startsWith(QLatin1String("Unsupported Oracle construct: ")))
            << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QString::fromUtf8(r.named))) << error.message().toStdString();
    }
}

// The tables t, u, v and s are made nowhere, as the text alone decides. In the mutual case, b.x(+)
// = c.y needs c joined before b and c.z(+) = b.w needs b before c, so no join order fits. COUNT(*)
// with ROWNUM <= 2 must count at most two rows, whereas a row limit on the statement would act on
// the single counted row and leave the count whole; the accepted form puts the ROWNUM in an inline
// view.
INSTANTIATE_TEST_SUITE_P(
    Oracle, TranslatorRefusal,
    ::testing::Values(
        Refusal{"SELECT id FROM t START WITH id = 1 CONNECT BY PRIOR id = parent", "START WITH"},
        Refusal{"SELECT id FROM t CONNECT BY parent = id", "CONNECT BY"},
        Refusal{"MERGE INTO t USING s ON (t.id = s.id) WHEN MATCHED THEN UPDATE SET t.x = s.x", "MERGE"},
        Refusal{"SELECT * FROM t PIVOT (SUM(x) FOR y IN (1, 2))", "PIVOT"},
        Refusal{"SELECT MAX(x) KEEP (DENSE_RANK FIRST ORDER BY y) FROM t", "KEEP"},
        Refusal{"INSERT INTO t (id) VALUES (1) RETURNING id INTO :id", "RETURNING"},
        Refusal{"SELECT q'[it's]' FROM dual", "q'"}, Refusal{"SELECT x FROM t@remote", "database link"},
        Refusal{"SELECT a.id FROM t a, u b WHERE a.id = b.id(+) OR a.k = 1",
                "(+) in a condition combined by OR"},
        Refusal{"SELECT a.id FROM t a, u b WHERE (a.id = b.id(+) OR b.id IS NULL)",
                "a.id = b.id(+) OR b.id IS NULL"},
        Refusal{"SELECT a.id FROM t a, u b, v c WHERE b.a_id(+) = a.id AND b.c_id(+) = c.id",
                "(+) joining one table to more than one other"},
        Refusal{"SELECT a.id FROM t a, u b WHERE a.id(+) = b.id(+)", "(+) on more than one table"},
        Refusal{"SELECT a.id FROM t a, u b WHERE a.x = b.y(+) AND b.z = a.w(+)", "(+) on every table"},
        Refusal{"SELECT a.id FROM t a, u b, v c WHERE b.x(+) = c.y AND c.z(+) = b.w", "depend on each other"},
        Refusal{"SELECT a.id FROM t a JOIN u b ON a.id = b.id, v c WHERE c.id(+) = a.id", "JOIN"},
        Refusal{"UPDATE t SET x = 1 WHERE t.id = u.id(+)", "(+)"},
        Refusal{"SELECT id FROM t WHERE ROWNUM > 1", "ROWNUM"},
        Refusal{"SELECT id FROM t WHERE ROWNUM = 1 OR id = 2", "ROWNUM"},
        Refusal{"SELECT COUNT(*) FROM t WHERE ROWNUM <= 2", "ROWNUM"},
        Refusal{"SELECT id FROM t ORDER BY ROWNUM", "ROWNUM"},
        Refusal{"SELECT id FROM t FETCH FIRST 10 PERCENT ROWS ONLY", "FETCH"},
        Refusal{"SELECT s.CURRVAL FROM dual", "CURRVAL"}));

TEST(TranslatorText, keepsWhatItDoesNotRewrite)
{
    // Near misses that must come through letter for letter: names that merely begin with user, a
    // quoted "USER", both kinds of comment, a doubled quote inside a string, and named and
    // numbered binds.
    const QString oracle = QStringLiteral("select /*PRG #8214*/ usuario_criacao, t.user_x \"USER\" -- note\n"
                                          "from vorma_pcp.t t where t.a = :a and t.b = 'x''y' and t.c = :1");
    EXPECT_EQ(erp::translateStatement(oracle), oracle);
}

TEST(TranslatorText, setRoleLeavesThePasswordOut)
{
    const QString sqlite =
        erp::translateStatement(QStringLiteral("SET ROLE VORMA_USER IDENTIFIED BY S3CRETPASSWORD"));
    // Looks for the beginning of the password, so a text that carries just part of it fails as
    // well.
    EXPECT_FALSE(sqlite.contains(QLatin1String("S3CRET")));
}

TEST(TranslatorText, recognisesPlsqlBlocks)
{
    // White space and comments before the first word are skipped, and that word decides: BEGIN or
    // DECLARE in either letter case makes a block. A begin inside a comment does not count, and an
    // empty text is not a block.
    EXPECT_TRUE(erp::isPlsqlBlock(QStringLiteral("  -- c\n BEGIN x; END;")));
    EXPECT_TRUE(erp::isPlsqlBlock(QStringLiteral("/* tag */ declare v number; begin null; end;")));
    EXPECT_FALSE(erp::isPlsqlBlock(QStringLiteral("/* begin */ select 1 from dual")));
    EXPECT_FALSE(erp::isPlsqlBlock(QStringLiteral("")));
}

} // namespace
