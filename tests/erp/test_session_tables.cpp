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

// Two hosts hand their connections over at the same moment: each plug-in reads and deletes only
// its own host's parameter rows.
TEST_F(ErpConnectionTest, sessionParameterRowsBelongToTheSessionThatWroteThem)
{
    sqlite3* outra = erptest::handleOf(database.open(QStringLiteral("erp_test_other")));
    const auto oracle = [](sqlite3* handle, const QString& sql) {
        erp::execSql(handle, erp::translateStatement(sql));
    };
    const auto parametros = [](sqlite3* handle) {
        erp::SqliteStatement linhas(
            handle, erp::translateStatement(QStringLiteral(
                        "select c_value from vorma.vorma_session where name like '*BDE*%' order by n_value")));
        QStringList texto;
        while (linhas.step())
            texto.append(linhas.value(0).toString());
        return texto.join(u',');
    };
    oracle(db, QStringLiteral("insert into vorma.vorma_session (name, c_value, n_value) values "
                              "('*BDE*USER NAME', 'ESTACAO_A', 1)"));
    oracle(outra, QStringLiteral("insert into vorma.vorma_session (name, c_value, n_value) values "
                                 "('*BDE*USER NAME', 'ESTACAO_B', 1)"));
    oracle(db, QStringLiteral("delete vorma.vorma_session where name like '*BDE*%'"));

    EXPECT_EQ(parametros(db), QString());
    EXPECT_EQ(parametros(outra), QStringLiteral("ESTACAO_B"));
}

} // namespace
