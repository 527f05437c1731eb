/*
 * Checks on which thread a TThread's body, its Synchronize and Queue calls and its OnTerminate
 * run, how its end is waited for, and where its exceptions go. The tests run on the UI thread and
 * hand a LambdaThread a body that records what it sees in the test's locals, which must therefore
 * outlive the thread. The results are read once WaitFor has returned. WaitFor called on the UI
 * thread also serves the worker's calls, while queued calls and deferred deletions may need the
 * event loop to be run afterwards. A QCoreApplication must exist before any of this.
 */
#include "runtime/TThread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// A thread whose body is given by the test.
class LambdaThread : public TThread
{
public:
    explicit LambdaThread(std::function<void(LambdaThread&)> body, bool* destroyed = nullptr)
        : body(std::move(body)), destroyed(destroyed)
    {
    }
    ~LambdaThread() override
    {
        // The wait has to happen here and not only in the base class: the worker uses body, mutex
        // and wake, which are destroyed as soon as this destructor ends.
        WaitFor();
        if (destroyed)
            *destroyed = true;
    }

    using TThread::Queue;
    using TThread::Synchronize;

    std::atomic<int> terminateHookCalls{0};
    std::mutex mutex;
    std::condition_variable wake;

protected:
    void Execute() override { body(*this); }
    void TerminateRequested() override
    {
        {
            // Counting under the mutex keeps a body that has just found the count at zero, but is
            // not yet asleep, from missing the notification.
            std::lock_guard lock(mutex);
            ++terminateHookCalls;
        }
        wake.notify_all();
    }

private:
    std::function<void(LambdaThread&)> body;
    bool* destroyed;
};

// Runs the UI thread's events until `done` or a generous bound, so a fault fails instead of hanging.
template <typename Done> bool processEventsUntil(Done done)
{
    QDeadlineTimer bound(10000);
    while (!done() && !bound.hasExpired()) {
        // Deferred deletions are sent explicitly, because processEvents alone does not deliver
        // them here and an object freed through deleteLater would stay alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Asked once more, so a condition met in the last round counts even if the time has run out.
    return done();
}

TEST(TThread, synchronizeRunsOnTheUiThreadAndReturnsItsValue)
{
    int fromUi = 0;
    bool ranOnUi = false;
    bool workerWasUi = true;
    LambdaThread thread([&](LambdaThread& self) {
        workerWasUi = TThread::IsUiThread();
        self.Synchronize([&] {
            ranOnUi = TThread::IsUiThread();
            fromUi = 42;
        });
    });
    thread.Start();
    thread.WaitFor(); // on the UI thread: serves the Synchronize meanwhile

    EXPECT_FALSE(workerWasUi);
    EXPECT_TRUE(ranOnUi);
    EXPECT_EQ(fromUi, 42);
    EXPECT_TRUE(thread.Finished());
}

TEST(TThread, synchronizeOnTheUiThreadRunsDirectly)
{
    bool ran = false;
    // There is no worker to wait for here. Queuing the call and waiting for it on this same thread
    // would never end, so it must have run by the time Synchronize returns.
    TThread::Synchronize(nullptr, [&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(TThread, exceptionInSynchronizeIsRaisedInTheWorker)
{
    std::string caught;
    // The exception is thrown on the UI thread and caught in the body, so it never leaves Execute
    // and FatalException stays empty.
    LambdaThread thread([&](LambdaThread& self) {
        try {
            self.Synchronize([] { throw std::runtime_error("Falha na impressora"); });
        } catch (const std::runtime_error& e) {
            caught = e.what();
        }
    });
    thread.Start();
    thread.WaitFor();

    EXPECT_EQ(caught, "Falha na impressora");
    EXPECT_TRUE(thread.FatalException().isEmpty());
}

TEST(TThread, queuedCallsRunOnTheUiThreadInOrder)
{
    std::vector<int> calls;
    bool allOnUi = true;
    LambdaThread thread([&](LambdaThread& self) {
        for (int i = 1; i <= 3; ++i) {
            // The number is captured by value: the worker's loop moves on, and ends, before the UI
            // thread gets to run the call.
            self.Queue([&, i] {
                allOnUi = allOnUi && TThread::IsUiThread();
                calls.push_back(i);
            });
        }
    });
    thread.Start();
    thread.WaitFor();
    // Runs the queued calls that WaitFor may have left behind.
    QCoreApplication::processEvents();

    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(allOnUi);
}

TEST(TThread, queuedCallsOfADeletedThreadAreDropped)
{
    bool ran = false;
    auto* thread = new LambdaThread([&](LambdaThread& self) { self.Queue([&] { ran = true; }); });
    thread->Start();
    // Waited for from another thread, so the UI thread does not serve the queued call yet.
    std::thread waiter([thread] { thread->WaitFor(); });
    // Once joined, the body has ended and its call is queued but not run, which is the state the
    // deletion has to meet.
    waiter.join();
    delete thread;
    QCoreApplication::processEvents();

    EXPECT_FALSE(ran);
}

TEST(TThread, freeOnTerminateDeletesAfterOnTerminate)
{
    bool destroyed = false;
    bool onTerminateRan = false;
    bool aliveDuringOnTerminate = false;
    bool onTerminateOnUi = false;
    bool finishedDuringOnTerminate = false;
    auto* thread = new LambdaThread([](LambdaThread&) {}, &destroyed);
    // Becomes null when the object is destroyed, so its end can be checked without touching freed
    // memory.
    QPointer<TThread> watch(thread);
    thread->SetFreeOnTerminate(true);
    thread->OnTerminate = [&](TThread* sender) {
        onTerminateRan = true;
        aliveDuringOnTerminate = !destroyed && sender == watch.data();
        onTerminateOnUi = TThread::IsUiThread();
        finishedDuringOnTerminate = sender->Finished();
    };
    thread->Start();

    // The thread deletes itself after Start, so from here on only the flag and the guarded pointer
    // are looked at.
    ASSERT_TRUE(processEventsUntil([&] { return destroyed; }));
    EXPECT_TRUE(onTerminateRan);
    EXPECT_TRUE(aliveDuringOnTerminate);
    EXPECT_TRUE(onTerminateOnUi);
    EXPECT_TRUE(finishedDuringOnTerminate);
    EXPECT_TRUE(watch.isNull());
}

TEST(TThread, terminateSetsTheFlagAndWakesTheHook)
{
    bool sawTerminated = false;
    LambdaThread thread([&](LambdaThread& self) {
        std::unique_lock lock(self.mutex);
        // The predicate also covers a Terminate that comes before the body starts to wait.
        self.wake.wait(lock, [&] { return self.terminateHookCalls > 0; });
        sawTerminated = self.Terminated();
    });
    thread.Start();

    // False means the 50 ms passed with the body still running.
    EXPECT_FALSE(thread.WaitFor(50)) << "the body waits for Terminate";
    EXPECT_FALSE(thread.Finished());
    thread.Terminate();
    ASSERT_TRUE(thread.WaitFor(10000));
    EXPECT_TRUE(sawTerminated);
    EXPECT_EQ(thread.terminateHookCalls, 1);
}

TEST(TThread, exceptionInExecuteIsKeptAndOnTerminateStillRuns)
{
    bool onTerminateRan = false;
    LambdaThread thread([](LambdaThread&) { throw std::runtime_error("Conexão perdida"); });
    thread.OnTerminate = [&](TThread*) { onTerminateRan = true; };
    thread.Start();
    // Waiting on the UI thread is enough for OnTerminate to have run; no further events are
    // processed before the checks.
    thread.WaitFor();

    EXPECT_EQ(thread.FatalException(), QString::fromUtf8("Conexão perdida"));
    EXPECT_TRUE(thread.Finished());
    EXPECT_TRUE(onTerminateRan);
}

TEST(TThread, onlyStartRunsTheBody)
{
    std::atomic<int> runs{0};
    {
        LambdaThread idle([&](LambdaThread&) { ++runs; });
        EXPECT_TRUE(idle.WaitFor(0)) << "a thread never started has nothing to wait for";
    }
    LambdaThread thread([&](LambdaThread&) { ++runs; });
    thread.Start();
    // A second Start is ignored, so the count stays at 1.
    thread.Start();
    thread.WaitFor();
    EXPECT_EQ(runs, 1);
}

TEST(TThread, notSuspendedStartsFromTheEventLoop)
{
    class Immediate : public TThread
    {
    public:
        // False asks for a start without a call to Start. The body cannot run from within the base
        // constructor, where Execute does not yet lead to this class, hence the start through the
        // event loop.
        Immediate() : TThread(false) {}
        ~Immediate() override { WaitFor(); }
        std::atomic<bool> ran{false};

    protected:
        void Execute() override { ran = true; }
    };
    Immediate thread;
    // The pending start counts as something to wait for, unlike the idle thread of the test above,
    // whose WaitFor returns at once.
    thread.WaitFor();
    EXPECT_TRUE(thread.ran);
}

TEST(TThread, waitForFromTheThreadItselfIsRefused)
{
    bool refused = false;
    LambdaThread thread([&](LambdaThread& self) {
        // A body waiting for its own end would block forever, so WaitFor throws a logic_error
        // instead.
        try {
            self.WaitFor();
        } catch (const std::logic_error&) {
            refused = true;
        }
    });
    thread.Start();
    thread.WaitFor();
    EXPECT_TRUE(refused);
}

} // namespace

namespace {

// Set by the destructor of a thread-local object of the worker, which system threads run after
// QThread::wait has already returned.
std::atomic<bool> ultimoDestrutorLocal{false};

struct DestrutorLento
{
    ~DestrutorLento()
    {
        // The delay holds the system thread open well after the body has returned, so a deletion
        // that does not wait for it finds the flag still false.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ultimoDestrutorLocal = true;
    }
};

// A deleted thread object leaves no system thread behind that still holds thread-local data (Qt's
// own data of the thread among it): a process may end right after it.
TEST(TThread, deletingTheObjectWaitsUntilItsSystemThreadHasEnded)
{
    // Cleared first, since the flag is global and would keep its value if the test were repeated
    // in the same process.
    ultimoDestrutorLocal = false;
    auto thread = std::make_unique<LambdaThread>([](LambdaThread&) {
        // Constructed when the worker passes this line, so its destructor runs on the worker as
        // that thread ends.
        thread_local DestrutorLento local;
        (void)local;
    });
    thread->Start();
    thread->WaitFor();
    // WaitFor may return while the local's destructor is still sleeping; it is the deletion that
    // has to last until the system thread is gone.
    thread.reset();
    EXPECT_TRUE(ultimoDestrutorLocal) << "the system thread was still ending";
}

} // namespace
