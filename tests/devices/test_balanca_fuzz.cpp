// Randomized frames, layouts and chunks for the scale reading, and random texts for
// TextoParaNumero: nothing raises, the weight is the field's digits or the previous weight, the
// reassembly buffer stays bounded.
#include "devices/RotinasTexto.h"
#include "devices/U_RotinaBalanca.h"
#include "runtime/DelphiStrings.h"
#include "runtime/FloatText.h"
#include "runtime/FormatFloat.h"
#include "tests/support/EntradaAleatoria.h"

#include <QLoggingCategory>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// geraStringLeitura returns frames and not what it holds back, so the limit on the buffer is
// checked through this member.
class BalancaObservada : public TBalanca
{
public:
    using TBalanca::FStringSerial;
};

// Digits together with the characters that have a meaning in some frame: separators, signs,
// brackets, the U, exponent letters, line breaks and the control characters 2 and 3.
const QString AlfabetoFrame = QStringLiteral("0123456789 ,.-+SMUeE[]\r\n\x02\x03");

// The test's own copy of what was set on the scale, used to build fitting frames and to work out
// the expected weight.
struct Layout
{
    int posicaoPeso;
    int tamanhoPeso;
    int casas;
    int posicaoEstab;
};

// A layout as the station's parameters could hold it, now and then a nonsensical one.
Layout LayoutAleatorio(EntradaAleatoria& entrada, TBalanca& balanca)
{
    // Drawn once, so a nonsensical layout takes its four values from the wide ranges together.
    // Those ranges also contain sensible values, which is why the tests judge the values and not
    // this flag.
    const bool absurdo = entrada.chance(15);
    Layout layout{absurdo ? entrada.inteiro(-5, 40) : entrada.inteiro(1, 12),
                  absurdo ? entrada.inteiro(-3, 25) : entrada.inteiro(1, 9),
                  absurdo ? entrada.inteiro(-3, 12) : entrada.inteiro(0, 4),
                  absurdo ? entrada.inteiro(-2, 30) : entrada.inteiro(1, 3)};
    // The drawn values lie between -5 and 40, so the casts to qint16 lose nothing.
    balanca.SetPosicaoInicioPeso(static_cast<qint16>(layout.posicaoPeso));
    balanca.SetTamanhoPeso(static_cast<qint16>(layout.tamanhoPeso));
    balanca.SetCasasDecimaisPeso(static_cast<qint16>(layout.casas));
    balanca.SetPosicaoCaracterEstabilizacao(static_cast<qint16>(layout.posicaoEstab));
    balanca.SetCaracterPesoEstavel(QString(entrada.caracterDe(QStringLiteral("SE "))));
    balanca.SetUtilizaEstabilizacaoBalanca(static_cast<qint16>(entrada.inteiro(0, 2)));
    balanca.SetQuantidadeVerificacoesPeso(static_cast<qint16>(entrada.inteiro(0, 4)));
    balanca.SetUtilizaProtocoloPrt1(entrada.chance(20));
    return layout;
}

// A frame that fits the layout: the weight digits at their columns, anything around them.
QString FrameValido(EntradaAleatoria& entrada, const Layout& layout, const QString& digitos)
{
    // posicaoPeso - 1 characters in front put the first digit at column posicaoPeso, counted from
    // 1: for position 4, three characters and then the digits. The filling has no digits of its
    // own.
    QString frame = entrada.textoDe(QStringLiteral("SMx "), layout.posicaoPeso - 1) + digitos +
                    entrada.textoDe(QStringLiteral("SMkg "), entrada.inteiro(0, 6));
    if (entrada.chance(20))
        frame += QStringLiteral("\r\n");
    return frame;
}

// Bad in the sense of not guaranteed: a mutated or random frame can still be readable, so a caller
// may not assume that it is refused. The result is a QVariant because nulls and plain numbers are
// sent too.
QVariant FrameRuim(EntradaAleatoria& entrada, const QString& valido)
{
    switch (entrada.inteiro(0, 6)) {
    case 0:
        return entrada.mutar(valido, AlfabetoFrame);
    case 1:
        return entrada.textoNumerico(entrada.inteiro(0, 40));
    case 2:
        return entrada.textoQualquer(entrada.inteiro(0, 40));
    case 3:
        return entrada.textoNumerico(entrada.inteiro(2000, 8000));
    case 4:
        return QVariant();
    case 5:
        return QVariant(entrada.real(-1e20, 1e20));
    default:
        return QVariant(entrada.inteiro(-100000, 100000));
    }
}

// Reads the digits of the field as one whole number, before any decimals are applied. Without
// digits it gives -1, which no weight read from digits can match, so a weight taken from such a
// field fails the comparison.
double DigitosComoNumero(const QString& campo)
{
    const QString digitos = SomenteNumeros(campo);
    return digitos.isEmpty() ? -1 : digitos.toDouble();
}

// The scale logs every refused frame; thousands of them would drown the test's output.
class TBalancaFuzz : public ::testing::Test
{
protected:
    // Filter rules apply to the whole process and not to one test, so the destructor replaces them
    // again.
    TBalancaFuzz() { QLoggingCategory::setFilterRules(QStringLiteral("devices.scale.*=false")); }
    ~TBalancaFuzz() override { QLoggingCategory::setFilterRules(QString()); }
};

TEST_F(TBalancaFuzz, positionalFrames_weightIsTheFieldsDigitsOrThePreviousWeight)
{
    EntradaAleatoria entrada(20260101);
    for (int rodada = 0; rodada < 300; ++rodada) {
        // One scale and one layout for 20 frames, so that a refused frame has a weight from
        // earlier frames to keep.
        TBalanca balanca;
        const Layout layout = LayoutAleatorio(entrada, balanca);
        // Frames are compared with exact digits just for these layouts; for the others the test
        // asks no more than that the call returns.
        const bool layoutSensato =
            layout.posicaoPeso >= 1 && layout.tamanhoPeso >= 1 && layout.casas >= 0 && layout.casas <= 4;
        for (int passo = 0; passo < 20; ++passo) {
            // At least one digit, since a nonsensical width can be zero or negative.
            const QString digitos =
                entrada.textoDe(QStringLiteral("0123456789"), std::max(layout.tamanhoPeso, 1));
            const QString valido = FrameValido(entrada, layout, digitos);
            const bool usarValido = layoutSensato && entrada.chance(50);
            const QVariant frame = usarValido ? QVariant(valido) : FrameRuim(entrada, valido);
            // Has to be read before processarString, which may replace the weight.
            const double anterior = balanca.Peso();

            balanca.processarString(frame);

            SCOPED_TRACE(frame.toString().left(80).toStdString());
            ASSERT_TRUE(std::isfinite(balanca.Peso()) || !layoutSensato);
            if (usarValido) {
                EXPECT_TRUE(balanca.StringProcessada());
                // With two decimals the digits 1234 must give 12.34. The tolerance grows with the
                // weight, because a wide field can hold more digits than a double keeps exactly.
                EXPECT_NEAR(balanca.Peso(), digitos.toDouble() / std::pow(10.0, layout.casas),
                            1e-9 * std::max(1.0, balanca.Peso()));
            } else if (layoutSensato && balanca.Peso() != anterior) {
                // A new weight can only come from the digits at the weight's columns.
                QString semQuebras =
                    frame.typeId() == QMetaType::Double ? FloatToStr(frame.toDouble()) : frame.toString();
                // Line breaks do not count as positions, so they go before the columns are cut
                // out.
                semQuebras.remove(u'\r').remove(u'\n');
                const double campo =
                    DigitosComoNumero(Copy(semQuebras, layout.posicaoPeso, layout.tamanhoPeso));
                // Multiplying undoes the decimals: 12.34 * 100 is compared with 1234. An unchanged
                // weight is not looked at, as it is the allowed outcome for a refused frame.
                EXPECT_NEAR(balanca.Peso() * std::pow(10.0, layout.casas), campo,
                            1e-6 * std::max(1.0, campo));
            }
        }
    }
}

// Capture protocol 2, weighing-sequence mode and exact frame lengths under random frames.
TEST_F(TBalancaFuzz, otherProtocols_neverRaiseAndKeepAFiniteWeight)
{
    EntradaAleatoria entrada(4711);
    for (int rodada = 0; rodada < 300; ++rodada) {
        TBalanca balanca;
        const Layout layout = LayoutAleatorio(entrada, balanca);
        // The modes are drawn independently, so combinations that a real setup may never use are
        // tried as well.
        balanca.SetProtocoloCapturaPeso(static_cast<qint16>(entrada.inteiro(0, 2)));
        balanca.SetFormaEnvioPeso(static_cast<qint16>(entrada.inteiro(0, 1)));
        balanca.SetPosicaoInicioIndicadorPesagem(static_cast<qint16>(entrada.inteiro(-2, 12)));
        // Half of the draws aim at 0, which sets no exact length; the others will refuse many
        // frames for their length alone.
        balanca.SetTamanhoBuffer(static_cast<qint16>(entrada.chance(50) ? 0 : entrada.inteiro(1, 30)));
        for (int passo = 0; passo < 20; ++passo) {
            // Either a bracketed frame of 9 characters for protocol 2 or a column frame whose
            // digits may be mixed with blanks. Neither has a known weight, so the test checks just
            // that it stays finite.
            QString valido =
                entrada.chance(50)
                    ? QStringLiteral("[") + entrada.textoDe(QStringLiteral("U0123456789."), 7) + "]"
                    : FrameValido(entrada, layout, entrada.textoDe(QStringLiteral("0123456789 "), 6));
            const QVariant frame = entrada.chance(40) ? QVariant(valido) : FrameRuim(entrada, valido);
            balanca.processarString(frame);
            if (layout.casas >= 0 && layout.casas <= 4) {
                ASSERT_TRUE(std::isfinite(balanca.Peso())) << frame.toString().left(80).toStdString();
            }
        }
    }
}

TEST_F(TBalancaFuzz, reassembly_framesFollowTheStartCharacterAndTheBufferStaysBounded)
{
    EntradaAleatoria entrada(1234567);
    for (int rodada = 0; rodada < 100; ++rodada) {
        BalancaObservada balanca;
        // -1 and 65536 are codes that no 16-bit character has, and no frame may ever come out for
        // them.
        const int codigoInicio = entrada.elementoDe({"2", "65", "0", "-1", "65536", "83"}).toInt();
        balanca.SetCaracterInicioString(codigoInicio);
        const int buffer = entrada.chance(60) ? 0 : entrada.inteiro(-5, 60);
        balanca.SetTamanhoBuffer(static_cast<qint16>(buffer));
        // The length a returned frame must have: 25 when the size is 0. It can be negative here,
        // hence the std::max calls below.
        const int tamanho = buffer != 0 ? buffer : 25;
        QString fluxo;
        for (int passo = 0; passo < 30; ++passo) {
            QString trecho;
            switch (entrada.inteiro(0, 7)) {
            case 0:
            case 1:
                trecho = entrada.textoQualquer(entrada.inteiro(0, 30));
                break;
            case 2:
                trecho = entrada.textoNumerico(entrada.inteiro(5000, 20000));
                break;
            default:
                // The mask keeps the low 16 bits, so for 65536 the chunk starts with character 0
                // and for -1 with 0xFFFF. These are the characters that a code cut down to 16 bits
                // would match, and the check further down requires that they do not.
                trecho = entrada.mutar(QString(QChar(char16_t(codigoInicio & 0xFFFF))) +
                                           entrada.textoNumerico(std::max(tamanho, 0)),
                                       AlfabetoFrame);
                break;
            }
            // The buffer is a piece of the stream's tail: the tail is enough to look the frame up in.
            fluxo = fluxo.right(std::max(200, tamanho)) + trecho;
            // The chunk was added to fluxo before this call, since it may complete the frame that
            // is then looked up there.
            const QString frame = balanca.geraStringLeitura(trecho);
            if (!frame.isEmpty()) {
                // For a negative length this cannot hold, so such a size must not give a frame
                // either.
                ASSERT_EQ(frame.size(), tamanho);
                ASSERT_TRUE(codigoInicio >= 0 && codigoInicio <= 0xFFFF);
                ASSERT_TRUE(fluxo.contains(QString(QChar(char16_t(codigoInicio))) + frame));
            }
            // An incomplete frame may need tamanho - 1 characters, but with lengths up to 60 the
            // limit comes to 200.
            ASSERT_LE(balanca.FStringSerial.size(), std::max<qsizetype>(200, tamanho - 1));
        }
    }
}

// Frames cut into chunks no longer than a frame come back whole and in order.
TEST_F(TBalancaFuzz, reassembly_chunkedFramesComeBackInOrder)
{
    EntradaAleatoria entrada(99);
    const QChar stx(u'\x02');
    for (int rodada = 0; rodada < 200; ++rodada) {
        TBalanca balanca;
        balanca.SetCaracterInicioString(2);
        const int buffer = entrada.chance(50) ? 0 : entrada.inteiro(1, 40);
        balanca.SetTamanhoBuffer(static_cast<qint16>(buffer));
        const int tamanho = buffer != 0 ? buffer : 25;
        std::vector<QString> enviados;
        // Up to 5 characters without a start character, which must not show up in the first frame.
        QString fluxo = entrada.textoDe(QStringLiteral("0123 "), entrada.inteiro(0, 5));
        for (int i = 0; i < 8; ++i) {
            // The alphabet leaves out STX, so a start character in the stream marks the beginning
            // of a frame and nothing else. Line breaks are included and must come back unchanged.
            enviados.push_back(entrada.textoDe(QStringLiteral("0123456789 SM,.\r\n"), tamanho));
            fluxo += stx + enviados.back();
        }
        std::vector<QString> recebidos;
        while (!fluxo.isEmpty()) {
            // A frame and its STX take tamanho + 1 characters and a chunk brings tamanho at most,
            // so frames do not arrive faster than the one per call that can be returned.
            const int corte = entrada.inteiro(1, tamanho);
            const QString frame = balanca.geraStringLeitura(fluxo.left(corte));
            fluxo.remove(0, corte);
            if (!frame.isEmpty())
                recebidos.push_back(frame);
        }
        // Empty chunks fetch complete frames that are still waiting in the buffer after the stream
        // has ended.
        for (int i = 0; i < 3; ++i) {
            const QString frame = balanca.geraStringLeitura(QString());
            if (!frame.isEmpty())
                recebidos.push_back(frame);
        }
        // Comparing the whole lists catches a lost, doubled, damaged or misplaced frame.
        ASSERT_EQ(recebidos, enviados) << "round " << rodada;
    }
}

TEST(TextoParaNumeroFuzz, formattedNumbersReadBack_otherTextsGiveTheDefault)
{
    EntradaAleatoria entrada(31337);
    // Differs from 0, so that a text read as zero is not taken for the default.
    const double padrao = -424242.5;
    for (int i = 0; i < 5000; ++i) {
        // Rounded to three decimals because the masks show no more: 1.23456 becomes 1.235, and the
        // text then holds the full value.
        const double valor = std::round(entrada.real(-1e9, 1e9) * 1000) / 1000;
        const QString mascara = entrada.elementoDe({"#,##0.000", "0.000", "#0.###", "#,##0.###"});
        const QString texto = FormatFloat(mascara, valor);
        EXPECT_NEAR(TextoParaNumero(texto, padrao), valor, 1e-6 * std::max(1.0, std::abs(valor)))
            << mascara.toStdString() << " " << texto.toStdString();

        // A letter other than an exponent's makes any text a non-number.
        QString ruim = entrada.mutar(texto, QStringLiteral("0123456789.,-+ eE"));
        // The position may equal the size, so the letter can also land at the very end.
        ruim.insert(entrada.inteiro(0, int(ruim.size())), entrada.caracterDe(QStringLiteral("abxzg%$#")));
        EXPECT_EQ(TextoParaNumero(ruim, padrao), padrao) << ruim.toStdString();

        // Random numeric text may or may not be a number; infinity and NaN are the results ruled
        // out.
        const double qualquer = TextoParaNumero(entrada.textoNumerico(entrada.inteiro(0, 30)), padrao);
        EXPECT_TRUE(qualquer == padrao || std::isfinite(qualquer));
        const QString lixo = entrada.textoQualquer(entrada.inteiro(0, 30));
        // Nothing is known about the right value for such text, so the check is that the call
        // returns and gives the same answer twice.
        EXPECT_EQ(TextoParaNumero(lixo, padrao), TextoParaNumero(lixo, padrao));
    }
}

} // namespace
