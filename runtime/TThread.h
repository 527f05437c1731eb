#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class QThread;
class ThreadInterruption;

// Base of the worker threads, after Delphi's TThread: created suspended, Execute runs on a thread
// of its own, Queue and Synchronize reach the UI thread (the one that owns the QCoreApplication),
// OnTerminate runs there once Execute has returned, and FreeOnTerminate deletes the object on the
// UI thread after that.
//
// Deadlocks: a worker inside Synchronize needs the UI thread's event loop. WaitFor on the UI
// thread therefore processes events while it waits; any other blocking wait of the UI thread on a
// worker that synchronises will deadlock.
//
// A subclass must stop its thread in its own destructor (Terminate, then WaitFor) when Execute
// uses its members: the base destructor also waits, but by then those members are gone.
class TThread : public QObject
{
    Q_OBJECT

public:
    // Not suspended: the thread starts from the UI thread's event loop, once construction is over.
    // Only on the UI thread: made on another thread, the start may run before a subclass's
    // constructor has finished; there, construct suspended and call Start.
    explicit TThread(bool createSuspended = true);
    ~TThread() override;

    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    // Starts Execute; later calls do nothing.
    void Start();
    void Resume() { Start(); }

    // Sets the flag read by Terminated and calls TerminateRequested.
    void Terminate();
    bool Terminated() const;
    // Cuts short the waits of Execute that heed a stop (ThreadInterruption.h), now and until it
    // returns: a stop that must not wait for a lock or a printer. Terminate alone lets them run out.
    void InterruptWaits();
    bool WaitsInterrupted() const;
    // Execute has returned.
    bool Finished() const;

    // Read when Execute has returned; the object must then be left alone by everybody else.
    void SetFreeOnTerminate(bool value);
    bool FreeOnTerminate() const;

    // Runs on the UI thread after Execute returned, before WaitFor returns; the worker waits for it.
    std::function<void(TThread*)> OnTerminate;

    // Waits for the end of the thread (Execute and OnTerminate); at once when it was never started.
    // On the UI thread, events are processed meanwhile. Not for FreeOnTerminate threads.
    void WaitFor();
    // Bounded variant: false when the thread has not ended in time.
    bool WaitFor(int msecs);

    // Text of the exception that escaped Execute; empty when none did.
    QString FatalException() const;

    // Asynchronous call on the UI thread (direct when already there). Calls still pending when the
    // thread object is deleted are dropped. An exception escaping the call is logged.
    void Queue(std::function<void()> call);
    // Blocking call on the UI thread (direct when already there); an exception thrown by the call
    // is raised again in the calling thread.
    void Synchronize(std::function<void()> call);

    // The same for callers without a thread object (thread may be nullptr).
    static void Queue(TThread* thread, std::function<void()> call);
    static void Synchronize(TThread* thread, std::function<void()> call);

    static bool IsUiThread();

protected:
    virtual void Execute() = 0;
    // Called by Terminate on the caller's thread, so that waits inside Execute can wake up.
    virtual void TerminateRequested() {}

private:
    struct State;

    void launch();
    void run();
    // Waits until the system thread of Execute has ended, its thread-local data released.
    void awaitSystemThreadGone() const;

    std::shared_ptr<State> state;
    std::unique_ptr<QThread> thread;
    std::atomic<bool> terminated{false};
    std::atomic<bool> freeOnTerminate{false};
    std::shared_ptr<ThreadInterruption> interruption;
};
