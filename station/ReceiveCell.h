#pragma once

#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

// The last text a device delivered. Writers replace the whole text; the reading thread blocks
// in WaitUntil until a value it accepts arrives or it is told to stop.
class ReceiveCell
{
public:
    QString Value() const;
    void SetValue(const QString& value);
    void Clear() { SetValue({}); }

    // Blocks until accept(value) holds, returning that value, or until stopRequested() holds,
    // returning nothing. Both are checked on entry and after every wake-up.
    std::optional<QString> WaitUntil(const std::function<bool(const QString&)>& accept,
                                     const std::function<bool()>& stopRequested) const;

    // How many values were written since the cell was made (clearing included).
    quint64 Version() const;

    // Blocks until a value newer than `version` is written, returning it in `text` and its number
    // in `written`; false once the deadline has passed or stopRequested holds.
    bool WaitForWrite(quint64 version, std::chrono::steady_clock::time_point deadline,
                      const std::function<bool()>& stopRequested, QString& text, quint64& written) const;

    // Wakes the waiters so that they check stopRequested again.
    void WakeWaiters() const;

    // How often a waiter woke up inside WaitUntil since the cell was made.
    quint64 WakeUps() const { return wakeUps; }

private:
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    QString value;
    quint64 version = 0;
    mutable std::atomic<quint64> wakeUps{0};
};
