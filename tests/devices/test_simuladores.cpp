/*
 * Runs the scale and barcode-reader simulators over a pseudo-terminal pair or a local TCP socket
 * and compares the bytes that arrive at the other end. In the serial tests the simulator writes to
 * side A while a TerminalEnd, opened beforehand, reads side B. Reads are bounded by deadlines, so
 * a silent simulator fails a check instead of hanging the run. The tests run no Qt event loop, so
 * the scale has to send its periodic frames without help from the calling thread.
 */
#include "tests/devices/PseudoTerminal.h"
#include "tools/barcode_reader/BarcodeReaderSimulator.h"
#include "tools/scale_simulator/ScaleSimulator.h"

#include <QTcpSocket>
#include <gtest/gtest.h>
#include <poll.h>
#include <vector>

namespace {

// Ten bytes: start code 2, `S`, a space, 20800 padded to six digits, stop code 3. The serial tests
// set no layout, so the default settings must give this frame for that weight.
const QByteArray demoFrame = QByteArrayLiteral("\x02S 020800\x03");

// One end of a pseudo-terminal opened for reading; every read() is kept apart, so that the
// pieces a writer sent separately can be told apart.
class TerminalEnd
{
public:
    // O_NONBLOCK keeps read() from hanging if poll() woke without data, and O_NOCTTY keeps the
    // terminal from becoming the controlling one of the test process. A failed open leaves -1,
    // which isOpen() reports.
    explicit TerminalEnd(const QString& path)
        : descriptor(::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK))
    {
    }
    ~TerminalEnd()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    // The descriptor has a single owner; a copy would close it a second time.
    TerminalEnd(const TerminalEnd&) = delete;
    TerminalEnd& operator=(const TerminalEnd&) = delete;

    bool isOpen() const { return descriptor >= 0; }

    // Reads until `bytes` bytes arrived in all or `msecs` passed; returns each read's bytes.
    std::vector<QByteArray> readPieces(qsizetype bytes, int msecs)
    {
        std::vector<QByteArray> pieces;
        qsizetype total = 0;
        QDeadlineTimer deadline(msecs);
        while (total < bytes && !deadline.hasExpired()) {
            pollfd ready{descriptor, POLLIN, 0};
            // A timeout or an interrupted poll() goes back to the loop condition, where the
            // deadline decides.
            if (::poll(&ready, 1, static_cast<int>(deadline.remainingTime())) <= 0)
                continue;
            char buffer[256];
            // Takes what is waiting, up to 256 bytes, so the total may pass `bytes`: that number
            // is a minimum to wait for, not a cap.
            const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
            if (count > 0) {
                pieces.emplace_back(buffer, count);
                total += count;
            }
        }
        return pieces;
    }

    QByteArray read(qsizetype bytes, int msecs)
    {
        QByteArray all;
        for (const QByteArray& piece : readPieces(bytes, msecs))
            all += piece;
        return all;
    }

private:
    int descriptor;
};

// Reads until `frame` appears in the stream; the bytes read so far, from the start of the
// stream, or empty when it did not appear within `msecs`.
QByteArray readUntilFrame(TerminalEnd& end, QByteArray& stream, const QByteArray& frame, int msecs)
{
    QDeadlineTimer deadline(msecs);
    // Searching the joined stream finds a frame that was split over two reads. If `stream` already
    // holds the frame on entry, nothing is read.
    while (!stream.contains(frame) && !deadline.hasExpired())
        stream += end.read(1, static_cast<int>(deadline.remainingTime()));
    return stream.contains(frame) ? stream : QByteArray();
}

// True when `stream` is a run of whole frames, each one of `frames`.
bool onlyWholeFrames(const QByteArray& stream, const std::vector<QByteArray>& frames)
{
    // An empty stream passes. A cut-off last frame fails, because mid() then returns fewer bytes
    // than the frame has. The frames must not be empty, as an empty one would match without moving
    // `at`.
    qsizetype at = 0;
    while (at < stream.size()) {
        bool matched = false;
        for (const QByteArray& frame : frames) {
            if (stream.mid(at, frame.size()) == frame) {
                at += frame.size();
                matched = true;
                break;
            }
        }
        if (!matched)
            return false;
    }
    return true;
}

struct FrameCase
{
    const char* description;
    // -1 leaves the byte out, for the start and the stop code alike; -2 and 256 are refused.
    int startCode;
    int stopCode;
    QString pattern;
    qint64 grams;
    QByteArray expected; // empty: the layout is refused
};

TEST(ScaleFrameFormat, frame_followsTheLayoutOrIsRefused)
{
    // The width counts the minus sign, so %06d turns -25 into -00025, six characters. It is also
    // just a minimum: %03d sends 123456 whole.
    const std::vector<FrameCase> cases{
        {"demo plant's scale", 2, 3, QStringLiteral("S %06d"), 20800, demoFrame},
        {"no start, CR as stop", -1, 13, QStringLiteral("%d"), 1500, QByteArrayLiteral("1500\r")},
        {"blank padding and a percent sign", 2, -1, QStringLiteral("W%7d%%"), 42, QByteArrayLiteral("\x02W     42%")},
        {"negative weight, zero padded", -1, -1, QStringLiteral("%06d"), -25, QByteArrayLiteral("-00025")},
        {"negative weight, blank padded", -1, -1, QStringLiteral("%6d"), -25, QByteArrayLiteral("   -25")},
        {"weight wider than the width", -1, -1, QStringLiteral("%03d"), 123456, QByteArrayLiteral("123456")},
        {"unknown conversion", 2, 3, QStringLiteral("S %06s"), 1, {}},
        {"no weight", 2, 3, QStringLiteral("S 000000"), 1, {}},
        {"two weights", 2, 3, QStringLiteral("%d %d"), 1, {}},
        {"trailing percent", 2, 3, QStringLiteral("%d %"), 1, {}},
        {"start code out of range", 256, 3, QStringLiteral("%d"), 1, {}},
        {"stop code out of range", 2, -2, QStringLiteral("%d"), 1, {}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.description);
        const ScaleFrameFormat format{testCase.startCode, testCase.stopCode, testCase.pattern};
        QString error;
        // A refusal shows in three places that have to agree: an empty frame, an error text and
        // isValid() returning false.
        EXPECT_EQ(format.frame(testCase.grams, &error), testCase.expected);
        EXPECT_EQ(error.isEmpty(), !testCase.expected.isEmpty()) << error.toStdString();
        EXPECT_EQ(format.isValid(), !testCase.expected.isEmpty());
    }
}

TEST(ScaleSimulator, serial_streamsWholeFramesAndFollowsTheWeight)
{
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.Pronto());
    TerminalEnd station(terminal.B());
    ASSERT_TRUE(station.isOpen());

    ScaleSimulatorSettings settings;
    settings.periodMs = 40;
    ScaleSimulator scale(settings);
    scale.setWeight(20800);
    ASSERT_TRUE(scale.startSerial(terminal.A())) << scale.errorString().toStdString();

    // Two frames in a row show that the scale repeats by itself and that the stream begins at a
    // start code.
    EXPECT_EQ(station.read(2 * demoFrame.size(), 1000), demoFrame + demoFrame);

    const QByteArray lighter = QByteArrayLiteral("\x02S 001500\x03");
    scale.setWeight(1500);
    // Frames with the old weight may still be under way when the weight changes, so the stream may
    // begin with them. A run such as demo, lighter, lighter passes; a frame mixing both weights
    // does not.
    QByteArray stream;
    ASSERT_FALSE(readUntilFrame(station, stream, lighter, 1000).isEmpty());
    stream += station.read(lighter.size(), 1000);
    EXPECT_TRUE(onlyWholeFrames(stream, {demoFrame, lighter})) << stream.toStdString();
    EXPECT_TRUE(stream.endsWith(lighter + lighter));
}

TEST(ScaleSimulator, serial_sendsEachFrameInPiecesOfTheChunkSize)
{
    // Chunk size 0 sends the frame whole. The ten bytes split by 4 give pieces of 4, 4 and 2;
    // split by 3 they give 3, 3, 3 and the stop code alone.
    const std::vector<std::pair<int, std::vector<QByteArray>>> cases{
        {0, {demoFrame}},
        {4, {QByteArrayLiteral("\x02S 0"), QByteArrayLiteral("2080"), QByteArrayLiteral("0\x03")}},
        {3, {QByteArrayLiteral("\x02S "), QByteArrayLiteral("020"), QByteArrayLiteral("800"), QByteArrayLiteral("\x03")}},
    };
    for (const auto& [chunkSize, expected] : cases) {
        SCOPED_TRACE(chunkSize);
        // A new pair for each case, so that no bytes are left over from the one before.
        PseudoTerminal terminal;
        ASSERT_TRUE(terminal.Pronto());
        TerminalEnd station(terminal.B());
        ASSERT_TRUE(station.isOpen());

        ScaleSimulatorSettings settings;
        settings.periodMs = 5000; // only the first frame, sent at start
        settings.chunkSize = chunkSize;
        // The pause lets the reader wake between two chunks; without it one read could return
        // several of them joined.
        settings.chunkGapMs = 60;
        ScaleSimulator scale(settings);
        scale.setWeight(20800);
        ASSERT_TRUE(scale.startSerial(terminal.A())) << scale.errorString().toStdString();
        EXPECT_EQ(station.readPieces(demoFrame.size(), 1000), expected);
    }
}

TEST(ScaleSimulator, start_refusesABadLayoutOrAMissingDevice)
{
    ScaleSimulatorSettings badLayout;
    badLayout.format.pattern = QStringLiteral("S %s");
    ScaleSimulator refused(badLayout);
    EXPECT_FALSE(refused.startTcp());
    // The error has to quote the refused pattern, just as the one below has to name the device.
    EXPECT_TRUE(refused.errorString().contains(QStringLiteral("S %s")));

    ScaleSimulator noDevice;
    EXPECT_FALSE(noDevice.startSerial(QStringLiteral("/nonexistent/balanca")));
    EXPECT_TRUE(noDevice.errorString().contains(QStringLiteral("/nonexistent/balanca")));
}

TEST(ScaleSimulator, tcp_deliversFramesToAConnectedClient)
{
    ScaleSimulatorSettings settings;
    settings.periodMs = 40;
    settings.format.stopCode = 13;
    ScaleSimulator scale(settings);
    scale.setWeight(7250);
    ASSERT_TRUE(scale.startTcp()) << scale.errorString().toStdString();
    // No port is set here, so the client learns it from port() once the server has started.
    ASSERT_NE(scale.port(), 0);

    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, scale.port());
    ASSERT_TRUE(client.waitForConnected(1000));
    const QByteArray frame = QByteArrayLiteral("\x02S 007250\r");
    QByteArray stream;
    QDeadlineTimer deadline(1000);
    // TCP keeps no frame borders, so bytes are gathered until two frames' worth is in.
    while (stream.size() < 2 * frame.size() && !deadline.hasExpired())
        if (client.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            stream += client.readAll();
    EXPECT_TRUE(stream.startsWith(frame + frame)) << stream.toStdString();
    // More than two frames may have arrived, but the last one must be whole too.
    EXPECT_TRUE(onlyWholeFrames(stream, {frame}));
}

TEST(BarcodeReaderSimulator, send_writesTheCodeFollowedByTheEndString)
{
    const QString code = QStringLiteral("0000010010000000401R1006%");
    const std::vector<std::pair<QByteArray, QByteArray>> cases{
        {QByteArrayLiteral("\r"), code.toLatin1() + "\r"},
        {QByteArrayLiteral("\r\n"), code.toLatin1() + "\r\n"},
        {QByteArray(), code.toLatin1()},
    };
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.Pronto());
    TerminalEnd station(terminal.B());
    ASSERT_TRUE(station.isOpen());
    for (const auto& [endString, expected] : cases) {
        SCOPED_TRACE(endString.toStdString());
        BarcodeReaderSimulator reader(endString);
        ASSERT_TRUE(reader.open(terminal.A())) << reader.errorString().toStdString();
        ASSERT_TRUE(reader.send(code)) << reader.errorString().toStdString();
        // Asks for one byte more than expected and so waits out the 150 ms, which would reveal a
        // surplus byte after the end string.
        EXPECT_EQ(station.read(expected.size() + 1, 150), expected);
    }
}

TEST(BarcodeReaderSimulator, defaultEndIsCarriageReturn_andSendNeedsAnOpenDevice)
{
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.Pronto());
    TerminalEnd station(terminal.B());
    BarcodeReaderSimulator reader;
    EXPECT_FALSE(reader.send(QStringLiteral("123")));
    // A failed open must leave the object usable, since the same one opens the real terminal next.
    EXPECT_FALSE(reader.open(QStringLiteral("/nonexistent/leitor")));
    ASSERT_TRUE(reader.open(terminal.A()));
    ASSERT_TRUE(reader.send(QStringLiteral("123")));
    ASSERT_TRUE(reader.send(QStringLiteral("456")));
    // Eight bytes: two codes of three digits, each with a carriage return of its own.
    EXPECT_EQ(station.read(8, 1000), QByteArrayLiteral("123\r456\r"));
}

} // namespace
