/*
 * Holds the latest received text and lets threads wait for it. SetValue stores a text, raises
 * version and wakes the waiters; WaitUntil waits for a value the caller accepts, WaitForWrite for
 * a write newer than the version the caller has seen. The callbacks run with the mutex held, so
 * they must not call back into the cell.
 */
#include "station/ReceiveCell.h"

QString ReceiveCell::Value() const
{
    std::lock_guard lock(mutex);
    return value;
}

void ReceiveCell::SetValue(const QString& text)
{
    {
        std::lock_guard lock(mutex);
        value = text;
        // Counted even when the text is unchanged, so WaitForWrite notices a repeated message.
        ++version;
    }
    changed.notify_all();
}

std::optional<QString> ReceiveCell::WaitUntil(const std::function<bool(const QString&)>& accept,
                                              const std::function<bool()>& stopRequested) const
{
    std::unique_lock lock(mutex);
    for (;;) {
        if (stopRequested())
            return std::nullopt;
        if (accept(value))
            return value;
        changed.wait(lock);
        ++wakeUps;
    }
}

quint64 ReceiveCell::Version() const
{
    std::lock_guard lock(mutex);
    return version;
}

bool ReceiveCell::WaitForWrite(quint64 seen, std::chrono::steady_clock::time_point deadline,
                               const std::function<bool()>& stopRequested, QString& text, quint64& written) const
{
    std::unique_lock lock(mutex);
    for (;;) {
        if (stopRequested())
            return false;
        if (version > seen) {
            text = value;
            written = version;
            return true;
        }
        // A write that arrives just as the deadline passes is still returned.
        if (changed.wait_until(lock, deadline) == std::cv_status::timeout && version <= seen)
            return false;
        ++wakeUps;
    }
}

void ReceiveCell::WakeWaiters() const
{
    // Taking the lock orders the wake-up after a waiter's check of stopRequested.
    {
        std::lock_guard lock(mutex);
    }
    changed.notify_all();
}
