#pragma once

#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

// The texts a link delivered, in the order they came: writers append, the reading thread takes
// them one by one, so that texts arriving together are not lost. With a limit, the oldest texts
// are dropped once the queue holds more characters than that (the newest text always stays). A
// text may name its origin (a connection), so that the texts of a connection that closed can be
// dropped.
class ReceiveQueue
{
public:
    explicit ReceiveQueue(qsizetype limitChars = 0) : limitChars(limitChars) {}

    struct Received
    {
        QString text;
        quint64 origin = 0;
    };

    void Push(const QString& text, quint64 origin = 0);
    // Drops every text waiting; how many there were.
    qsizetype Clear();
    // Drops the texts waiting from this origin; how many there were.
    qsizetype DropFrom(quint64 origin);
    bool IsEmpty() const;

    // Blocks until a text is there and takes it, or returns nothing once stopRequested holds or
    // the deadline (when given) has passed, also with texts waiting. Both are checked on entry and
    // after every wake-up.
    std::optional<QString> Take(const std::function<bool()>& stopRequested,
                                std::optional<std::chrono::steady_clock::time_point> deadline = {});
    // The same with the text's origin.
    std::optional<Received> TakeReceived(const std::function<bool()>& stopRequested,
                                         std::optional<std::chrono::steady_clock::time_point> deadline = {});

    // Wakes the waiters so that they check stopRequested again.
    void WakeWaiters() const;
    // How often a waiter woke up inside Take since the queue was made.
    quint64 WakeUps() const { return wakeUps; }

private:
    const qsizetype limitChars;
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::deque<Received> texts;
    qsizetype chars = 0;
    std::atomic<quint64> wakeUps{0};
};
