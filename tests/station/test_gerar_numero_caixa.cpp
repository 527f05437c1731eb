/*
 * Checks the box number that GerarNumeroCaixa builds from a sequence value, an optional mask and
 * the line's factory code. Each case writes the parameter row and the factory code to the
 * database, sets the sequence, and compares the number and the code handed back. A second call
 * with plain settings then shows that the sequence moved on by one, even when the first call gave
 * no number.
 */
#include "StationFixture.h"
#include "labels/GerarNumeroCaixa.h"

namespace {

class NumeroCaixa : public StationFixture
{
protected:
    // The next value drawn will be valor.
    void proximoValor(int valor)
    {
        // Drawing raises the stored value first and then returns it, so 4710 is stored for 4711 to
        // be drawn.
        QSqlQuery query(host);
        ASSERT_TRUE(query.exec(QStringLiteral("update erp_sequence set value = %1 "
                                              "where name = 'vorma_pcp.sq_numero_caixa'")
                                   .arg(valor - 1)))
            << query.lastError().text().toStdString();
    }
};

TEST_F(NumeroCaixa, maskFactoryCodeAndFailures)
{
    struct Caso
    {
        bool temParametro;
        QString mascara;
        int imprimeEmpresa;
        QVariant codigoFabrica; // null: the line has none
        int valor;
        QString numero;
    };
    // Without a mask the value is padded to eight digits. The factory code is appended when
    // imprime_empresa is 1, padded to three digits: 00001234 and 007; a longer code such as 1234
    // stays whole. A code that is missing or no number then gives an empty result, but a missing
    // one does no harm when it is not printed.
    const std::vector<Caso> casos = {
        {false, QString(), 0, QStringLiteral("7"), 4711, QStringLiteral("00004711")},
        {true, QString(), 1, QStringLiteral("7"), 1234, QStringLiteral("00001234007")},
        {true, QString(), 1, QStringLiteral("1234"), 99, QStringLiteral("000000991234")},
        {true, QString(), 0, QStringLiteral("7"), 5, QStringLiteral("00000005")},
        {true, QStringLiteral("'CX'000000"), 0, QStringLiteral("7"), 42, QStringLiteral("CX000042")},
        {true, QStringLiteral("#,##0"), 0, QVariant(), 12345, QStringLiteral("12.345")},
        {true, QString(), 1, QStringLiteral("A7"), 10, QString()},
        {true, QString(), 1, QVariant(), 11, QString()},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.numero.toStdString() + " mask " + caso.mascara.toStdString());
        exec("delete from vorma_pcp.parametro_numero_etiqueta");
        if (caso.temParametro) {
            TQuery insere;
            insere.SQL().Add("insert into vorma_pcp.parametro_numero_etiqueta "
                             "(codigo_empresa, formato_numero_caixa, imprime_empresa) values (1, :m, :i)");
            insere.ParamByName("m").AsString(caso.mascara);
            insere.ParamByName("i").AsFloat(caso.imprimeEmpresa);
            insere.ExecSQL();
        }
        TQuery linha;
        linha.SQL().Add(
            "update vorma_pcp.linha_producao set codigo_fabrica = :c where id_linha_producao = 1");
        if (caso.codigoFabrica.isNull())
            linha.ParamByName("c").Clear();
        else
            linha.ParamByName("c").AsString(caso.codigoFabrica.toString());
        linha.ExecSQL();
        proximoValor(caso.valor);

        // Filled beforehand to show that the call overwrites it, with an empty text when the line
        // has no code.
        QString codigoFabrica = QStringLiteral("antes");
        EXPECT_EQ(GerarNumeroCaixa(QStringLiteral("Data_Base"), 1, codigoFabrica), caso.numero);
        EXPECT_EQ(codigoFabrica, caso.codigoFabrica.toString());
        // The value is drawn also when the number fails: the next one follows it.
        QString outro;
        // With plain settings the second call cannot fail for the case's reason: after 4711 it
        // gives 00004712.
        exec("update vorma_pcp.parametro_numero_etiqueta set imprime_empresa = 0, formato_numero_caixa = "
             "null");
        const QString seguinte = GerarNumeroCaixa(QStringLiteral("Data_Base"), 1, outro);
        EXPECT_EQ(seguinte, QStringLiteral("%1").arg(caso.valor + 1, 8, 10, QLatin1Char('0')));
    }
}

TEST_F(NumeroCaixa, unknownLineGivesNoNumber)
{
    QString codigoFabrica;
    EXPECT_EQ(GerarNumeroCaixa(QStringLiteral("Data_Base"), 999, codigoFabrica), QString());
}

} // namespace
