/*
 * Checks the reading of decimal-comma numbers, with a fallback for text that is no number, and the
 * filtering of a text down to its digits. The table of numbers runs under the settings already in
 * force; one test swaps in decimal-point settings and puts the old ones back.
 */
#include "devices/RotinasTexto.h"
#include "runtime/FormatSettings.h"

#include <gtest/gtest.h>

namespace {

struct CasoNumero
{
    const char* texto;
    double padrao;
    double esperado;
};

class TextoParaNumeroTest : public ::testing::TestWithParam<CasoNumero>
{
};

TEST_P(TextoParaNumeroTest, convertsWithTheCommaSeparator)
{
    const CasoNumero& caso = GetParam();
    EXPECT_DOUBLE_EQ(TextoParaNumero(QString::fromUtf8(caso.texto), caso.padrao), caso.esperado)
        << caso.texto;
}

// The rows that must fail carry a non-zero fallback, so a bare 0 from a failed conversion would be
// noticed.
INSTANTIATE_TEST_SUITE_P(Casos, TextoParaNumeroTest,
                         ::testing::Values(CasoNumero{"1.234,5", 0, 1234.5}, CasoNumero{"000123", 0, 123},
                                           CasoNumero{" 42 ", 0, 42}, CasoNumero{"-7,25", 0, -7.25},
                                           CasoNumero{"1.000.000", 0, 1000000}, CasoNumero{"abc", 9, 9},
                                           CasoNumero{"", -1, -1}, CasoNumero{"12,3,4", 5, 5},
                                           CasoNumero{"12a", 3, 3}));

TEST(TextoParaNumeroOutroSeparador, convertsTheTextAsItIs)
{
    const TFormatSettings anteriores = FormatSettings();
    TFormatSettings ponto = anteriores;
    ponto.DecimalSeparator = u'.';
    ponto.ThousandSeparator = u',';
    SetFormatSettings(ponto);
    // The results are kept in locals so that the old settings are back before the checks run.
    const double numero = TextoParaNumero(QStringLiteral("1234"), 0);
    const double fracao = TextoParaNumero(QStringLiteral("12.5"), 0);
    const double letras = TextoParaNumero(QStringLiteral("x"), 8);
    SetFormatSettings(anteriores);
    EXPECT_DOUBLE_EQ(numero, 1234);
    EXPECT_DOUBLE_EQ(fracao, 12.5);
    EXPECT_DOUBLE_EQ(letras, 8);
}

TEST(SomenteNumeros, keepsTheDigitsInTheirOrder)
{
    // The last row holds an Arabic-Indic three, a digit in Unicode that is still dropped: just 0
    // to 9 count.
    const std::pair<const char*, const char*> casos[] = {
        {"12,345", "12345"}, {"-0.5kg", "05"}, {"abc", ""}, {"", ""}, {" 0 1\t2 ", "012"}, {"٣4", "4"}};
    for (const auto& [texto, esperado] : casos)
        EXPECT_EQ(SomenteNumeros(QString::fromUtf8(texto)), QString::fromUtf8(esperado)) << texto;
}

} // namespace
