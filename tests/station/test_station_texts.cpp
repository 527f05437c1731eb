/*
 * Table-driven checks of the station's text and colour helpers, which need no screen or database:
 * conversion to and from Windows-1252, the code number inside an error message, grid colours and
 * zero padding. The cases cover the fallbacks as well as the normal values.
 */
#include "runtime/Windows1252.h"
#include "station/ErrosEstacao.h"
#include "station/Identificacao.h"
#include "station/TModeloLogCiclo.h"

#include <gtest/gtest.h>

namespace {

TEST(Windows1252, encodesLatinAndTheSpecialRange)
{
    struct Caso
    {
        QString texto;
        QByteArray bytes;
    };
    const Caso casos[] = {
        {QStringLiteral("200: Transação OK"), QByteArray("200: Transa\xE7\xE3o OK")},
        {QStringLiteral("€ – ” œ"), QByteArray("\x80 \x96 \x94 \x9C")},
        {QStringLiteral("ÿ é"), QByteArray("\xFF \xE9")},
        {QStringLiteral("Ω"), QByteArray("?")},
    };
    for (const Caso& caso : casos) {
        EXPECT_EQ(ParaWindows1252(caso.texto), caso.bytes) << caso.texto.toStdString();
        // A character outside the code page is sent as "?", which cannot be turned back, so the
        // round trip is skipped for it.
        if (!caso.bytes.contains('?')) {
            EXPECT_EQ(DeWindows1252(caso.bytes), caso.texto);
        }
    }
}

TEST(ErrorTable, codeOfAMessageColoursTheGrid)
{
    struct Caso
    {
        QString mensagem;
        int codigo;
    };
    // Leading spaces are tolerated, and a message without a numeric code gives 0.
    const Caso casos[] = {
        {ErrosEstacao::ERROR_0005, 5},
        {ErrosEstacao::ERROR_0014, 14},
        {ErrosEstacao::ERROR_9992, 9992},
        {QStringLiteral("  ERROR_0004: x"), 4},
        {QStringLiteral("Gerado Lote Entrada"), 0},
        {QStringLiteral("ERROR_ABCD"), 0},
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(ErrosEstacao::CodigoDaMensagem(caso.mensagem), caso.codigo) << caso.mensagem.toStdString();
}

TEST(ErrorTable, error0022IsBuiltFromItsPieces)
{
    EXPECT_EQ(ErrosEstacao::ERROR_0022(QStringLiteral("101"), 1234.5),
              QStringLiteral("ERROR_0022: Operação não permitida! A O.P ( 101 ), falta pesar 1.234,50 Kg, é "
                             "necessário concluir a mesma!"));
}

TEST(GridColours, bgrValuesBecomeTheirRgbColours)
{
    // The lowest byte is red: 7697919 is 0x7575FF, so red is 0xFF (255) and green and blue are
    // 0x75 (117).
    EXPECT_EQ(CorBGR(7697919), QColor(255, 117, 117));
    EXPECT_EQ(CorBGR(8454143), QColor(255, 255, 128));
    EXPECT_EQ(CorBGR(204), QColor(204, 0, 0));
}

TEST(Identificacao, completarZerosEsquerda)
{
    EXPECT_EQ(Identificacao::CompletarZerosEsquerda(QStringLiteral("1001"), 9), QStringLiteral("000001001"));
    // The width is a minimum: a longer number is returned whole, not cut.
    EXPECT_EQ(Identificacao::CompletarZerosEsquerda(QStringLiteral("12345"), 3), QStringLiteral("12345"));
}

} // namespace
