/*
 * Takes print jobs over TCP on a worker thread and makes them available to callers on other
 * threads. The server gathers the bytes of each connection and on disconnect hands them to
 * jobReceived, which extends the shared lists, writes the file and wakes waiting callers under one
 * mutex. start and stop reach the server through blocking calls queued to its thread, so calling
 * them from that thread would deadlock.
 */
#include "tools/zpl_printer/ZplPrinterSimulator.h"

#include "tools/zpl_printer/LabelFileName.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

// Lives on the simulator's thread; one buffer per open connection.
class ZplPrinterServer : public QTcpServer
{
    Q_OBJECT

public:
    explicit ZplPrinterServer(ZplPrinterSimulator& owner) : owner(owner)
    {
        connect(this, &QTcpServer::newConnection, this, &ZplPrinterServer::acceptJobs);
    }

private:
    void acceptJobs()
    {
        // One signal may stand for several pending connections, so the queue is drained.
        while (QTcpSocket* socket = nextPendingConnection()) {
            buffers.insert(socket, {});
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                Buffer& buffer = buffers[socket];
                if (buffer.data.isEmpty())
                    buffer.arrival = std::chrono::steady_clock::now();
                buffer.data.append(socket->readAll());
            });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                // Taking the entry out of the hash ends its use before the socket goes away.
                Buffer buffer = buffers.take(socket);
                if (buffer.data.isEmpty())
                    buffer.arrival = std::chrono::steady_clock::now();
                // Bytes that no readyRead has fetched yet are still in the socket; without this
                // read the end of the job would be lost.
                buffer.data += socket->readAll();
                // A connection that only probes the port is no job.
                if (!buffer.data.isEmpty())
                    owner.jobReceived(buffer.data, buffer.arrival);
                // The socket is still emitting this signal, so it must not be deleted directly.
                socket->deleteLater();
            });
        }
    }

    struct Buffer
    {
        QByteArray data;
        std::chrono::steady_clock::time_point arrival; // of the first bytes
    };
    QHash<QTcpSocket*, Buffer> buffers;
    ZplPrinterSimulator& owner;
};

ZplPrinterSimulator::ZplPrinterSimulator(const QString& jobDir) : jobDir(jobDir) {}

ZplPrinterSimulator::~ZplPrinterSimulator()
{
    stop();
}

bool ZplPrinterSimulator::start(quint16 port, const QHostAddress& address)
{
    stop();
    if (!jobDir.isEmpty() && !QDir().mkpath(jobDir)) {
        error = QStringLiteral("cannot create %1").arg(jobDir);
        return false;
    }
    // Read before the server thread exists, so no lock is needed. With job-0007.zpl in the folder,
    // the next job without a bar code becomes job-0008.
    if (!jobDir.isEmpty())
        lastJobNumber = LastJobNumber(jobDir);
    thread = new QThread;
    thread->setObjectName(QStringLiteral("zpl-printer"));
    thread->start();
    server = new ZplPrinterServer(*this);
    server->moveToThread(thread);
    bool listening = false;
    // Listening has to happen on the server's own thread. The call blocks until the lambda is
    // done, which keeps the captured references valid and the results ready to read.
    QMetaObject::invokeMethod(
        server,
        [&] {
            listening = server->listen(address, port);
            listeningPort = listening ? server->serverPort() : 0;
            error = listening ? QString() : server->errorString();
        },
        Qt::BlockingQueuedConnection);
    // stop() leaves `error` alone, so the reason can still be read afterwards.
    if (!listening)
        stop();
    return listening;
}

void ZplPrinterSimulator::stop()
{
    if (!thread)
        return;
    // The server is deleted on the thread it lives in, while that event loop still runs; only then
    // may the loop quit.
    QMetaObject::invokeMethod(
        server, [this] { delete server; }, Qt::BlockingQueuedConnection);
    server = nullptr;
    thread->quit();
    thread->wait();
    delete thread;
    thread = nullptr;
    listeningPort = 0;
}

QList<QByteArray> ZplPrinterSimulator::jobs() const
{
    std::lock_guard lock(mutex);
    return received;
}

QList<std::chrono::steady_clock::time_point> ZplPrinterSimulator::jobArrivals() const
{
    std::lock_guard lock(mutex);
    return arrivals;
}

bool ZplPrinterSimulator::waitForJobs(int count, int msecs) const
{
    std::unique_lock lock(mutex);
    // Waiting releases the mutex so that jobReceived can add jobs; the condition also covers jobs
    // that came before the call.
    return jobArrived.wait_for(lock, std::chrono::milliseconds(msecs),
                               [&] { return received.size() >= count; });
}

void ZplPrinterSimulator::keep(const QByteArray& data)
{
    QString name = LabelName(data);
    if (name.isEmpty())
        name = JobName(++lastJobNumber);
    // Never over an earlier job's file, also of an earlier run.
    for (int copy = 1;; ++copy) {
        QFile file(QDir(jobDir).filePath(LabelFileName(name, copy)));
        // NewOnly fails on an existing file: with box-00000001.zpl present, the second pass tries
        // box-00000001-2.zpl.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            file.write(data);
            return;
        }
        // The name is free, yet opening failed, so a further copy number would not help.
        if (!file.exists()) {
            qWarning("zpl-printer: cannot write %s: %s", qPrintable(file.fileName()),
                     qPrintable(file.errorString()));
            return;
        }
    }
}

void ZplPrinterSimulator::jobReceived(const QByteArray& data, std::chrono::steady_clock::time_point arrival)
{
    // Held until the file is written, so a caller released by waitForJobs finds the writing
    // already attempted.
    std::lock_guard lock(mutex);
    received.append(data);
    arrivals.append(arrival);
    if (!jobDir.isEmpty())
        keep(data);
    jobArrived.notify_all();
}

#include "ZplPrinterSimulator.moc"
