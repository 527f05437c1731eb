// Randomized masks and values for FormatFloat: numeric masks read back within their rounding,
// any other mask formats or refuses a scientific section, and never crashes.
#include "runtime/FloatText.h"
#include "runtime/FormatFloat.h"
#include "tests/support/EntradaAleatoria.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>

namespace {

// Mixes magnitudes so that one run reaches small fractions, two-decimal amounts, numbers too long
// for 15 digits and the extremes of the exponent.
double ValorAleatorio(EntradaAleatoria& entrada)
{
    switch (entrada.inteiro(0, 5)) {
    case 0:
        return entrada.real(-1, 1);
    case 1:
        return std::round(entrada.real(-1e6, 1e6) * 100) / 100;
    case 2:
        return entrada.real(-1e12, 1e12);
    case 3:
        return entrada.real(-1e22, 1e22);
    case 4:
        // The factor stays within -1 and 1, so even with exponent 1023 the result is finite; the
        // low exponents reach subnormal numbers.
        return std::ldexp(entrada.real(-1, 1), entrada.inteiro(-1070, 1023));
    default:
        // Values on or next to a rounding tie: the double for 1.005 lies slightly below it, and
        // 999999.995 carries through all its digits at two decimals.
        return entrada.elementoDe({"0", "-0", "0.5", "-0.5", "0.005", "1.005", "999999.995"}).toDouble();
    }
}

// Reads a FormatFloat text back: thousands points dropped, the decimal comma as separator.
double LerDeVolta(QString texto)
{
    // A mask of optional digits prints nothing for zero, as "#" does, which StrToFloat would
    // refuse.
    if (texto.isEmpty() || texto == QStringLiteral("-"))
        return 0;
    // The points go first because StrToFloat does not accept them: "1.234,5" becomes "1234,5".
    texto.remove(u'.');
    return StrToFloat(texto, u',');
}

TEST(FormatFloatFuzz, numericMasks_readBackWithinTheirRounding)
{
    EntradaAleatoria entrada(8080);
    for (int i = 0; i < 20000; ++i) {
        const int casas = entrada.inteiro(0, 6);
        const QString inteira = entrada.elementoDe({"0", "#", "#,##0", "000", "#,###", "#0"});
        // With casas 2 and "#,##0" the mask is "#,##0.00" or "#,##0.##"; with 0 it has no decimal
        // point at all.
        const QString decimais =
            casas == 0 ? QString() : "." + QString(casas, entrada.chance(50) ? u'0' : u'#');
        const QString mascara = inteira + decimais;
        const double valor = ValorAleatorio(entrada);

        const QString texto = FormatFloat(mascara, valor);
        SCOPED_TRACE(mascara.toStdString() + " " + std::to_string(valor) + " -> " + texto.toStdString());
        const double lido = LerDeVolta(texto);
        // Half a unit of the last place, and the 15 significant digits the conversion keeps.
        const double tolerancia = 0.5 * std::pow(10.0, -casas) + 1e-14 * std::abs(valor);
        // For two decimals and 1234567.891 the allowance is about 0.005 plus 0.00000001. The
        // second term takes over for large values, where 15 digits no longer reach the decimals.
        ASSERT_LE(std::abs(lido - valor), tolerancia);
    }
}

TEST(FormatFloatFuzz, anyMask_formatsOrRefusesAScientificSection)
{
    EntradaAleatoria entrada(443);
    // Lone quotes and a lone backslash are among the pieces, so masks with unclosed literals come
    // up too.
    const QStringList pecas = {"0",  "#", ".", ",", ";", "'kg'", "\"R$ \"", "'",  "\"",   "E+",
                               "e-", "E", "%", " ", "-", "00",   "##",      "\\", "0.00", "#,##0"};
    for (int i = 0; i < 20000; ++i) {
        QString mascara;
        const int tamanho = entrada.inteiro(0, 12);
        for (int p = 0; p < tamanho; ++p)
            mascara += entrada.chance(90) ? entrada.elementoDe(pecas) : entrada.textoQualquer(1);
        const double valor = entrada.chance(5) ? entrada.elementoDe({"nan", "inf", "-inf"}).toDouble()
                                               : ValorAleatorio(entrada);
        try {
            const QString texto = FormatFloat(mascara, valor);
            // Formatting the same input again must give the same text. Comparing texts also works
            // for NaN, which never equals itself as a number.
            EXPECT_EQ(texto, FormatFloat(mascara, valor)) << mascara.toStdString();
        } catch (const std::invalid_argument&) {
            // A refusal is accepted only if the mask holds an exponent mark, which can also arise
            // from the pieces "E" and "-" side by side. The check does not look at quoting, so a
            // quoted mark passes it as well.
            EXPECT_TRUE(mascara.contains(QStringLiteral("E+"), Qt::CaseInsensitive) ||
                        mascara.contains(QStringLiteral("E-"), Qt::CaseInsensitive))
                << mascara.toStdString();
        }
    }
}

// Quoted text is copied as it stands around the digits.
TEST(FormatFloatFuzz, quotedText_isCopiedAroundTheNumber)
{
    EntradaAleatoria entrada(77);
    for (int i = 0; i < 3000; ++i) {
        // Both alphabets include mask characters such as ; and 0 to show that quotes disarm them,
        // but no quote that would end the literal early.
        const QString antes = entrada.textoDe(QStringLiteral("abc kgR$;.,0#"), entrada.inteiro(0, 6));
        const QString depois = entrada.textoDe(QStringLiteral("xyz %;.,0#"), entrada.inteiro(0, 6));
        // Past 18 integer digits the general format stands alone, as in Delphi.
        const double valor = std::fmod(std::abs(ValorAleatorio(entrada)), 1e15);
        const QString texto = FormatFloat("'" + antes + "'0.00\"" + depois + "\"", valor);
        ASSERT_TRUE(texto.startsWith(antes) && texto.endsWith(depois)) << texto.toStdString();
        // Cut by length rather than by searching, since the quoted parts may themselves contain
        // digits, points and commas.
        const QString numero = texto.mid(antes.size(), texto.size() - antes.size() - depois.size());
        EXPECT_NEAR(LerDeVolta(numero), valor, 0.005 + 1e-14 * valor) << texto.toStdString();
    }
}

} // namespace
