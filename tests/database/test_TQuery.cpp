/*
 * Runs queries against a test database to pin down what callers rely on: binding by name, typed
 * values that survive storage, field lookup, row navigation and errors. A query takes its
 * parameters from its SQL text, so the text comes first, then the values, then Open for rows or
 * ExecSQL for changes. The tests write to one table and read it back through a second query or the
 * same one reopened.
 */
#include "DatabaseFixture.h"
#include "database/DatabaseError.h"
#include "runtime/TDateTime.h"

#include <functional>

namespace {

class TQueryTest : public DatabaseFixture
{
protected:
    // Each row differs in all three columns, so a test can tell from any one of them which row it
    // has reached.
    void insertRows()
    {
        exec("insert into vorma_pcp.t_test (id, texto, valor) values (1, 'um', 1.5)");
        exec("insert into vorma_pcp.t_test (id, texto, valor) values (2, 'dois', 2.5)");
        exec("insert into vorma_pcp.t_test (id, texto, valor) values (3, 'tres', 3.5)");
    }
};

TEST_F(TQueryTest, repeatedBindNameCarriesOneValue)
{
    TQuery insert;
    insert.SQL().Add("insert into vorma_pcp.t_test (id, valor) values (:v, :V + 1)");
    // :v and :V are one parameter, so the single value 41 fills both places: the id becomes 41 and
    // valor 41 + 1 = 42.
    ASSERT_EQ(insert.ParamCount(), 1);
    insert.ParamByName("v").AsInteger(41);
    insert.ExecSQL();

    TQuery select;
    select.SQL().Add("select valor from vorma_pcp.t_test where id = :1");
    select.ParamByName("1").AsFloat(41);
    select.Open();
    EXPECT_EQ(select.FieldByName("valor").AsFloat(), 42.0);
}

TEST_F(TQueryTest, bindLookalikesInLiteralsReachTheDatabaseAsText)
{
    TQuery query;
    query.SQL().Add("select ':x' a, 'v ::= 1' b from dual /* :y */");
    // The colons stand in literals and a comment, so there is nothing to bind, and Open works
    // without any value being set.
    EXPECT_EQ(query.ParamCount(), 0);
    query.Open();
    EXPECT_EQ(query.FieldByName("a").AsString(), ":x");
    EXPECT_EQ(query.FieldByName("b").AsString(), "v ::= 1");
}

TEST_F(TQueryTest, doubledColonAssignmentRunsAsPlsqlAssignment)
{
    TQuery block;
    block.SQL().Add("declare");
    block.SQL().Add("  n number;");
    block.SQL().Add("begin");
    // The doubled colon has to reach the database as a plain assignment, while :valor in the same
    // line stays a bind: 21 * 2 stores id 42.
    block.SQL().Add("  n ::= :valor * 2;");
    block.SQL().Add("  insert into vorma_pcp.t_test (id) values (n);");
    block.SQL().Add("end;");
    block.ParamByName("VALOR").AsFloat(21);
    block.ExecSQL();

    TQuery select;
    select.SQL().Add("select count(*) n from vorma_pcp.t_test where id = 42");
    select.Open();
    EXPECT_EQ(select.FieldByName("n").AsInteger(), 1);
}

TEST_F(TQueryTest, emptyStringIsStoredAsNull)
{
    TQuery insert;
    insert.SQL().Add("insert into vorma_pcp.t_test (id, texto) values (1, :texto)");
    insert.ParamByName("texto").AsString("");
    // The parameter is already Null before anything is sent, and the column is then found by "is
    // null", as on Oracle, where an empty string is Null.
    EXPECT_TRUE(insert.ParamByName("texto").IsNull());
    insert.ExecSQL();

    TQuery select;
    select.SQL().Add("select count(*) n from vorma_pcp.t_test where texto is null");
    select.Open();
    EXPECT_EQ(select.FieldByName("N").AsInteger(), 1);
}

struct RoundTrip
{
    const char* name;
    const char* column;
    // Sets the parameter through the setter under test; the rest of the round trip is the same for
    // all cases.
    std::function<void(TParam&)> set;
    const char* text; // AsString of the value read back
    bool null;
};

class TypedSetters : public TQueryTest, public ::testing::WithParamInterface<RoundTrip>
{
};

TEST_P(TypedSetters, roundTripThroughTheDatabase)
{
    const RoundTrip& c = GetParam();
    TQuery insert;
    // The column name is put into the text because a bind can carry only a value, not a name.
    insert.SQL().Add(QStringLiteral("insert into vorma_pcp.t_test (id, %1) values (1, :v)").arg(c.column));
    c.set(insert.ParamByName("v"));
    insert.ExecSQL();

    TQuery select;
    // No where clause is needed, since the table holds just the row inserted above.
    select.SQL().Add(QStringLiteral("select %1 from vorma_pcp.t_test").arg(c.column));
    select.Open();
    TField& field = select.Fields(0);
    EXPECT_EQ(field.IsNull(), c.null);
    EXPECT_EQ(field.AsString(), QString::fromUtf8(c.text));
}

const TDateTime someDay = EncodeDate(2024, 3, 5);
const TDateTime someTime = EncodeTime(14, 30, 15, 0);

// Values come back as text with a decimal comma. A date at midnight is shown without a time, so
// AsDate and AsDateTime on a bare day read alike. The last case sets 1 and then clears it, which
// must leave Null and not the earlier number.
INSTANTIATE_TEST_SUITE_P(
    Values, TypedSetters,
    ::testing::Values(
        RoundTrip{"DateTime", "data", [](TParam& p) { p.AsDateTime(someDay + someTime); },
                  "05/03/2024 14:30:15", false},
        RoundTrip{"DateTimeAtMidnight", "data", [](TParam& p) { p.AsDateTime(someDay); }, "05/03/2024",
                  false},
        RoundTrip{"DateDropsTime", "data", [](TParam& p) { p.AsDate(someDay + someTime); }, "05/03/2024",
                  false},
        RoundTrip{"FloatWithDecimals", "valor", [](TParam& p) { p.AsFloat(12.34); }, "12,34", false},
        RoundTrip{"WholeFloat", "valor", [](TParam& p) { p.AsFloat(5); }, "5", false},
        RoundTrip{"Integer", "valor", [](TParam& p) { p.AsInteger(-7); }, "-7", false},
        RoundTrip{"Text", "texto", [](TParam& p) { p.AsString(QStringLiteral("Açougue")); }, "Açougue",
                  false},
        RoundTrip{"TextAsValue", "texto", [](TParam& p) { p.Value(QStringLiteral("x")); }, "x", false},
        RoundTrip{"NullAfterValue", "valor",
                  [](TParam& p) {
                      p.AsFloat(1);
                      p.Clear();
                  },
                  "", true}),
    [](const ::testing::TestParamInfo<RoundTrip>& info) { return info.param.name; });

TEST_F(TQueryTest, dateTimeKeepsItsTimeExactly)
{
    const TDateTime stamp = someDay + someTime;
    TQuery insert;
    insert.SQL().Add("insert into vorma_pcp.t_test (id, data) values (1, :d)");
    insert.ParamByName("d").AsDateTime(stamp);
    insert.ExecSQL();

    TQuery select;
    select.SQL().Add("select data from vorma_pcp.t_test");
    select.Open();
    // Checked as a number as well as through Qt's date-time, because the text form would hide a
    // small error in the fraction of the day.
    EXPECT_DOUBLE_EQ(select.FieldByName("DATA").AsDateTime(), stamp);
    EXPECT_EQ(select.FieldByName("DATA").Value().toDateTime(), DateTimeToQDateTime(stamp));
}

TEST_F(TQueryTest, columnsReportTheirDataTypes)
{
    TQuery query;
    query.SQL().Add("select id, texto, valor, data, texto || 'x' expr_text, valor + 1 expr_number");
    query.SQL().Add("  from vorma_pcp.t_test");
    insertRows();
    query.Open();
    // The last two columns are expressions, and they must report text and number just like the
    // plain columns.
    const TFieldType expected[] = {ftFloat, ftString, ftFloat, ftDateTime, ftString, ftFloat};
    ASSERT_EQ(query.FieldCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(query.Fields(i).DataType(), expected[i]) << query.Fields(i).FieldName().toStdString();
}

TEST_F(TQueryTest, fieldByNameIgnoresCaseAndNamesAMissingField)
{
    insertRows();
    TQuery query;
    query.SQL().Add("select id, texto Nome from vorma_pcp.t_test where id = 2");
    query.Open();
    EXPECT_EQ(query.FieldByName("nome").AsString(), "dois");
    EXPECT_EQ(query.FieldByName("NOME").AsString(), "dois");
    // FindField answers a missing name with nullptr, while FieldByName raises an error that quotes
    // the name as the caller spelled it.
    EXPECT_EQ(query.FindField("naoExiste"), nullptr);
    try {
        query.FieldByName("naoExiste");
        FAIL() << "no error for a missing field";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.Message(), "Field 'naoExiste' not found");
    }
}

TEST_F(TQueryTest, repeatedColumnNamesGetNumberedSuffixes)
{
    TQuery query;
    // The first X1 keeps its name and the later ones become X1_1 and X1_2, so each can still be
    // reached by name. X2 occurs once and stays unchanged.
    query.SQL().Add("SELECT '^XA' AS X1, '^FO50,50' AS X1, '^XZ' AS X1, 'l2' AS X2 FROM DUAL");
    query.Open();
    ASSERT_EQ(query.FieldCount(), 4);
    EXPECT_EQ(query.Fields(0).FieldName(), "X1");
    EXPECT_EQ(query.Fields(1).FieldName(), "X1_1");
    EXPECT_EQ(query.Fields(2).FieldName(), "X1_2");
    EXPECT_EQ(query.Fields(3).FieldName(), "X2");
    EXPECT_EQ(query.FieldByName("X1_2").AsString(), "^XZ");
}

TEST_F(TQueryTest, navigatesEveryRowAndBackToTheFirst)
{
    insertRows();
    TQuery query;
    query.SQL().Add("select id from vorma_pcp.t_test order by id");
    query.Open();
    EXPECT_FALSE(query.IsEmpty());
    EXPECT_EQ(query.RecordCount(), 3);
    QList<int> seen;
    // Next on the last row sets Eof without moving off it, so the loop sees each row once and the
    // field still reads 3 afterwards.
    for (; !query.Eof(); query.Next())
        seen.append(query.FieldByName("id").AsInteger());
    EXPECT_EQ(seen, (QList<int>{1, 2, 3}));
    EXPECT_EQ(query.FieldByName("id").AsInteger(), 3); // Eof stays on the last row
    query.First();
    EXPECT_TRUE(query.Bof());
    EXPECT_FALSE(query.Eof());
    EXPECT_EQ(query.FieldByName("id").AsInteger(), 1);
}

TEST_F(TQueryTest, emptyResultHasNullFieldsAndIsAtEof)
{
    TQuery query;
    query.SQL().Add("select id, texto from vorma_pcp.t_test");
    query.Open();
    EXPECT_TRUE(query.IsEmpty());
    EXPECT_TRUE(query.Eof());
    // With no rows the fields still exist: reading one gives Null and an empty text, not an error.
    EXPECT_TRUE(query.FieldByName("texto").IsNull());
    EXPECT_EQ(query.FieldByName("texto").AsString(), "");
}

TEST_F(TQueryTest, changingTheTextClosesAndKeepsValuesByName)
{
    insertRows();
    TQuery query;
    query.SQL().Add("select texto from vorma_pcp.t_test where id = :id");
    query.ParamByName("id").AsFloat(3);
    query.Open();
    // Clearing the text closes the query and leaves no parameter in it. The value is nevertheless
    // remembered by name, so :ID in the new text takes the 3 given to :id and finds the row with
    // 3,5.
    query.SQL().Clear();
    EXPECT_FALSE(query.Active());
    query.SQL().Add("select valor from vorma_pcp.t_test where id = :ID");
    query.Open();
    EXPECT_EQ(query.FieldByName("valor").AsString(), "3,5");
}

TEST_F(TQueryTest, databaseNameIgnoresCase)
{
    EXPECT_EQ(TDatabase::Find("data_base"), &database);
    TQuery query(QStringLiteral("DATA_BASE"));
    query.SQL().Add("select 1 um from dual");
    query.Open();
    EXPECT_EQ(query.FieldByName("um").AsInteger(), 1);

    // An unknown database name is accepted when the query is made; the error comes only at Open,
    // when the database is needed.
    TQuery unknown(QStringLiteral("Outra_Base"));
    unknown.SQL().Add("select 1 um from dual");
    EXPECT_THROW(unknown.Open(), EDatabaseError);
}

TEST_F(TQueryTest, failingStatementRaisesTheDatabaseText)
{
    TQuery query;
    query.SQL().Add("select * from vorma_pcp.nao_existe");
    try {
        query.Open();
        FAIL() << "no error";
    } catch (const EDatabaseError& error) {
        // Only the table name is looked for, in any letter case, because the wording of the
        // message belongs to the database.
        EXPECT_TRUE(error.Message().contains("nao_existe", Qt::CaseInsensitive)) << error.what();
    }
    // A failed Open must not leave the query marked as open.
    EXPECT_FALSE(query.Active());
}

TEST_F(TQueryTest, hostConnectionServesTheUiThread)
{
    // Rows written but not committed on the host's connection are visible only there.
    QSqlQuery(host).exec("BEGIN");
    QSqlQuery(host).exec("INSERT INTO vorma_pcp.t_test (id) VALUES (99)");
    TQuery query;
    query.SQL().Add("select count(*) n from vorma_pcp.t_test");
    query.Open();
    // The host is not attached yet, so the query runs on another connection and cannot see the
    // uncommitted row 99.
    EXPECT_EQ(query.FieldByName("n").AsInteger(), 0);

    database.AttachHostConnection(QStringLiteral("host"));
    // The query still holds its first result; it has to be closed and opened again to run on the
    // newly attached connection, where the row is visible.
    query.Close();
    query.Open();
    EXPECT_EQ(query.FieldByName("n").AsInteger(), 1);
    // Ends the transaction begun above, so the row is never committed.
    QSqlQuery(host).exec("ROLLBACK");
}

} // namespace
