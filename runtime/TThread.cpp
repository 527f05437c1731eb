/*
 * Runs a subclass's Execute on a QThread and carries calls back to the UI thread through the
 * application's event queue. Start, or a launch queued by the constructor, leads to run(), which
 * does the work, marks it finished, runs OnTerminate on the UI thread and only then sets `done`
 * and wakes the waiters. The object, its waiters and its queued calls share State by pointer, so a
 * waiter or a queued call can still read it after the object is deleted.
 */
#include "runtime/TThread.h"

#include "runtime/ThreadInterruption.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <sys/syscall.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcThread, "runtime.thread")

// What outlives the object: waiters and queued calls hold it.
struct TThread::State
{
    std::mutex mutex;
    std::condition_variable ended;
    bool started = false; // Start was called or is queued
    bool done = false;    // Execute and OnTerminate are over
    // Set before OnTerminate runs, so it turns true earlier than `done`, which is what WaitFor
    // waits for.
    std::atomic<bool> finished{false};
    // Cleared by the destructor; a queued launch or call tests it before touching the object.
    std::atomic<bool> alive{true};
    QString fatalException;
    // WaitFor only compares this with the current thread and never follows it, as the QThread may
    // be gone by then.
    QThread* worker = nullptr;
    std::atomic<pid_t> osThread{0}; // the system thread of Execute, once it runs
};

namespace {

// Rethrowing is the way to get at the type behind an exception_ptr; what does not derive from
// std::exception gets a fixed text.
QString describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        const QString text = QString::fromUtf8(e.what());
        return text.isEmpty() ? QStringLiteral("Unknown exception") : text;
    } catch (...) {
        return QStringLiteral("Unknown exception");
    }
}

QCoreApplication& uiApplication()
{
    auto* app = QCoreApplication::instance();
    if (!app)
        throw std::logic_error("TThread: Queue and Synchronize need a QCoreApplication");
    return *app;
}

} // namespace

TThread::TThread(bool createSuspended)
    : state(std::make_shared<State>()), interruption(std::make_shared<ThreadInterruption>())
{
    thread.reset(QThread::create([this] { run(); }));
    state->worker = thread.get();
    if (!createSuspended) {
        // Set now and not in launch(), so that a WaitFor made before the event loop has run the
        // launch waits for the thread instead of returning as if it was never started.
        state->started = true;
        QMetaObject::invokeMethod(
            &uiApplication(),
            [this, guard = state] {
                if (guard->alive)
                    launch();
            },
            Qt::QueuedConnection);
    }
}

TThread::~TThread()
{
    // Comes first: from here on a launch or Queue call still in the event queue does nothing, even
    // when the WaitFor below processes events.
    state->alive = false;
    bool running = false;
    {
        std::lock_guard lock(state->mutex);
        // isRunning covers a launch that is still queued: `started` is set, but the launch is now
        // dropped, so `done` would never come and waiting for it would not end.
        running = state->started && !state->done && thread->isRunning();
    }
    if (running) {
        qCWarning(lcThread) << "thread object deleted while its thread runs; waiting for it";
        Terminate();
        WaitFor();
    }
    // `done` is set inside run(), before the QThread itself has ended; this waits for the rest. It
    // returns at once for a thread that was never started.
    thread->wait();
    awaitSystemThreadGone();
}

void TThread::awaitSystemThreadGone() const
{
    // QThread::wait returns before the system thread has released its thread-local data, among it
    // Qt's own data of the thread, which the QThread deleted below would otherwise leave to that
    // thread: a process that ends right after this would end with it still held. Bounded: a thread
    // runs its thread-local destructors at once.
    const pid_t tid = state->osThread;
    // Zero means that run() never began; a thread deleting its own object cannot wait for its own
    // end.
    if (tid == 0 || tid == ::gettid())
        return;
    QDeadlineTimer prazo(1000);
    // Signal 0 delivers nothing: the call only tells whether the thread still exists in this
    // process.
    while (::syscall(SYS_tgkill, ::getpid(), tid, 0) == 0 && !prazo.hasExpired())
        QThread::usleep(200);
}

void TThread::Start()
{
    {
        // Test and set under one lock, so of two threads calling Start together only one launches.
        std::lock_guard lock(state->mutex);
        if (state->started)
            return;
        state->started = true;
    }
    launch();
}

void TThread::launch()
{
    thread->setObjectName(QString::fromLatin1(metaObject()->className()));
    thread->start();
}

void TThread::Terminate()
{
    // The flag goes first, so that a wait woken by TerminateRequested already finds Terminated
    // true.
    terminated = true;
    TerminateRequested();
}

void TThread::InterruptWaits()
{
    interruption->Request();
}

bool TThread::WaitsInterrupted() const
{
    return interruption->Requested();
}

bool TThread::Terminated() const
{
    return terminated;
}

bool TThread::Finished() const
{
    return state->finished;
}

void TThread::SetFreeOnTerminate(bool value)
{
    freeOnTerminate = value;
}

bool TThread::FreeOnTerminate() const
{
    return freeOnTerminate;
}

void TThread::WaitFor()
{
    WaitFor(-1);
}

bool TThread::WaitFor(int msecs)
{
    // Only the shared state is used from here on: the object may be deleted meanwhile.
    const std::shared_ptr<State> shared = state;
    // The thread would wait for a `done` that only it can set.
    if (QThread::currentThread() == shared->worker)
        throw std::logic_error("TThread: WaitFor called from the thread itself");

    const QDeadlineTimer deadline =
        msecs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(msecs);
    std::unique_lock lock(shared->mutex);
    if (!shared->started)
        return true;
    if (!IsUiThread()) {
        const auto ended = [&] { return shared->done; };
        if (deadline.isForever()) {
            shared->ended.wait(lock, ended);
            return true;
        }
        return shared->ended.wait_for(lock, std::chrono::milliseconds(deadline.remainingTime()), ended);
    }

    // The UI thread keeps serving Synchronize and Queue calls while it waits.
    constexpr qint64 pollMs = 10;
    while (!shared->done) {
        // Released while events run: a handler may take the same mutex, as FatalException does,
        // and the worker needs it to set `done`.
        lock.unlock();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        lock.lock();
        if (shared->done)
            break;
        if (deadline.hasExpired())
            return false;
        // A Synchronize call does not signal `ended`, so the sleep is kept short to get back to
        // the events. With 25 ms left it sleeps up to 10; with 4 left, up to 4.
        const qint64 slice = deadline.isForever() ? pollMs : std::min(pollMs, deadline.remainingTime());
        shared->ended.wait_for(lock, std::chrono::milliseconds(slice));
    }
    return true;
}

QString TThread::FatalException() const
{
    std::lock_guard lock(state->mutex);
    return state->fatalException;
}

void TThread::Queue(std::function<void()> call)
{
    Queue(this, std::move(call));
}

void TThread::Synchronize(std::function<void()> call)
{
    Synchronize(this, std::move(call));
}

void TThread::Queue(TThread* thread, std::function<void()> call)
{
    if (IsUiThread()) {
        call();
        return;
    }
    // Holds the State and not the object, so the queued call can find out that the object is gone.
    // Without a thread object there is nothing to test and the call runs.
    std::shared_ptr<State> guard = thread ? thread->state : nullptr;
    QMetaObject::invokeMethod(
        &uiApplication(),
        [call = std::move(call), guard = std::move(guard)] {
            if (guard && !guard->alive)
                return;
            try {
                call();
            } catch (...) {
                qCWarning(lcThread) << "queued call failed:" << describe(std::current_exception());
            }
        },
        Qt::QueuedConnection);
}

void TThread::Synchronize(TThread*, std::function<void()> call)
{
    if (IsUiThread()) {
        call();
        return;
    }
    // The lambda may capture this and `call` by reference because the blocking connection keeps
    // this frame in place until the lambda has run. The exception is carried over here instead of
    // passing through the event loop.
    std::exception_ptr error;
    QMetaObject::invokeMethod(
        &uiApplication(),
        [&] {
            try {
                call();
            } catch (...) {
                error = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (error)
        std::rethrow_exception(error);
}

bool TThread::IsUiThread()
{
    const auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void TThread::run()
{
    state->osThread = ::gettid();
    // Installed before Execute, so the waits made inside it use the very token that InterruptWaits
    // requests.
    ThreadInterruption::SetCurrent(interruption);
    try {
        Execute();
    } catch (...) {
        const QString text = describe(std::current_exception());
        qCWarning(lcThread) << "thread ended by an exception:" << text;
        std::lock_guard lock(state->mutex);
        state->fatalException = text;
    }
    state->finished = true;

    if (OnTerminate) {
        try {
            // Blocks until the handler has returned; since `done` is still false, a WaitFor on the
            // UI thread goes on processing events and so lets the handler run.
            Synchronize([this] { OnTerminate(this); });
        } catch (...) {
            qCWarning(lcThread) << "OnTerminate failed:" << describe(std::current_exception());
        }
    }

    // After `done` a waiter may delete the object: only locals from here on.
    TThread* self = this;
    // Copied before `done` is set, because afterwards the members may no longer exist.
    const bool freeSelf = freeOnTerminate;
    const std::shared_ptr<State> shared = state;
    {
        std::lock_guard lock(shared->mutex);
        shared->done = true;
    }
    // `shared` keeps the condition variable in being even if a waiter has already deleted the
    // object.
    shared->ended.notify_all();
    if (freeSelf && QCoreApplication::instance()) {
        // Queued behind every call this thread queued, so those still find the object alive.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [self] { delete self; }, Qt::QueuedConnection);
    }
}
