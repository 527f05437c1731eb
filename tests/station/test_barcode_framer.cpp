// The serial reader's packets as bar codes and bursts of noise.
#include "station/BarcodeFramer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>

namespace {

// Checks the rule that tells a pre-label bar code from noise, then feeds packets to a framer and
// compares the readings it emits. A bar code is reported while its packet is being received,
// whereas noise is collected and comes out later through the event loop, so the second test has to
// process events.
TEST(BarcodeFramer, barCodeShape)
{
    struct Caso
    {
        const char* nome;
        QByteArray texto;
        bool codigo;
    };
    // The sound shape has 25 characters: nine digits of product code, ten of serial, a letter,
    // four digits and a printable separator.
    const std::vector<Caso> casos = {
        {"chilled", "0000010010000000401R1006%", true},
        {"frozen, other separator", "0000010050000000412C1008#", true},
        {"a letter in the product code", "00000100A0000000401R1006%", false},
        {"a letter in the serial", "000001001000000040OR1006%", false},
        {"a letter in the pieces", "0000010010000000401R10O6%", false},
        {"a blank as temperature class", "0000010010000000401 1006%", false},
        {"a control character as separator", "0000010010000000401R1006\x01", false},
        {"24 characters", "0000010010000000401R1006", false},
        {"26 characters", "0000010010000000401R1006%9", false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(BarcodeFramer::CodigoPreEtiqueta(caso.texto), caso.codigo);
    }
}

// Packets in, readings out: a bar code at once, noise once its burst is quiet.
TEST(BarcodeFramer, readingsOfPackets)
{
    const QByteArray codigo = "0000010010000000401R1006%";
    struct Caso
    {
        const char* nome;
        std::vector<QByteArray> pacotes;
        std::vector<QByteArray> leituras;
    };
    // Noise packets are joined by one blank and empty ones add nothing. Noise is dropped when a
    // bar code ends it, and a burst is cut at 1024 characters: 1000 + 1 + 23.
    const std::vector<Caso> casos = {
        {"a bar code", {codigo}, {codigo}},
        {"blanks around it", {" \t" + codigo + " \x01"}, {codigo}},
        {"noise directly before it", {"#@!x" + codigo}, {codigo}},
        {"noise packets before it", {"xx", "yy", codigo}, {codigo}},
        {"noise alone", {"xx", "", "yy"}, {"xx yy"}},
        {"noise after it", {codigo, "zz"}, {codigo, "zz"}},
        {"a bar code with a character too many", {codigo + "9"}, {codigo + "9"}},
        {"a flood of noise keeps its beginning",
         {QByteArray(1000, 'a'), QByteArray(100, 'b')},
         {QByteArray(1000, 'a') + ' ' + QByteArray(23, 'b')}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A new framer for each case keeps leftover noise out of the next one.
        BarcodeFramer framer(20);
        std::vector<QByteArray> leituras;
        QObject::connect(&framer, &BarcodeFramer::leitura,
                         [&](const QByteArray& t) { leituras.push_back(t); });
        for (const QByteArray& pacote : caso.pacotes)
            framer.Receber(pacote);
        QDeadlineTimer prazo(2000);
        // Stops once the expected number has arrived; a missing reading ends as a mismatch after
        // two seconds, not as a hang.
        while (leituras.size() < caso.leituras.size() && !prazo.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(leituras, caso.leituras);
    }
}

} // namespace
