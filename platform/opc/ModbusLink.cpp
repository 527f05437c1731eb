#include "platform/opc/ModbusLink.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QModbusReply>
#include <QModbusTcpClient>
#include <QThread>
#include <QVariant>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>

Q_LOGGING_CATEGORY(lcModbus, "platform.opc", QtInfoMsg)

namespace {

// A caller's wait may outlast the client's own timeout by this much before it gives up.
constexpr int WaitMarginMs = 500;

// The result of a task run on the library's thread, waited for by the caller.
template <typename T> class Outcome
{
public:
    void set(T value)
    {
        std::lock_guard lock(mutex);
        if (done)
            return;
        result = std::move(value);
        done = true;
        settled.notify_all();
    }

    std::optional<T> wait(int msecs)
    {
        std::unique_lock lock(mutex);
        if (!settled.wait_for(lock, std::chrono::milliseconds(msecs), [this] { return done; }))
            return std::nullopt;
        return result;
    }

private:
    std::mutex mutex;
    std::condition_variable settled;
    bool done = false;
    T result{};
};

} // namespace

// The library's thread, running while a link exists. Qt delivers no event in a process without a
// QCoreApplication, so in such a host the thread runs one of its own; the host must then not
// create one while a connection is open. A joined std::thread rather than a QThread: when the last
// link goes, the thread and its Qt data are gone, so a host that exits at once leaves nothing.
class ModbusThread
{
public:
    // The running thread, started for the first user; it ends when the last user lets it go.
    static std::shared_ptr<ModbusThread> acquire()
    {
        std::lock_guard lock(usersMutex);
        if (users++ == 0)
            running = new ModbusThread;
        return std::shared_ptr<ModbusThread>(running, [](ModbusThread*) { release(); });
    }

    QThread* qThread() const { return thread; }

private:
    ModbusThread()
    {
        std::promise<void> started;
        worker = std::thread([this, &started] {
            std::unique_ptr<QCoreApplication> own;
            if (!QCoreApplication::instance()) {
                // QCoreApplication sets the C locale from the environment: the host's stays as it was.
                const std::string locale = std::setlocale(LC_ALL, nullptr);
                own = std::make_unique<QCoreApplication>(argc, argv);
                std::setlocale(LC_ALL, locale.c_str());
            }
            QEventLoop events;
            loop = &events;
            thread = QThread::currentThread();
            thread->setObjectName(QStringLiteral("wtclient"));
            started.set_value();
            events.exec();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
        started.get_future().wait();
    }

    static void release()
    {
        // Under the lock, so that a new thread never starts (and makes its own application object)
        // before the old one has ended.
        std::lock_guard lock(usersMutex);
        if (--users > 0)
            return;
        QMetaObject::invokeMethod(running->loop, &QEventLoop::quit, Qt::QueuedConnection);
        running->worker.join();
        delete running;
        running = nullptr;
    }

    // Constant-initialised and trivially destroyed: usable by a link freed at the host's exit.
    static std::mutex usersMutex;
    static int users;
    static ModbusThread* running;

    std::thread worker;
    QEventLoop* loop = nullptr;
    QThread* thread = nullptr;
    int argc = 1;
    char name[9] = "WTClient";
    char* argv[2] = {name, nullptr};
};

std::mutex ModbusThread::usersMutex;
int ModbusThread::users = 0;
ModbusThread* ModbusThread::running = nullptr;

namespace {

// Runs `task` on the thread of `client`.
template <typename Task> void post(QModbusTcpClient* client, Task task)
{
    QMetaObject::invokeMethod(client, std::move(task), Qt::QueuedConnection);
}

// Settles `outcome` with `result(reply)` once the reply has finished; a reply that could not be
// sent is a failure.
template <typename T, typename Result>
void settleWhenFinished(QModbusReply* reply, const std::shared_ptr<Outcome<T>>& outcome, Result result)
{
    if (!reply) {
        outcome->set(T{});
        return;
    }
    const auto finish = [reply, outcome, result] {
        if (reply->error() != QModbusDevice::NoError)
            qCDebug(lcModbus) << "request failed:" << reply->errorString();
        outcome->set(reply->error() == QModbusDevice::NoError ? result(*reply) : T{});
        reply->deleteLater();
    };
    if (reply->isFinished())
        finish();
    else
        QObject::connect(reply, &QModbusReply::finished, reply, finish);
}

} // namespace

ModbusLink::ModbusLink(const TagServer& server)
    : thread(ModbusThread::acquire()), client(new QModbusTcpClient), unit(server.unit),
      timeoutMs(server.timeoutMs), plc(QStringLiteral("%1:%2").arg(server.host).arg(server.port))
{
    client->setConnectionParameter(QModbusDevice::NetworkAddressParameter, server.host);
    client->setConnectionParameter(QModbusDevice::NetworkPortParameter, server.port);
    client->setTimeout(server.timeoutMs);
    // A request that got no answer is the caller's failure; the station decides when to try again.
    client->setNumberOfRetries(0);
    client->moveToThread(thread->qThread());
}

ModbusLink::~ModbusLink()
{
    auto deleted = std::make_shared<Outcome<bool>>();
    post(client, [client = client, deleted] {
        client->disconnectDevice();
        delete client;
        deleted->set(true);
    });
    if (!deleted->wait(timeoutMs + WaitMarginMs))
        qCWarning(lcModbus) << "the Modbus client was not freed in time";
}

bool ModbusLink::open()
{
    auto connected = std::make_shared<Outcome<bool>>();
    post(client, [client = client, connected] {
        // Watches this attempt only; freed with its end or with the client.
        auto* attempt = new QObject(client);
        QObject::connect(
            client, &QModbusDevice::stateChanged, attempt, [attempt, connected](QModbusDevice::State state) {
                if (state != QModbusDevice::ConnectedState && state != QModbusDevice::UnconnectedState)
                    return;
                connected->set(state == QModbusDevice::ConnectedState);
                attempt->deleteLater();
            });
        if (!client->connectDevice()) {
            connected->set(false);
            delete attempt;
        }
    });
    const bool opened = connected->wait(timeoutMs).value_or(false);
    if (!opened)
        qCDebug(lcModbus) << "no connection to" << plc;
    return opened;
}

std::optional<quint16> ModbusLink::read(const TagRegister& where)
{
    auto value = std::make_shared<Outcome<std::optional<quint16>>>();
    post(client, [client = client, unit = unit, where, value] {
        QModbusReply* reply =
            client->state() == QModbusDevice::ConnectedState
                ? client->sendReadRequest(QModbusDataUnit(where.table, where.address, 1), unit)
                : nullptr;
        settleWhenFinished(reply, value, [](const QModbusReply& done) -> std::optional<quint16> {
            const QModbusDataUnit unit = done.result();
            return unit.valueCount() >= 1 ? std::optional<quint16>(unit.value(0)) : std::nullopt;
        });
    });
    return value->wait(timeoutMs + WaitMarginMs).value_or(std::nullopt);
}

bool ModbusLink::write(const TagRegister& where, quint16 value)
{
    auto written = std::make_shared<Outcome<bool>>();
    post(client, [client = client, unit = unit, where, value, written] {
        QModbusDataUnit data(where.table, where.address, 1);
        data.setValue(0, value);
        QModbusReply* reply =
            client->state() == QModbusDevice::ConnectedState ? client->sendWriteRequest(data, unit) : nullptr;
        settleWhenFinished(reply, written, [](const QModbusReply&) { return true; });
    });
    return written->wait(timeoutMs + WaitMarginMs).value_or(false);
}
