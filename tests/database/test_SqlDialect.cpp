/*
 * Checks that passwords are masked in role statements and connection strings, while the rest of a
 * connection string and harmless SQL stay unchanged.
 */
#include "database/SqlDialect.h"

#include <gtest/gtest.h>

namespace {

TEST(RedactSecrets, masksTheRolePasswordWhateverItsCaseOrQuoting)
{
    const struct
    {
        const char* sql;
        const char* secret;
    } cases[] = {
        {"SET ROLE VORMA_USER IDENTIFIED BY ABC123XYZ", "ABC123XYZ"},
        {"set role vorma_user identified   by\n\"Se cret\"", "Se cret"},
        {"begin execute immediate 'set role r identified by pw9'; end;", "pw9"},
    };
    for (const auto& c : cases) {
        const QString redacted = RedactSecrets(QString::fromUtf8(c.sql));
        EXPECT_FALSE(redacted.contains(QString::fromUtf8(c.secret))) << redacted.toStdString();
        // The mask is required too, so a result that merely lost its text would not pass.
        EXPECT_TRUE(redacted.contains("***")) << redacted.toStdString();
    }
    EXPECT_EQ(RedactSecrets("select * from dual"), "select * from dual");
}

TEST(RedactSecrets, masksTheOdbcConnectionStringsPasswordAndKeepsTheRest)
{
    EXPECT_EQ(RedactSecrets("DSN=ERP;UID=vorma;PWD=pa ss;Timeout=5"), "DSN=ERP;UID=vorma;PWD=***;Timeout=5");
    // Within braces a semicolon belongs to the value and }} stands for one brace, so the password
    // ends at the last }.
    EXPECT_EQ(RedactSecrets("DSN=ERP;pwd = {a;b}}c};UID=vorma"), "DSN=ERP;pwd = ***;UID=vorma");
    EXPECT_EQ(RedactSecrets("DSN=ERP;UID=vorma;PWD=last"), "DSN=ERP;UID=vorma;PWD=***");
}

} // namespace
