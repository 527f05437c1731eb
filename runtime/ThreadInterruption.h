#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

// The waits of one thread that a stop cuts short: a database lock wait, a printer's open, write
// or close. The thread reaches its own token with Current(); any thread may Request it. Waits that
// block in the kernel register a waker that ends the blocked call (a signal to the thread), and
// loops of short waits test Requested between them.
class ThreadInterruption
{
public:
    // The calling thread's token, made on first use; a TThread installs its own.
    static std::shared_ptr<ThreadInterruption> Current();
    static void SetCurrent(std::shared_ptr<ThreadInterruption> token);
    static bool CurrentRequested();

    void Request();
    void Clear() { requested = false; }
    bool Requested() const { return requested; }

    // Runs the call at each Request while it lives (on the requesting thread, under the token's
    // lock: it must only wake, never wait).
    class Waker
    {
    public:
        explicit Waker(std::function<void()> call);
        ~Waker();
        Waker(const Waker&) = delete;
        Waker& operator=(const Waker&) = delete;

    private:
        std::shared_ptr<ThreadInterruption> token;
        int id;
    };

private:
    std::atomic<bool> requested{false};
    std::mutex mutex;
    std::map<int, std::function<void()>> wakers;
    int nextId = 0;
};
