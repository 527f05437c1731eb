#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

class QThread;
class ZplPrinterServer;

// A ZPL label printer on TCP, as reached on port 9100: every connection is one job, complete when
// the sender closes it. The server runs on a thread of its own, so that a caller may block while
// it sends. Jobs are kept in memory and, when a folder is given, each in a file of its own there,
// named after its box (LabelFileName.h); files of earlier runs are kept.
class ZplPrinterSimulator
{
public:
    explicit ZplPrinterSimulator(const QString& jobDir = {});
    ~ZplPrinterSimulator();

    ZplPrinterSimulator(const ZplPrinterSimulator&) = delete;
    ZplPrinterSimulator& operator=(const ZplPrinterSimulator&) = delete;

    // Port 0 takes any free port. False (see errorString) when the port cannot be bound.
    bool start(quint16 port = 0, const QHostAddress& address = QHostAddress::LocalHost);
    void stop();
    quint16 port() const { return listeningPort; }
    QString errorString() const { return error; }

    // Completed jobs, oldest first.
    QList<QByteArray> jobs() const;
    // When the first bytes of each completed job reached the printer, in the order of jobs().
    QList<std::chrono::steady_clock::time_point> jobArrivals() const;
    // Waits until at least `count` jobs are complete; false when `msecs` passed first.
    bool waitForJobs(int count, int msecs) const;

private:
    friend class ZplPrinterServer;
    void jobReceived(const QByteArray& data, std::chrono::steady_clock::time_point arrival);
    void keep(const QByteArray& data);

    QString jobDir;
    int lastJobNumber = 0; // of the job-NNNN.zpl files in jobDir
    QThread* thread = nullptr;
    ZplPrinterServer* server = nullptr;
    quint16 listeningPort = 0;
    QString error;

    mutable std::mutex mutex;
    mutable std::condition_variable jobArrived;
    QList<QByteArray> received;
    QList<std::chrono::steady_clock::time_point> arrivals;
};
