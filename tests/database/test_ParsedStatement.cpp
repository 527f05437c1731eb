/*
 * Feeds SQL texts to the parser, with no database involved, and checks which binds it finds and
 * what text it leaves to be sent. Colons inside quotes and comments must not count as binds, and
 * doubled colons outside them shrink to one.
 */
#include "database/DatabaseError.h"
#include "database/ParsedStatement.h"

#include <gtest/gtest.h>

namespace {

struct BindCase
{
    const char* sql;
    QStringList names;
    const char* sent; // nullptr: the text goes unchanged
};

// Keeps the order of the parsed binds, and takes for each the spelling that came first.
QStringList namesOf(const ParsedStatement& statement)
{
    QStringList names;
    for (const BindName& bind : statement.binds)
        names.append(bind.name);
    return names;
}

class BindParsing : public ::testing::TestWithParam<BindCase>
{
};

TEST_P(BindParsing, findsBindsInOrderOfFirstOccurrence)
{
    const BindCase& c = GetParam();
    const ParsedStatement statement = ParseStatement(QString::fromUtf8(c.sql));
    EXPECT_EQ(namesOf(statement), c.names);
    EXPECT_EQ(statement.text, QString::fromUtf8(c.sent ? c.sent : c.sql));
}

// :Chave and :chave are one bind, listed under its first spelling. "::=" becomes ":=" in code but
// stays as it is inside a literal.
INSTANTIATE_TEST_SUITE_P(
    Statements, BindParsing,
    ::testing::Values(
        BindCase{"select * from t where a = :A and b = :b", {"A", "b"}, nullptr},
        BindCase{"select ':x', 'it''s :y' from t where c = :c", {"c"}, nullptr},
        BindCase{"select \"a:b\" from t where c = :c", {"c"}, nullptr},
        BindCase{"select 1 -- :x\nfrom t where y = :y", {"y"}, nullptr},
        BindCase{"select /*PRG #8214 :x*/ 1 from t where y=:y", {"y"}, nullptr},
        BindCase{"update t set a = :Chave where b = :chave or c = :OUTRA", {"Chave", "OUTRA"}, nullptr},
        BindCase{"select c from t where k = :1", {"1"}, nullptr},
        BindCase{"begin v ::= :valor; w::=v; end;", {"valor"}, "begin v := :valor; w:=v; end;"},
        BindCase{"begin v := 'a::=b'; end;", {}, nullptr},
        BindCase{"select a::b from t", {}, "select a:b from t"}));

TEST(BindParsing, repeatedNameKeepsEverySpelling)
{
    const ParsedStatement statement = ParseStatement(QStringLiteral(":Chave + :CHAVE + :Chave"));
    ASSERT_EQ(statement.binds.size(), 1);
    // The third :Chave adds nothing, since its exact spelling is already listed.
    EXPECT_EQ(statement.binds[0].spellings, (QStringList{"Chave", "CHAVE"}));
}

TEST(BindParsing, unterminatedLiteralIsADatabaseError)
{
    // The quote never closes, so :a lies inside the literal; the parser must raise an error rather
    // than report no binds.
    EXPECT_THROW(ParseStatement(QStringLiteral("select 'abc from t where a = :a")), EDatabaseError);
}

} // namespace
