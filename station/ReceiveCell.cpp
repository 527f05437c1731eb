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

void ReceiveCell::WakeWaiters() const
{
    // Taking the lock orders the wake-up after a waiter's check of stopRequested.
    {
        std::lock_guard lock(mutex);
    }
    changed.notify_all();
}
