#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

// What the ERP's screens do beside a station: reader and writer processes on the same development
// database, each a loop of `erp-db sql` runs (a new process, connection and session every time)
// until stopped. A run that fails or prints "locked" or "busy" is kept with its output.
class ErpScreenLoad
{
public:
    ErpScreenLoad(QString erpDbPath, QString databaseDir, int readers, int writers);
    ~ErpScreenLoad();
    ErpScreenLoad(const ErpScreenLoad&) = delete;
    ErpScreenLoad& operator=(const ErpScreenLoad&) = delete;

    void start();
    // Ends the loops after their current run; waits for them.
    void stop();

    int runs() const { return completed; }
    QStringList failures() const;

    // The statements the loops run, in turn.
    static QStringList readerStatements();
    static QStringList writerStatements();

private:
    void loop(const QStringList& statements, std::size_t first);

    QString erpDb;
    QString dir;
    int readerCount;
    int writerCount;
    std::atomic<bool> stopping{false};
    std::atomic<int> completed{0};
    mutable std::mutex mutex;
    QStringList failed;
    std::vector<std::thread> threads;
};
