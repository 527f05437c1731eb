#pragma once

#include <QString>
#include <atomic>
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

    // Wakes the waiters so that they check stopRequested again.
    void WakeWaiters() const;

    // How often a waiter woke up inside WaitUntil since the cell was made.
    quint64 WakeUps() const { return wakeUps; }

private:
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    QString value;
    mutable std::atomic<quint64> wakeUps{0};
};
