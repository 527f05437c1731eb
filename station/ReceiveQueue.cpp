/*
 * Hands texts from writers to a blocking reader, oldest first, under one mutex. Take is
 * TakeReceived without the origin. chars holds the total length of the queued texts, so code that
 * adds or removes entries must adjust it under the same lock.
 */
#include "station/ReceiveQueue.h"

void ReceiveQueue::Push(const QString& text, quint64 origin)
{
    {
        std::lock_guard lock(mutex);
        texts.push_back({text, origin});
        chars += text.size();
        // With a limit of 10 and texts of 6 and 3 characters queued, pushing 5 makes 14, so the 6
        // is dropped and 8 remain. The newest text stays even when it alone exceeds the limit.
        while (limitChars > 0 && chars > limitChars && texts.size() > 1) {
            chars -= texts.front().text.size();
            texts.pop_front();
        }
    }
    changed.notify_all();
}

qsizetype ReceiveQueue::Clear()
{
    std::lock_guard lock(mutex);
    const auto dropped = qsizetype(texts.size());
    texts.clear();
    chars = 0;
    return dropped;
}

qsizetype ReceiveQueue::DropFrom(quint64 origin)
{
    std::lock_guard lock(mutex);
    const auto before = qsizetype(texts.size());
    std::erase_if(texts, [&](const Received& entry) {
        if (entry.origin != origin)
            return false;
        chars -= entry.text.size();
        return true;
    });
    return before - qsizetype(texts.size());
}

bool ReceiveQueue::IsEmpty() const
{
    std::lock_guard lock(mutex);
    return texts.empty();
}

std::optional<QString> ReceiveQueue::Take(const std::function<bool()>& stopRequested,
                                          std::optional<std::chrono::steady_clock::time_point> deadline)
{
    auto received = TakeReceived(stopRequested, deadline);
    if (!received)
        return std::nullopt;
    return std::move(received->text);
}

std::optional<ReceiveQueue::Received>
ReceiveQueue::TakeReceived(const std::function<bool()>& stopRequested,
                           std::optional<std::chrono::steady_clock::time_point> deadline)
{
    std::unique_lock lock(mutex);
    for (;;) {
        // Stop and deadline are tested before the queue, so a waiting text stays queued when
        // either holds. stopRequested runs with the mutex held and must not call back into this
        // queue.
        if (stopRequested())
            return std::nullopt;
        if (deadline && std::chrono::steady_clock::now() >= *deadline)
            return std::nullopt;
        if (!texts.empty()) {
            Received received = std::move(texts.front());
            texts.pop_front();
            chars -= received.text.size();
            return received;
        }
        if (!deadline)
            changed.wait(lock);
        else
            changed.wait_until(lock, *deadline);
        ++wakeUps;
    }
}

void ReceiveQueue::WakeWaiters() const
{
    // Taking the lock orders the wake-up after a waiter's check of stopRequested.
    {
        std::lock_guard lock(mutex);
    }
    changed.notify_all();
}
