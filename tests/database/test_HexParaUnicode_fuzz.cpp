// Random texts through HexParaUnicode: a valid hex text round-trips, garbage after it changes
// nothing of what came before, and any bytes at all decode without fault.
#include "database/DatabaseHelpers.h"
#include "tests/support/EntradaAleatoria.h"

#include <gtest/gtest.h>

namespace {

// Each UTF-16 code unit as four hex digits, low byte first, in random letter case.
QByteArray ParaHex(const QString& texto, EntradaAleatoria& entrada)
{
    QByteArray hex;
    for (const QChar c : texto) {
        QByteArray unidade = QByteArray::number(c.unicode() & 0xFF, 16).rightJustified(2, '0') +
                             QByteArray::number(c.unicode() >> 8, 16).rightJustified(2, '0');
        hex += entrada.chance(50) ? unidade.toUpper() : unidade;
    }
    return hex;
}

TEST(HexParaUnicodeFuzz, validHexRoundTrips_garbageAfterItIsIgnored)
{
    EntradaAleatoria entrada(1618);
    for (int i = 0; i < 5000; ++i) {
        const QString texto = entrada.textoQualquer(entrada.inteiro(0, 40));
        const QByteArray hex = ParaHex(texto, entrada);
        ASSERT_EQ(HexParaUnicode(hex).toStdU16String(), texto.toStdU16String()) << hex.toStdString();

        // A pair that is no hex ends the decoding; an incomplete unit is dropped.
        QByteArray cauda = QByteArray(1, entrada.caracterDe(QStringLiteral("gGz -\x01")).toLatin1()) +
                           entrada.textoQualquer(entrada.inteiro(0, 20)).toUtf8();
        if (entrada.chance(50))
            cauda = ParaHex(entrada.textoQualquer(1), entrada).left(entrada.inteiro(1, 3));
        ASSERT_EQ(HexParaUnicode(hex + cauda).toStdU16String(), texto.toStdU16String())
            << (hex + cauda).toHex().toStdString();
    }
}

TEST(HexParaUnicodeFuzz, anyBytes_decodeToAtMostOneCharacterPerFourBytes)
{
    EntradaAleatoria entrada(2718);
    for (int i = 0; i < 5000; ++i) {
        QByteArray bytes;
        const int tamanho = entrada.chance(2) ? entrada.inteiro(10000, 100000) : entrada.inteiro(0, 64);
        for (int b = 0; b < tamanho; ++b)
            bytes += entrada.chance(80)
                         ? entrada.caracterDe(QStringLiteral("0123456789abcdefABCDEF")).toLatin1()
                         : char(entrada.inteiro(-128, 127));
        const QString texto = HexParaUnicode(bytes);
        ASSERT_LE(texto.size(), bytes.size() / 4);
        ASSERT_EQ(texto, HexParaUnicode(bytes.left(texto.size() * 4)));
    }
}

} // namespace
