// Garbled conveyor and reader texts through the Aplipack message parse and the identification of
// the box, on the demo plant: every text ends as a sound turn or as an error of the table, never
// as an exception, and a sound turn carries readable fields.
#include "TorfresmaFixture.h"
#include "runtime/DelphiStrings.h"
#include "runtime/FloatText.h"
#include "station/ClienteAplipack.h"
#include "station/ConsultasEstacao.h"
#include "station/ErrosEstacao.h"
#include "station/Identificacao.h"
#include "station/MessageFramer.h"
#include "station/TDadosCiclo.h"
#include "tests/support/DemoPlantFixture.h"
#include "tests/support/EntradaAleatoria.h"

#include <cmath>

namespace {

const QString AlfabetoLeitura = QStringLiteral("0123456789000 .,-+eEgR%PE\r\t");

class LeituraFuzz : public DemoPlantFixture
{
protected:
    LeituraFuzz() { ConsultasEstacao::DefinirSql(linhaProducao, ConsultasEstacao::Q_LinhaProducao()); }

    // A valid text now and then, else a garbled one: mutated, random, or huge.
    QString Texto(const QStringList& validos)
    {
        const QString valido = entrada.elementoDe(validos);
        switch (entrada.inteiro(0, 9)) {
        case 0:
            return valido;
        case 1:
            return entrada.textoNumerico(entrada.inteiro(0, 40));
        case 2:
            return entrada.textoQualquer(entrada.inteiro(1, 40));
        case 3:
            return valido + entrada.textoNumerico(entrada.inteiro(2000, 5000));
        default:
            return entrada.mutar(valido, AlfabetoLeitura);
        }
    }

    void IdentificarSemExcecao(TDadosCiclo& ciclo, TipoEsteira esteira)
    {
        ASSERT_NO_THROW({
            Identificacao::IdentificarPreEtiqueta(ciclo, aux, linhaProducao);
            Identificacao::LerCamposLeitura(ciclo, esteira);
            Identificacao::DefinirProcesso(ciclo, linhaProducao);
        });
    }

    // A sound identification read every field it needs as a number.
    static void VerificarCampos(const TDadosCiclo& ciclo)
    {
        if (!ciclo.Sound()) {
            EXPECT_TRUE(ErrosEstacao::TodosOsTextos().contains(ciclo.vERRO)) << ciclo.vERRO.toStdString();
            return;
        }
        double numero = 0;
        EXPECT_FALSE(ciclo.FCodigoProduto.isEmpty());
        EXPECT_TRUE(TryStrToFloat(ciclo.FNumeroCaixa, numero) && numero > 0)
            << ciclo.FNumeroCaixa.toStdString();
        EXPECT_TRUE(TryStrToFloat(ciclo.FPecas, numero)) << ciclo.FPecas.toStdString();
        EXPECT_TRUE(std::isfinite(ciclo.Peso_Gravar) && ciclo.Peso_Gravar > 0);
    }

    EntradaAleatoria entrada{20261215};
    TQuery aux;
    TQuery linhaProducao;
};

// Torfresma texts and serial bar codes with their weight, as the turn hands them over.
TEST_F(LeituraFuzz, readings_identifyOrEndAsAnErrorTurn)
{
    const QStringList validos = {"0000010010000000101R1006%20800g", "0000010010000000102R1006%20800g",
                                 "0000010020000000110R1006%18500g", "0000010010000000401R1006%20800g"};
    int sadias = 0;
    for (int i = 0; i < 300; ++i) {
        TDadosCiclo ciclo;
        ciclo.FRetorno = Texto(validos);
        SCOPED_TRACE(ciclo.FRetorno.left(80).toStdString());
        ASSERT_NO_FATAL_FAILURE(
            IdentificarSemExcecao(ciclo, TipoDaEsteira(entrada.elementoDe({"Torfresma", "Asuan", ""}))));
        VerificarCampos(ciclo);
        sadias += ciclo.Sound() ? 1 : 0;
    }
    EXPECT_GT(sadias, 0) << "some texts must get through";
}

TEST_F(LeituraFuzz, aplipackTexts_buildAReadingOrEndAsAnErrorTurn)
{
    const QStringList validos = {"01PE00201 001003006 18.50", "01PE00202 001003006 1.250",
                                 "01PE00210 001005004 1.250", "01PE00203 001003006 00000", "01NO LEIDO"};
    int sadias = 0;
    for (int i = 0; i < 300; ++i) {
        const QString texto = Texto(validos);
        SCOPED_TRACE(texto.left(80).toStdString());
        TDadosCiclo ciclo;
        QString leitura;
        ASSERT_NO_THROW(leitura = MensagemAplipack::MontarLeitura(texto, ciclo, aux, linhaProducao));
        if (!ciclo.Sound()) {
            EXPECT_EQ(leitura, texto) << "an error turn logs the raw text";
            VerificarCampos(ciclo);
            continue;
        }
        // Product code, serial, "R1", three characters of the text, "%", grams, "g".
        ++sadias;
        EXPECT_EQ(Copy(leitura, 20, 2), QStringLiteral("R1"));
        EXPECT_EQ(Copy(leitura, 22, 3), Copy(texto, 17, 3));
        EXPECT_EQ(Copy(leitura, 25, 1), QStringLiteral("%"));
        EXPECT_TRUE(leitura.endsWith(u'g'));
        double gramas = 0;
        EXPECT_TRUE(TryStrToFloat(leitura.mid(25, leitura.size() - 26), gramas)) << leitura.toStdString();

        ciclo.FRetorno = leitura;
        ASSERT_NO_FATAL_FAILURE(IdentificarSemExcecao(ciclo, TipoEsteira::Aplipack));
        VerificarCampos(ciclo);
    }
    EXPECT_GT(sadias, 0) << "some texts must get through";
}

// Through the running station: whatever the conveyor sends, each message in it (MessageFramer's
// rule; an incomplete rest after the quiet time) is one turn with its log row and its answer, and
// the station keeps reading.
TEST_F(TorfresmaStation, garbledConveyorTexts_eachMessageIsATurnAndTheLineRunsOn)
{
    abrirTela(1);
    conectarEsteira();
    EntradaAleatoria entrada(777);
    const QString alfabeto = QStringLiteral("0123456789000 .,-+eEgRC%x");
    QString anterior;
    for (int i = 0; i < 25; ++i) {
        QString texto = caixa(105 + i % 7, entrada.chance(80) ? 1001 : 1002, entrada.inteiro(15000, 25000));
        // Mostly the fields after the bar code's head, so that the pre-label is still found.
        if (entrada.chance(20))
            texto = entrada.textoDe(alfabeto, entrada.inteiro(1, 40));
        else if (entrada.chance(60))
            texto = texto.left(19) + entrada.mutar(texto.mid(19), alfabeto);
        else
            texto = entrada.mutar(texto, alfabeto);
        MessageFramer framer(MessageRule::Torfresma);
        QStringList mensagens = framer.Append(texto);
        mensagens << framer.Flush();
        // The station skips a message equal to the one it consumed last.
        QStringList turnos;
        for (const QString& mensagem : std::as_const(mensagens)) {
            if (mensagem.isEmpty() || mensagem == anterior)
                continue;
            turnos << mensagem;
            anterior = mensagem;
        }
        if (turnos.isEmpty())
            continue;
        SCOPED_TRACE(texto.toStdString());

        const std::size_t antes = linhasDeHoje().size();
        enviar(texto);
        QByteArray resposta;
        ASSERT_TRUE(aguardar([&] {
            resposta += esteira.readAll();
            return linhasDeHoje().size() >= antes + turnos.size() && resposta.size() >= 5;
        }));
        aguardar([] { return false; }, 50);
        resposta += esteira.readAll();
        EXPECT_TRUE(resposta.startsWith("200: ") || resposta.startsWith("400: ERROR_"))
            << resposta.toStdString();
        const auto linhas = linhasDeHoje();
        ASSERT_EQ(linhas.size(), antes + turnos.size());
        for (int k = 0; k < turnos.size(); ++k)
            EXPECT_EQ(linhas[antes + k].stringPlc, turnos[k]);
        ASSERT_TRUE(tela->Executando());
    }
}

} // namespace
