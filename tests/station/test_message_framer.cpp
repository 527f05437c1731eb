// Where conveyor messages end in the text a link receives, however the text was cut.
#include "station/MessageFramer.h"

#include <gtest/gtest.h>

namespace {

// The cuts in the cases count on these positions: 19 digits, R at index 19, % at 24, the weight
// from 25 and the closing g at 30. So left(26) ends in "%2" and leaves "0800g"; another layout
// would move the cuts to other fields.
const QString Torfresma1 = QStringLiteral("0000010010000000101R1006%20800g");
const QString Torfresma2 = QStringLiteral("0000010010000000102R1006%19500g");
// Both texts are 25 characters long, with "18.50" and "1.250" filling the same five places. Two of
// them can therefore follow each other without a line break and still be told apart.
const QString Aplipack1 = QStringLiteral("01PE00201 001003006 18.50");
const QString Aplipack2 = QStringLiteral("01PE00202 001003006 1.250");

// One row of the table: the pieces go in one by one, and the messages of all the calls are
// compared as a single list, so a row doesn't say which piece completed which message.
struct Caso
{
    // Named in the failure output, since all rows share the same assertions.
    const char* nome;
    MessageRule regra;
    QStringList pedacos;   // the text as it arrived, piece by piece
    QStringList mensagens; // complete messages, in order
    QString pendente;      // what the quiet time hands over afterwards
};

// Each row checks both ways out of the framer: Append returns what is complete, Flush returns what
// is still held.
TEST(MessageFramer, splitsTheStreamIntoMessages)
{
    // Text that can't belong to a box comes out as a message of its own, and the box behind it
    // stays whole: "0800g" plus a box gives two messages. Blanks and line breaks around a message
    // are removed, also by Flush ("xo " ends as "lixo"), while a NUL inside one is kept. For
    // Aplipack, 200 noise characters in two pieces give one message of 25. Stream returns each
    // piece unchanged, blanks and control characters included, and holds nothing.
    const std::vector<Caso> casos = {
        {"torfresmaWhole", MessageRule::Torfresma, {Torfresma1}, {Torfresma1}, {}},
        {"torfresmaInFiveSegments",
         MessageRule::Torfresma,
         {Torfresma1.mid(0, 3), Torfresma1.mid(3, 20), Torfresma1.mid(23, 3), Torfresma1.mid(26, 4), "g"},
         {Torfresma1},
         {}},
        {"torfresmaSplitInTheWeight",
         MessageRule::Torfresma,
         {Torfresma1.left(26), Torfresma1.mid(26)},
         {Torfresma1},
         {}},
        {"torfresmaTwoInOneSegment",
         MessageRule::Torfresma,
         {Torfresma1 + Torfresma2},
         {Torfresma1, Torfresma2},
         {}},
        {"torfresmaSecondHalfWaits",
         MessageRule::Torfresma,
         {Torfresma1 + Torfresma2.left(10)},
         {Torfresma1},
         Torfresma2.left(10)},
        {"torfresmaLinesAndBlanks",
         MessageRule::Torfresma,
         {" " + Torfresma1 + "\r\n", Torfresma2 + "\r\n"},
         {Torfresma1, Torfresma2},
         {}},
        {"torfresmaGInTheHeadIsNotTheEnd",
         MessageRule::Torfresma,
         {"000001001g000000101R1006%20800g"},
         {"000001001g000000101R1006%20800g"},
         {}},
        {"torfresmaWithoutWeightWaits",
         MessageRule::Torfresma,
         {"0000010010000000104R1006%"},
         {},
         "0000010010000000104R1006%"},
        {"torfresmaEmptyWeight",
         MessageRule::Torfresma,
         {"0000010010000000104R1006%g"},
         {"0000010010000000104R1006%g"},
         {}},
        {"torfresmaTailOfACutTextDoesNotSwallowTheNextBox",
         MessageRule::Torfresma,
         {"0800g" + Torfresma1},
         {"0800g", Torfresma1},
         {}},
        {"torfresmaDigitsBeforeABox",
         MessageRule::Torfresma,
         {"12345" + Torfresma1},
         {"12345", Torfresma1},
         {}},
        {"torfresmaCutHeadThenAWholeBox",
         MessageRule::Torfresma,
         {Torfresma2.left(22), Torfresma1},
         {Torfresma2.left(22), Torfresma1},
         {}},
        {"torfresmaJunkThenABoxInPieces",
         MessageRule::Torfresma,
         {"lixo", Torfresma1.left(10), Torfresma1.mid(10)},
         {"lixo", Torfresma1},
         {}},
        {"torfresmaNulInsideABox",
         MessageRule::Torfresma,
         {Torfresma1.left(12) + QChar(0) + Torfresma1.mid(12) + Torfresma2},
         {Torfresma1.left(12) + QChar(0) + Torfresma1.mid(12), Torfresma2},
         {}},
        {"garbledLineEndsAtItsBreak", MessageRule::Torfresma, {"lixo\n"}, {"lixo"}, {}},
        {"garbledTextWaits", MessageRule::Torfresma, {"li", "xo "}, {}, "lixo"},
        {"aplipackWhole", MessageRule::Aplipack, {Aplipack1 + "\r\n"}, {Aplipack1}, {}},
        {"aplipackInThreeSegments",
         MessageRule::Aplipack,
         {Aplipack1.left(2), Aplipack1.mid(2, 18), Aplipack1.mid(20)},
         {Aplipack1},
         {}},
        {"aplipackTwoWithoutBreaks",
         MessageRule::Aplipack,
         {Aplipack1 + Aplipack2},
         {Aplipack1, Aplipack2},
         {}},
        {"aplipackNotReadEndsAtItsText",
         MessageRule::Aplipack,
         {"01NO LE", "IDO", Aplipack1},
         {"01NO LEIDO", Aplipack1},
         {}},
        {"aplipackNotReadOfFullLength",
         MessageRule::Aplipack,
         {"01NO LEIDO 000000000 0000\r\n"},
         {"01NO LEIDO 000000000 0000"},
         {}},
        {"aplipackStrayCharacterBeforeABox", MessageRule::Aplipack, {"X" + Aplipack1}, {"X", Aplipack1}, {}},
        {"aplipackGarbledTextThenABox",
         MessageRule::Aplipack,
         {"01PE00201 0010x3006 18.50" + Aplipack2},
         {"01PE00201 0010x3006 18.50", Aplipack2},
         {}},
        {"aplipackNoiseIsOneText",
         MessageRule::Aplipack,
         {QString(100, u'#'), QString(100, u'#') + Aplipack1},
         {QString(25, u'#'), Aplipack1},
         {}},
        {"aplipackShortLine", MessageRule::Aplipack, {"01PE00201\r\n"}, {"01PE00201"}, {}},
        {"aplipackShortTextWaits", MessageRule::Aplipack, {"01PE00201 0010"}, {}, "01PE00201 0010"},
        {"streamAsReceived", MessageRule::Stream, {"\x02S 02", "0800\x03 "}, {"\x02S 02", "0800\x03 "}, {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A new framer for each row, as text held from one row would run into the next.
        MessageFramer framer(caso.regra);
        QStringList mensagens;
        for (const QString& pedaco : caso.pedacos)
            mensagens += framer.Append(pedaco);
        EXPECT_EQ(mensagens, caso.mensagens);
        // Must come before Flush, which empties the framer.
        EXPECT_EQ(framer.Pending(), !caso.pendente.isEmpty());
        // An empty result is expected when nothing is held, so Flush can be called at any time.
        EXPECT_EQ(framer.Flush(), caso.pendente);
        EXPECT_FALSE(framer.Pending());
    }
}

// A text that never completes while bytes keep coming is handed over once it outgrows the buffer;
// the rest of that burst of noise is dropped.
TEST(MessageFramer, endlessTextIsHandedOverAtTheLimitOncePerBurst)
{
    MessageFramer framer(MessageRule::Torfresma);
    // Exactly MaxPending characters are still held; the limit is passed by the next one.
    const QString lixo(MessageFramer::MaxPending, QLatin1Char('x'));
    EXPECT_TRUE(framer.Append(lixo).isEmpty());
    // The text handed over is MaxPending + 1 characters long: nothing is cut off at the limit.
    EXPECT_EQ(framer.Append(QStringLiteral("y")), QStringList{lixo + QStringLiteral("y")});
    // Pending stays true though the text is already out, so a caller still knows to wait for the
    // quiet time and call Flush.
    EXPECT_TRUE(framer.Pending()) << "the burst goes on until the quiet time";

    // The rest of the burst is dropped up to the next box, or up to the quiet time.
    for (int i = 0; i < 256; ++i)
        EXPECT_TRUE(framer.Append(lixo).isEmpty());
    // Noise and box arrive in one piece, and only the box is returned: dropping ends where a box
    // starts, not at the end of the piece.
    EXPECT_EQ(framer.Append(lixo + Torfresma1), QStringList{Torfresma1});
    for (int i = 0; i < 4; ++i)
        framer.Append(lixo);
    // Noise that came after the box leaves no text to hand over, but this call is still needed to
    // end the burst.
    EXPECT_TRUE(framer.Flush().isEmpty());
    EXPECT_FALSE(framer.Pending());
    // Held again instead of dropped, which shows that Flush has reset the dropping.
    EXPECT_TRUE(framer.Append(QStringLiteral("lixo")).isEmpty());
    EXPECT_EQ(framer.Flush(), QStringLiteral("lixo")) << "a new burst after the quiet time";
}

} // namespace
