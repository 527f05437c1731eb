/*
 * A thread polls the folder's -wal files and keeps the peak, which later shrinking does not lower.
 */
#include "harness/LargestLog.h"

#include <QDir>
#include <QFileInfo>
#include <chrono>

LargestLog::LargestLog(QString databaseDir) : dir(std::move(databaseDir))
{
    sampler = std::thread([this] {
        while (!done) {
            for (const QFileInfo& log : QDir(dir).entryInfoList({QStringLiteral("*-wal")}, QDir::Files))
                if (log.size() > largest)
                    largest = log.size();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
}

LargestLog::~LargestLog()
{
    // Must precede the join, or the thread would never end.
    done = true;
    sampler.join();
}
