/*
 * Feeds text frames to TBalanca and checks the weight, stability and processed flag that result,
 * with no serial port involved. Helpers build a scale for one frame layout; the tests then call
 * processarString, directly or with a frame that geraStringLeitura put together from chunks, and
 * read the getters. A scale carries state from one frame to the next (last weight, repetition
 * count, reassembly buffer), so each table case builds its own scale, while the steps inside a
 * case share one and depend on their order.
 */
#include "devices/U_RotinaBalanca.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Exposes the reassembly buffer, which the class keeps to itself.
class BalancaObservada : public TBalanca
{
public:
    using TBalanca::FStringSerial;
};

// Weight in columns 3 to 9, two implied decimals, stability character at column 2.
TBalanca BalancaPosicional()
{
    // Columns count from 1: in "SS0012.34" column 2 is the second S and columns 3 to 9 hold
    // "0012.34". The first S belongs to neither field.
    TBalanca balanca;
    balanca.SetPosicaoInicioPeso(3);
    balanca.SetTamanhoPeso(7);
    balanca.SetCasasDecimaisPeso(2);
    balanca.SetPosicaoCaracterEstabilizacao(2);
    balanca.SetCaracterPesoEstavel(QStringLiteral("S"));
    balanca.SetUtilizaEstabilizacaoBalanca(1);
    return balanca;
}

// One frame with the number of decimals to apply and the weight expected afterwards, which is the
// earlier weight when the field cannot be read.
struct CasoCampoPeso
{
    const char* descricao;
    QString frame;
    qint16 casasDecimais;
    double pesoEsperado;
};

// The separators in the field do not place the decimal point; the configured number of decimals
// does. "1.234,5" with one decimal gives 12345 / 10 = 1234.5, and "0001234" with three gives
// 1.234. A field that cannot be read leaves the weight as it was.
TEST(TBalancaPositional, weightField_readsDigitsOrKeepsPreviousWeight)
{
    // Differs from every readable weight in the table, so a kept weight cannot be mistaken for a
    // newly read one.
    const double anterior = 7.5;
    const std::vector<CasoCampoPeso> casos{
        {"point before the last two digits", "SS0012.34", 2, 12.34},
        {"comma before the last two digits", "SS0012,34", 2, 12.34},
        {"digits only", "SS0001234", 2, 12.34},
        {"three decimals", "SS0001234", 3, 1.234},
        {"no decimals", "SS0001234", 0, 1234},
        {"thousands point and decimal comma", "SS1.234,5", 1, 1234.5},
        {"leading blanks", "SS  12.34", 2, 12.34},
        {"line breaks do not count as positions", "\r\nSS0012.34\r\n", 2, 12.34},
        {"frame shorter than the field", "SS12", 2, 0.12},
        {"minus sign", "SS-001234", 2, anterior},
        {"blanks only", "SS       ", 2, anterior},
        {"blank inside", "SS00 1234", 2, anterior},
        {"letter", "SS0012A34", 2, anterior},
        {"second comma", "SS1,2,345", 2, anterior},
        {"third point", "SS1.2.3.4", 2, anterior},
        {"two points", "SS1.23.45", 2, anterior},
        {"field missing", "SS", 2, anterior},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.descricao);
        TBalanca balanca = BalancaPosicional();
        // Gives the scale a weight to keep: 0000750 with two decimals is 7.50. The case's own
        // decimals are set only after this, since with three the same digits would read as 0.75.
        balanca.processarString(QStringLiteral("SS0000750"));
        ASSERT_DOUBLE_EQ(balanca.Peso(), anterior);

        balanca.SetCasasDecimaisPeso(caso.casasDecimais);
        balanca.processarString(caso.frame);
        EXPECT_DOUBLE_EQ(balanca.Peso(), caso.pesoEsperado);
        // In this layout the processed flag says that the frame was taken, not that it held a
        // weight: it is true for the unreadable fields as well. PesoLidoNaPesagem is what tells
        // the two apart.
        EXPECT_TRUE(balanca.StringProcessada());
    }
}

// With a buffer size set, a frame of any other length is refused whole: weight and stability stay
// and the processed flag goes to false. A null frame is refused in the same way.
TEST(TBalancaPositional, wrongLength_keepsWeightAndStabilityAndIsNotProcessed)
{
    struct Caso
    {
        const char* descricao;
        QVariant frame;
    };
    // Both texts start with a readable 12.34, so a frame taken in spite of its length would show
    // as 12.34 instead of 7.5.
    const std::vector<Caso> casos{
        {"17 characters", QString(QStringLiteral("SS0012.34") + QString(8, u'x'))},
        {"19 characters", QString(QStringLiteral("SS0012.34") + QString(10, u'x'))},
        {"null", QVariant()},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.descricao);
        TBalanca balanca = BalancaPosicional();
        balanca.SetTamanhoBuffer(18);
        // Nine characters and nine of filler make exactly the 18 of the buffer size, so this frame
        // is accepted and sets the state that must survive.
        balanca.processarString(QString(QStringLiteral("SS0000750") + QString(9, u'x')));
        ASSERT_TRUE(balanca.StringProcessada());
        ASSERT_TRUE(balanca.PesoEstavel());

        balanca.processarString(caso.frame);
        EXPECT_DOUBLE_EQ(balanca.Peso(), 7.5);
        EXPECT_TRUE(balanca.PesoEstavel());
        EXPECT_FALSE(balanca.StringProcessada());
    }
}

TEST(TBalancaPositional, stabilityCharacter_decidesUnlessEveryWeightCountsAsStable)
{
    struct Caso
    {
        QString frame;
        bool prt1;
        bool estavel;
    };
    // With "\nxS0001250" the line break is not counted, so column 2 is the S; if it were counted,
    // column 2 would be the x and the weight unstable. The frame "x" has no column 2 at all and is
    // unstable.
    const std::vector<Caso> casos{
        {"xS0001250", false, true},   {"xM0001250", false, false}, {"xM0001250", true, true},
        {"\nxS0001250", false, true}, {"x", false, false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.frame.toStdString() + (caso.prt1 ? " with Prt1" : ""));
        TBalanca balanca = BalancaPosicional();
        balanca.SetUtilizaProtocoloPrt1(caso.prt1);
        balanca.processarString(caso.frame);
        EXPECT_EQ(balanca.PesoEstavel(), caso.estavel);
    }
}

// Frames sent in order to one scale and the stability expected after each; both lists must have
// the same length, since the loop uses one index for both.
struct CasoRepeticao
{
    const char* descricao;
    qint16 verificacoes;
    bool prt1;
    std::vector<QString> frames;
    std::vector<bool> estavel;
};

// The first frame of a weight does not count as a repetition: with three checks, stability comes
// on the fourth equal frame. In the second case 502 and the 500 after it each start again from
// zero, so frames 5, 6 and 7 are repetitions one to three and only the seventh is stable.
TEST(TBalancaPositional, repetitionStability_followsConsecutiveEqualWeights)
{
    const std::vector<CasoRepeticao> casos{
        {"stable on the fourth of four equal frames",
         3,
         false,
         {"xx0000500", "xx0000500", "xx0000500", "xx0000500"},
         {false, false, false, true}},
        {"a different weight resets the count",
         3,
         false,
         {"xx0000500", "xx0000500", "xx0000502", "xx0000500", "xx0000500", "xx0000500", "xx0000500"},
         {false, false, false, false, false, false, true}},
        {"an unreadable frame repeats the previous weight",
         2,
         false,
         {"xx0000500", "xx-000500", "xx0000500"},
         {false, false, true}},
        {"stays stable while the weight holds",
         1,
         false,
         {"xx0000500", "xx0000500", "xx0000500", "xx0000501"},
         {false, true, true, false}},
        {"no repetitions configured: never stable",
         0,
         false,
         {"xx0000500", "xx0000500", "xx0000500"},
         {false, false, false}},
        {"no repetitions configured with Prt1: always stable",
         0,
         true,
         {"xx0000500", "xx0000500", "xx0000502"},
         {true, true, true}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.descricao);
        TBalanca balanca = BalancaPosicional();
        // BalancaPosicional turns the stability character on; left on, the x in column 2 would
        // make the frames unstable whatever the repetitions say.
        balanca.SetUtilizaEstabilizacaoBalanca(0);
        balanca.SetQuantidadeVerificacoesPeso(caso.verificacoes);
        balanca.SetUtilizaProtocoloPrt1(caso.prt1);
        for (size_t i = 0; i < caso.frames.size(); ++i) {
            balanca.processarString(caso.frames[i]);
            EXPECT_EQ(balanca.PesoEstavel(), caso.estavel[i]) << "frame " << i + 1;
        }
    }
}

// In this layout a frame is a weighing number, a blank and the weight. A number that differs from
// the last one starts a weighing at zero, and the weight in that frame is not taken; the next
// frame with the same number gives it. That is why the table sends the first frame of a weighing
// twice.
TEST(TBalancaWeighingSequence, newSequenceNumber_startsWeighingAtZeroThenReadsTheWeight)
{
    struct Passo
    {
        QString frame;
        double peso;
        // Both positions are worked out from the frame and not configured: the indicator's length
        // includes the blank, so "0007 " is 5 long and the weight starts at column 6, while "12 "
        // is 3 long and the weight starts at column 4.
        qint16 posicaoPeso;
        qint16 tamanhoIndicador;
    };
    const std::vector<Passo> passos{
        {"0007 0001250", 0, 6, 5},
        {"0007 0001250", 1.25, 6, 5},
        {"0007 0001300", 1.3, 6, 5},
        {"0008 0002000", 0, 6, 5},
        {"0008 0002000", 2, 6, 5},
        {"12 0000500", 0, 4, 3},
        // An unreadable indicator counts as the same weighing.
        {"12 0000500", 0.5, 4, 3},
        {"x2 0000900", 0.9, 4, 3},
    };
    // One scale for the whole table: each step depends on the weighing number and weight left by
    // the step before.
    TBalanca balanca;
    balanca.SetFormaEnvioPeso(1);
    balanca.SetUtilizaEstabilizacaoBalanca(1); // with 0 and no repetitions nothing is ever stable
    balanca.SetPosicaoInicioIndicadorPesagem(1);
    balanca.SetTamanhoPeso(7);
    balanca.SetCasasDecimaisPeso(3);
    for (const auto& passo : passos) {
        SCOPED_TRACE(passo.frame.toStdString());
        balanca.processarString(passo.frame);
        EXPECT_DOUBLE_EQ(balanca.Peso(), passo.peso);
        EXPECT_TRUE(balanca.PesoEstavel());
        EXPECT_TRUE(balanca.StringProcessada());
        EXPECT_EQ(balanca.PosicaoInicioPeso(), passo.posicaoPeso);
        EXPECT_EQ(balanca.TamanhoIndicadorPesagem(), passo.tamanhoIndicador);
    }
}

// Scale for frames in brackets, such as "[5.00]". The point in the text places the decimals, so no
// weight position, length or number of decimals is set.
TBalanca BalancaProtocolo2()
{
    TBalanca balanca;
    balanca.SetProtocoloCapturaPeso(2);
    balanca.SetUtilizaEstabilizacaoBalanca(1);
    return balanca;
}

// A new weight has to arrive in three equal frames in a row; until the third, the earlier weight
// stands and the frame counts as not processed. Further equal frames go on counting as processed.
// Unlike the positional field, this layout takes a minus sign.
TEST(TBalancaProtocol2, weightCountsOnlyAfterThreeEqualFrames)
{
    struct Passo
    {
        QString frame;
        double peso;
        bool processada;
    };
    const std::vector<Passo> passos{
        {"[5.00]", 0, false},     {"[5.00]", 0, false},    {"[5.00]", 5, true},    {"[5.00]", 5, true},
        {"[7.25]", 5, false},     {"[7.25]", 5, false},    {"[7.25]", 7.25, true}, {"[-1.50]", 7.25, false},
        {"[-1.50]", 7.25, false}, {"[-1.50]", -1.5, true},
    };
    TBalanca balanca = BalancaProtocolo2();
    for (const auto& passo : passos) {
        SCOPED_TRACE(passo.frame.toStdString());
        balanca.processarString(passo.frame);
        EXPECT_DOUBLE_EQ(balanca.Peso(), passo.peso);
        EXPECT_EQ(balanca.StringProcessada(), passo.processada);
    }
}

// A bracket or point too many, or a U anywhere but once right after the opening bracket, damages
// the frame. The weight confirmed before it stays.
TEST(TBalancaProtocol2, damagedFrameAfterAcceptedWeight_keepsThatWeight)
{
    struct Caso
    {
        const char* descricao;
        QString frame;
    };
    const std::vector<Caso> casos{
        {"second point", "[5.0.0]"},
        {"second opening bracket", "[[9.00]"},
        {"second closing bracket", "[9.00]]"},
        {"U inside", "[9U.00]"},
        {"two U", "[UU9.00]"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.descricao);
        TBalanca balanca = BalancaProtocolo2();
        // Three equal frames are needed before there is a confirmed weight to keep.
        for (int i = 0; i < 3; ++i)
            balanca.processarString(QStringLiteral("[5.00]"));
        ASSERT_DOUBLE_EQ(balanca.Peso(), 5);
        ASSERT_TRUE(balanca.PesoEstavel());

        balanca.processarString(caso.frame);
        EXPECT_DOUBLE_EQ(balanca.Peso(), 5);
        EXPECT_FALSE(balanca.StringProcessada());
    }
}

TEST(TBalancaProtocol2, wrongLengthAfterAcceptedWeight_keepsThatWeight)
{
    TBalanca balanca = BalancaProtocolo2();
    // "[5.00]" has exactly 6 characters and "[15.00]" has 7, so only the length stands against the
    // last frame.
    balanca.SetTamanhoBuffer(6);
    for (int i = 0; i < 3; ++i)
        balanca.processarString(QStringLiteral("[5.00]"));
    balanca.processarString(QStringLiteral("[15.00]"));
    EXPECT_DOUBLE_EQ(balanca.Peso(), 5);
    EXPECT_FALSE(balanca.StringProcessada());
}

// A U after the opening bracket marks the weight as unstable but does not stop it from being read:
// three "[U5.00]" give a weight of 5.
TEST(TBalancaProtocol2, leadingU_marksUnstableAndUnconfirmedFramesKeepTheStability)
{
    TBalanca balanca = BalancaProtocolo2();
    for (int i = 0; i < 3; ++i)
        balanca.processarString(QStringLiteral("[U5.00]"));
    ASSERT_TRUE(balanca.StringProcessada());
    EXPECT_DOUBLE_EQ(balanca.Peso(), 5);
    EXPECT_FALSE(balanca.PesoEstavel());

    // A stable-looking frame that is not yet confirmed changes neither weight nor stability.
    balanca.processarString(QStringLiteral("[7.00]"));
    EXPECT_DOUBLE_EQ(balanca.Peso(), 5);
    EXPECT_FALSE(balanca.PesoEstavel());

    // The second and third equal frames confirm 7, and only with the confirmed weight does the
    // stability change too.
    balanca.processarString(QStringLiteral("[7.00]"));
    balanca.processarString(QStringLiteral("[7.00]"));
    EXPECT_DOUBLE_EQ(balanca.Peso(), 7);
    EXPECT_TRUE(balanca.PesoEstavel());
}

// Confirming a weight by three equal frames and finding it stable are separate: with the scale's
// own stability off and no repetitions configured, the weight is read and stays unstable however
// often it comes.
TEST(TBalancaProtocol2, noRepetitionsConfigured_neverStable)
{
    TBalanca balanca = BalancaProtocolo2();
    balanca.SetUtilizaEstabilizacaoBalanca(0);
    for (int i = 0; i < 5; ++i)
        balanca.processarString(QStringLiteral("[5.00]"));
    EXPECT_DOUBLE_EQ(balanca.Peso(), 5);
    EXPECT_FALSE(balanca.PesoEstavel());
}

// One call of geraStringLeitura: the chunk passed in, the frame it must return (empty when none is
// complete) and what must remain in the buffer.
struct PassoMontagem
{
    QString trecho;
    QString frame;
    QString buffer;
};

struct CasoMontagem
{
    const char* descricao;
    qint16 tamanhoBuffer;
    std::vector<PassoMontagem> passos;
};

QString Texto(int quantidade, char caracter)
{
    return QString(quantidade, QLatin1Char(caracter));
}

const QString Stx(QChar(2));

// A frame is returned without its start character. With buffer size 0 a frame is 25 characters
// long; any other size is itself the length. With 18, the frame is the first 18 characters and the
// other 7, "ABCDEFG", stay in the buffer. An empty chunk is enough to fetch a second frame that is
// already waiting.
TEST(TBalancaReassembly, chunks_giveWholeFramesAfterTheStartCharacter)
{
    const QString frame25 = QStringLiteral("ST,GS,+0012.34kg  ABCDEFG");
    const QString outro25 = QStringLiteral("ST,GS,+0099.99kg  HIJKLMN");
    const std::vector<CasoMontagem> casos{
        {"start character with 5 characters, then 20 more",
         0,
         {{Texto(20, 'x') + Stx + frame25.left(5), "", Stx + frame25.left(5)},
          {frame25.mid(5), frame25, ""}}},
        {"a chunk shorter than the frame stays whole", 0, {{Texto(13, 'y'), "", Texto(13, 'y')}}},
        {"two frames in one chunk come out one per call",
         0,
         {{Stx + frame25 + Stx + outro25, frame25, Stx + outro25}, {"", outro25, ""}}},
        {"the configured buffer size is the frame length",
         18,
         {{Stx + frame25.left(10), "", Stx + frame25.left(10)},
          {frame25.mid(10), frame25.left(18), frame25.mid(18)}}},
        {"junk before an incomplete frame is dropped", 0, {{Texto(30, 'z') + Stx + "abc", "", Stx + "abc"}}},
        {"what follows a frame is capped at 200 characters",
         0,
         {{Stx + frame25 + Texto(230, 'w'), frame25, Texto(200, 'w')}}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.descricao);
        BalancaObservada balanca;
        balanca.SetCaracterInicioString(2);
        balanca.SetTamanhoBuffer(caso.tamanhoBuffer);
        for (const auto& passo : caso.passos) {
            EXPECT_EQ(balanca.geraStringLeitura(passo.trecho), passo.frame);
            EXPECT_EQ(balanca.FStringSerial, passo.buffer);
        }
    }
}

// A start character that never comes must not let the buffer grow without end: past 200 characters
// the oldest text goes and the newest stays. 0x10002 cut to 16 bits would be 2, and -1 is no
// character at all, so neither may be found in the text.
TEST(TBalancaReassembly, startCharacterNeverArrives_bufferStaysWithin200)
{
    struct Caso
    {
        const char* descricao;
        qint32 codigoInicio;
    };
    for (const Caso caso :
         {Caso{"STX", 2}, Caso{"code outside the characters", 0x10002}, Caso{"negative code", -1}}) {
        SCOPED_TRACE(caso.descricao);
        BalancaObservada balanca;
        balanca.SetCaracterInicioString(caso.codigoInicio);
        // The chunks have 20 to 31 characters, 306 in all, and pass 200 at the ninth. Each has its
        // own letter, so the end of the buffer shows which chunk was kept.
        for (int i = 0; i < 12; ++i) {
            const QString trecho = Texto(20 + i, char('a' + i));
            EXPECT_EQ(balanca.geraStringLeitura(trecho), "");
            EXPECT_LE(balanca.FStringSerial.size(), 200);
            EXPECT_TRUE(balanca.FStringSerial.endsWith(trecho));
        }
        EXPECT_EQ(balanca.FStringSerial.size(), 200);
    }
}

// Follows a weight from chunks to result. The text before the start character is dropped, the next
// 12 characters form "S  0012345kg", and columns 4 to 10 hold "0012345", which with three decimals
// is 12.345. The S in column 1 makes it stable.
TEST(TBalancaReassembly, reassembledFrame_isReadByTheFrameLayout)
{
    TBalanca balanca;
    balanca.SetCaracterInicioString(2);
    balanca.SetTamanhoBuffer(12);
    balanca.SetPosicaoInicioPeso(4);
    balanca.SetTamanhoPeso(7);
    balanca.SetCasasDecimaisPeso(3);
    balanca.SetPosicaoCaracterEstabilizacao(1);
    balanca.SetCaracterPesoEstavel(QStringLiteral("S"));
    balanca.SetUtilizaEstabilizacaoBalanca(1);

    EXPECT_EQ(balanca.geraStringLeitura(QStringLiteral("0001\x03") + Stx + "S  00"), "");
    const QString frame = balanca.geraStringLeitura(QStringLiteral("12345kg\x03"));
    ASSERT_EQ(frame, "S  0012345kg");
    balanca.processarString(frame);
    EXPECT_TRUE(balanca.StringProcessada());
    EXPECT_DOUBLE_EQ(balanca.Peso(), 12.345);
    EXPECT_TRUE(balanca.PesoEstavel());
}

// After NovaPesagem only a frame that gives a weight of its own counts as read; a rejected frame
// yields the earlier weighing's weight, which is not this weighing's.
TEST(TBalancaNewWeighing, onlyAFrameWithAWeightOfItsOwnIsRead)
{
    // The factory gives each case a fresh scale in its own layout, so nothing read in one case
    // reaches the next.
    struct Caso
    {
        const char* descricao;
        std::function<TBalanca()> balanca;
        QString anterior; // accepted before the new weighing
        std::vector<QString> frames;
        bool lido;
    };
    const auto tamanho9 = [] {
        TBalanca b = BalancaPosicional();
        b.SetTamanhoBuffer(9);
        return b;
    };
    // In this layout the frame that opens a weighing counts as read although its weight is zero:
    // the zero is that weighing's own value.
    const auto sequencia = [] {
        TBalanca b;
        b.SetFormaEnvioPeso(1);
        b.SetPosicaoInicioIndicadorPesagem(1);
        b.SetTamanhoPeso(7);
        return b;
    };
    const std::vector<Caso> casos{
        {"positional, a readable field", BalancaPosicional, "SS0012.34", {"SS0020.80"}, true},
        {"positional, the same weight again", BalancaPosicional, "SS0012.34", {"SS0012.34"}, true},
        {"positional, an unreadable field", BalancaPosicional, "SS0012.34", {"SS0012A34"}, false},
        {"positional, the wrong length", tamanho9, "SS0012.34", {"SS12.34"}, false},
        {"protocol 2, a weight not yet confirmed", BalancaProtocolo2, "[5.00]", {"[7.00]", "[7.00]"}, false},
        {"protocol 2, a weight confirmed", BalancaProtocolo2, "[5.00]", {"[7.00]", "[7.00]", "[7.00]"}, true},
        {"protocol 2, a damaged frame", BalancaProtocolo2, "[5.00]", {"[5.0.0]"}, false},
        {"weighing sequence, a new weighing", sequencia, "0007 0001250", {"0008 0000000"}, true},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.descricao);
        TBalanca balanca = caso.balanca();
        // Protocol 2 needs three equal frames to accept a weight, and the weighing sequence needs
        // a second one to get past its opening zero; the other layouts read the same weight again.
        for (int i = 0; i < 3; ++i)
            balanca.processarString(caso.anterior);
        EXPECT_TRUE(balanca.PesoLidoNaPesagem());
        balanca.NovaPesagem();
        EXPECT_FALSE(balanca.PesoLidoNaPesagem());
        for (const QString& frame : caso.frames)
            balanca.processarString(frame);
        EXPECT_EQ(balanca.PesoLidoNaPesagem(), caso.lido);
    }
}

// A half frame left over from before the new weighing must not be joined to the next one. Counted
// from the old start character, the next 8 characters would be "S 01", a start character and "S
// 0". The weight itself stays at 20.8.
TEST(TBalancaNewWeighing, dropsTheReassemblyBufferAndKeepsTheWeight)
{
    BalancaObservada balanca;
    balanca.SetCaracterInicioString(2);
    balanca.SetTamanhoBuffer(8);
    balanca.SetPosicaoInicioPeso(3);
    balanca.SetTamanhoPeso(6);
    balanca.SetCasasDecimaisPeso(3);
    balanca.processarString(QStringLiteral("S 020800"));
    EXPECT_EQ(balanca.geraStringLeitura(Stx + QStringLiteral("S 01")), "");

    balanca.NovaPesagem();
    EXPECT_EQ(balanca.FStringSerial, "");
    EXPECT_DOUBLE_EQ(balanca.Peso(), 20.8);
    EXPECT_EQ(balanca.geraStringLeitura(Stx + QStringLiteral("S 021300")), "S 021300");
}

} // namespace
