/*
 * Runs one sender object on its own thread, which the caller starts, stops and feeds with a
 * weight. start() checks the settings, starts the thread, moves a ScaleStreamer there and waits
 * while it opens its device or port. From then on the frame timer drives queueFrame(), which hands
 * bytes to send() directly or through the `pending` queue. The two threads share just the atomic
 * weight while frames flow; everything else the streamer uses is touched on its own thread, so
 * stop() also deletes it there.
 */
#include "tools/scale_simulator/ScaleSimulator.h"

#include <QFile>
#include <QList>
#include <QQueue>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// Lives on the simulator's thread: builds a frame on every period and writes it, whole or in
// pieces, to the serial device or to the connected clients.
class ScaleStreamer : public QObject
{
    Q_OBJECT

public:
    ScaleStreamer(const ScaleSimulatorSettings& settings, const std::atomic<qint64>& grams)
        : settings(settings), grams(grams)
    {
        connect(frameTimer, &QTimer::timeout, this, &ScaleStreamer::queueFrame);
        connect(chunkTimer, &QTimer::timeout, this, &ScaleStreamer::sendNextChunk);
        frameTimer->setInterval(settings.periodMs);
        chunkTimer->setInterval(settings.chunkGapMs);
    }

    ~ScaleStreamer() override
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }

    bool openSerial(const QString& path, QString& error)
    {
        // Non-blocking: when nobody reads the other end, frames are dropped, as a scale would.
        descriptor = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (descriptor < 0) {
            error = QStringLiteral("cannot open %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        return true;
    }

    bool listen(const QHostAddress& address, quint16 port, QString& error, quint16& boundPort)
    {
        // Created here and not as a member initializer, because listen() already runs on the
        // simulator's thread and sockets must be used on the thread they belong to.
        server = new QTcpServer(this);
        connect(server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* client = server->nextPendingConnection()) {
                clients.append(client);
                connect(client, &QTcpSocket::disconnected, this, [this, client] {
                    clients.removeOne(client);
                    client->deleteLater();
                });
            }
        });
        if (!server->listen(address, port)) {
            error = server->errorString();
            return false;
        }
        // Read back from the server, since a requested port of 0 is replaced by the one the system
        // chose.
        boundPort = server->serverPort();
        return true;
    }

    void begin()
    {
        // The timer first fires after a full period, so the first frame is sent by hand.
        queueFrame();
        frameTimer->start();
    }

private:
    // Skips a period while pieces are left. With 10-byte frames, chunkSize 1, a gap of 50 ms and a
    // period of 200 ms, a frame takes 9 gaps or 450 ms, so the ticks at 200 and 400 ms send
    // nothing and the next frame starts at 600 ms.
    void queueFrame()
    {
        // A frame still going out in pieces is not interrupted.
        if (!pending.isEmpty())
            return;
        // The weight is read once per frame, so a change never mixes two weights in the pieces of
        // one frame.
        const QByteArray frame = settings.format.frame(grams);
        if (settings.chunkSize <= 0) {
            send(frame);
            return;
        }
        // The last piece may be shorter: 10 bytes with chunkSize 4 give pieces of 4, 4 and 2. The
        // first leaves at once, the others one gap apart.
        for (qsizetype at = 0; at < frame.size(); at += settings.chunkSize)
            pending.enqueue(frame.mid(at, settings.chunkSize));
        sendNextChunk();
        if (!pending.isEmpty())
            chunkTimer->start();
    }

    void sendNextChunk()
    {
        if (!pending.isEmpty())
            send(pending.dequeue());
        if (pending.isEmpty())
            chunkTimer->stop();
    }

    void send(const QByteArray& bytes)
    {
        // An open descriptor means serial mode. EAGAIN is the normal result of a full device
        // buffer and is not reported.
        if (descriptor >= 0) {
            if (::write(descriptor, bytes.constData(), bytes.size()) < 0 && errno != EAGAIN)
                qWarning("scale-simulator: write failed: %s", std::strerror(errno));
            return;
        }
        for (QTcpSocket* client : std::as_const(clients))
            client->write(bytes);
    }

    const ScaleSimulatorSettings settings;
    // Refers to the simulator's own atomic, so the streamer must be gone before the simulator is.
    const std::atomic<qint64>& grams;
    // Children, so that they move to the simulator's thread with it.
    QTimer* frameTimer = new QTimer(this);
    QTimer* chunkTimer = new QTimer(this);
    QQueue<QByteArray> pending;
    int descriptor = -1;
    QTcpServer* server = nullptr;
    QList<QTcpSocket*> clients;
};

ScaleSimulator::ScaleSimulator(const ScaleSimulatorSettings& settings) : settings(settings) {}

ScaleSimulator::~ScaleSimulator()
{
    stop();
}

bool ScaleSimulator::startSerial(const QString& devicePath)
{
    return start(devicePath, 0, {});
}

bool ScaleSimulator::startTcp(quint16 port, const QHostAddress& address)
{
    return start({}, port, address);
}

// Both public starts end here; an empty devicePath selects TCP. A running sender is stopped first.
bool ScaleSimulator::start(const QString& devicePath, quint16 port, const QHostAddress& address)
{
    stop();
    if (!settings.format.isValid(&error))
        return false;
    if (settings.periodMs <= 0 || settings.chunkGapMs < 0) {
        error = QStringLiteral("the period must be positive and the chunk gap not negative");
        return false;
    }
    thread = new QThread;
    thread->setObjectName(QStringLiteral("scale-simulator"));
    thread->start();
    streamer = new ScaleStreamer(settings, currentGrams);
    streamer->moveToThread(thread);
    bool started = false;
    // Blocks until the lambda has run, which is what lets it capture locals by reference and fill
    // `started` and `error`. It needs the thread's event loop running, and would deadlock if
    // called from that same thread.
    QMetaObject::invokeMethod(
        streamer,
        [&] {
            started = devicePath.isEmpty() ? streamer->listen(address, port, error, listeningPort)
                                           : streamer->openSerial(devicePath, error);
            if (started)
                streamer->begin();
        },
        Qt::BlockingQueuedConnection);
    if (!started) {
        const QString reason = error;
        stop();
        error = reason;
    }
    return started;
}

void ScaleSimulator::stop()
{
    if (!thread)
        return;
    // The deletion must come before quit(), as it needs the event loop to run it.
    QMetaObject::invokeMethod(
        streamer, [this] { delete streamer; }, Qt::BlockingQueuedConnection);
    streamer = nullptr;
    thread->quit();
    thread->wait();
    delete thread;
    thread = nullptr;
    listeningPort = 0;
}

#include "ScaleSimulator.moc"
