#pragma once

#include <QString>
#include <atomic>
#include <thread>

// Samples the largest write-ahead log of a database folder every 50 ms while it lives.
class LargestLog
{
public:
    explicit LargestLog(QString databaseDir);
    ~LargestLog();
    LargestLog(const LargestLog&) = delete;
    LargestLog& operator=(const LargestLog&) = delete;

    // The largest size seen so far, in MB.
    double megabytes() const { return double(largest) / (1024 * 1024); }

private:
    QString dir;
    std::atomic<bool> done{false};
    std::atomic<qint64> largest{0};
    std::thread sampler;
};
