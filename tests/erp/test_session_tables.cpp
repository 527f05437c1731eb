// Tables whose rows belong to the session that wrote them, as Oracle's temporary tables.
#include "ErpTestConnection.h"
#include "erp/SqlTranslator.h"

namespace {

using erptest::ErpConnectionTest;

// Two stations draw up their candidate orders under key 9 at the same time: neither clears nor
// reads the other's list.
TEST_F(ErpConnectionTest, inListRowsBelongToTheSessionThatWroteThem)
{
    sqlite3* outra = erptest::handleOf(database.open(QStringLiteral("erp_test_other")));
    const auto oracle = [](sqlite3* handle, const QString& sql) {
        erp::execSql(handle, erp::translateStatement(sql));
    };
    const auto lista = [](sqlite3* handle) {
        erp::SqliteStatement numeros(
            handle, erp::translateStatement(
                        QStringLiteral("select numero from vorma.clausula_in where chave = 9 order by 1")));
        QStringList texto;
        while (numeros.step())
            texto.append(QString::number(numeros.value(0).toDouble()));
        return texto.join(u',');
    };
    oracle(db, QStringLiteral("DELETE VORMA.CLAUSULA_IN WHERE CHAVE = 9"));
    oracle(db, QStringLiteral("INSERT INTO VORMA.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( 9 , '101' )"));
    oracle(outra, QStringLiteral("DELETE VORMA.CLAUSULA_IN WHERE CHAVE = 9"));
    oracle(outra,
           QStringLiteral("INSERT INTO VORMA.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( 9 , '105' )"));
    oracle(outra,
           QStringLiteral("INSERT INTO VORMA.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( 9 , '106' )"));

    EXPECT_EQ(lista(db), QStringLiteral("101"));
    EXPECT_EQ(lista(outra), QStringLiteral("105,106"));
}

} // namespace
