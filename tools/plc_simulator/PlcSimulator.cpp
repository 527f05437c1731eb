/*
 * Serves named one-register items over Modbus TCP from a worker thread and plays the PLC's side of
 * the box handshake. start launches the thread, which builds the server, listens and runs an event
 * loop until stop ends it. A request waits while answering is off, then goes register by register
 * through read or write. One mutex guards the items, their values and the write history, shared by
 * the callers' threads and the worker. It is not recursive, so code that holds it must not call a
 * method that locks it.
 */
#include "tools/plc_simulator/PlcSimulator.h"

#include "platform/opc/TagTables.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QModbusTcpServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <future>

// Counts the connections the server accepts; owned by the server.
class ConnectionCounter : public QModbusTcpConnectionObserver
{
public:
    explicit ConnectionCounter(PlcSimulator& owner) : owner(owner) {}

    bool acceptNewConnection(QTcpSocket*) override
    {
        // The matching -1 comes from the modbusClientDisconnected handler in PlcServer.
        owner.connectionsChanged(+1);
        return true;
    }

private:
    PlcSimulator& owner;
};

// Lives on the simulator's thread; its registers are the simulator's items.
class PlcServer : public QModbusTcpServer
{
public:
    explicit PlcServer(PlcSimulator& owner) : owner(owner)
    {
        setServerAddress(PlcSimulator::Unit);
        installConnectionObserver(new ConnectionCounter(owner));
        connect(this, &QModbusTcpServer::modbusClientDisconnected, this,
                [this] { this->owner.connectionsChanged(-1); });
    }

protected:
    QModbusResponse processRequest(const QModbusPdu& request) override
    {
        // This blocks the server's whole thread while answering is off. The mutex is free again on
        // return, as readData and writeData lock it themselves.
        owner.waitUntilAnswering();
        return QModbusTcpServer::processRequest(request);
    }

    bool readData(QModbusDataUnit* unit) const override
    {
        // One lock covers the whole request, so a client that reads all data items at once never
        // gets half of one box and half of the next.
        std::lock_guard lock(owner.mutex);
        for (qsizetype i = 0; i < unit->valueCount(); ++i) {
            quint16 value = 0;
            if (!owner.read({unit->registerType(), quint16(unit->startAddress() + i)}, value))
                return false;
            unit->setValue(i, value);
        }
        return true;
    }

    bool writeData(const QModbusDataUnit& unit) override
    {
        std::lock_guard lock(owner.mutex);
        // Each register becomes its own entry in the write history, in address order.
        for (qsizetype i = 0; i < unit.valueCount(); ++i)
            if (!owner.write({unit.registerType(), quint16(unit.startAddress() + i)}, unit.value(i)))
                return false;
        return true;
    }

private:
    PlcSimulator& owner;
};

PlcSimulator::PlcSimulator(const QString& serverName) : server(serverName) {}

PlcSimulator::~PlcSimulator()
{
    stop();
}

bool PlcSimulator::start(quint16 port, const QHostAddress& address)
{
    stop();
    // start waits here for the result of listening. The thread sets error, listeningPort,
    // modbusServer and loop before set_value, so they can be read after get().
    std::promise<bool> escuta;
    std::future<bool> ouvindo = escuta.get_future();
    worker = std::thread([this, port, address, &escuta] {
        QEventLoop eventos;
        // Created inside the thread, so that the server's sockets and events belong to this
        // thread's loop.
        auto* servidor = new PlcServer(*this);
        servidor->setConnectionParameter(QModbusDevice::NetworkAddressParameter, address.toString());
        servidor->setConnectionParameter(QModbusDevice::NetworkPortParameter, port);
        const bool listening = servidor->connectDevice();
        error = listening ? QString() : servidor->errorString();
        // Port 0: the port the system chose.
        if (listening)
            if (const auto* socket = servidor->findChild<QTcpServer*>())
                listeningPort = socket->serverPort();
        if (listening) {
            modbusServer = servidor;
            loop = &eventos;
        }
        escuta.set_value(listening);
        if (listening)
            eventos.exec();
        // Qt's server frees a connection's buffer when the connection's socket is destroyed
        // while the server still exists.
        for (QTcpSocket* connection : servidor->findChildren<QTcpSocket*>()) {
            connection->abort();
            delete connection;
        }
        delete servidor;
        // The loop has ended, so objects left to deleteLater would not be freed without this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    const bool listening = ouvindo.get();
    // The thread ends by itself after a failure; joining it leaves worker ready for another start.
    if (!listening)
        worker.join();
    return listening;
}

void PlcSimulator::stop()
{
    if (!worker.joinable())
        return;
    // A worker blocked in waitUntilAnswering could not process the quit below, and join would wait
    // forever.
    resumeAnswering();
    // Queued, so that quit runs on the worker and only once exec() is running; a direct call
    // before exec() would have no effect.
    QMetaObject::invokeMethod(
        modbusServer, [this] { loop->quit(); }, Qt::QueuedConnection);
    worker.join();
    modbusServer = nullptr;
    loop = nullptr;
    listeningPort = 0;
    // Locked only after the join: the worker takes the mutex in connectionsChanged while its
    // connections close.
    std::lock_guard lock(mutex);
    openConnections = 0;
}

QString PlcSimulator::address() const
{
    return QStringLiteral("127.0.0.1:%1").arg(listeningPort);
}

void PlcSimulator::stopAnswering()
{
    std::lock_guard lock(mutex);
    answering = false;
}

void PlcSimulator::resumeAnswering()
{
    std::lock_guard lock(mutex);
    answering = true;
    changed.notify_all();
}

void PlcSimulator::waitUntilAnswering() const
{
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return answering; });
}

void PlcSimulator::connectionsChanged(int delta)
{
    std::lock_guard lock(mutex);
    openConnections = std::max(0, openConnections + delta);
}

int PlcSimulator::connections() const
{
    std::lock_guard lock(mutex);
    return openConnections;
}

void PlcSimulator::defineItem(const QString& item, Register where)
{
    std::lock_guard lock(mutex);
    if (const auto old = items.constFind(item); old != items.cend()) {
        // The old register's entries go first, otherwise it would still be answered after the item
        // has moved.
        itemAt.remove(key(*old));
        values.remove(key(*old));
    }
    items.insert(item, where);
    itemAt.insert(key(where), item);
    values.insert(key(where), 0);
}

// Sets a value from the PLC's side: it is not added to the write history and does not wake
// waitForWrite. A coil or discrete input takes 0 or 1, a register up to 65535, so "2" fails on a
// coil and "65536" on a register.
bool PlcSimulator::setValue(const QString& item, const QString& value)
{
    std::lock_guard lock(mutex);
    const auto found = items.constFind(item);
    bool valid = false;
    const uint number = value.toUInt(&valid);
    const bool bit = found != items.cend() && (found->table == QModbusDataUnit::Coils ||
                                               found->table == QModbusDataUnit::DiscreteInputs);
    if (found == items.cend() || !valid || number > (bit ? 1u : 0xFFFFu))
        return false;
    values.insert(key(*found), quint16(number));
    return true;
}

void PlcSimulator::removeItem(const QString& item)
{
    std::lock_guard lock(mutex);
    const auto found = items.constFind(item);
    if (found == items.cend())
        return;
    // The register entries go first, because erase invalidates the iterator that gives their key.
    itemAt.remove(key(*found));
    values.remove(key(*found));
    items.erase(found);
}

QString PlcSimulator::value(const QString& item) const
{
    std::lock_guard lock(mutex);
    const auto found = items.constFind(item);
    return found == items.cend() ? QString() : QString::number(values.value(key(*found)));
}

bool PlcSimulator::hasItem(const QString& item) const
{
    std::lock_guard lock(mutex);
    return items.contains(item);
}

QStringList PlcSimulator::itemNames() const
{
    std::lock_guard lock(mutex);
    return items.keys();
}

QString PlcSimulator::dataItemName(const QString& dataItem, int index)
{
    return QStringLiteral("%1[%2]").arg(dataItem).arg(index);
}

void PlcSimulator::defineStationItems(const QString& write, const QString& ready, const QString& data)
{
    defineItem(write, {QModbusDataUnit::HoldingRegisters, 0});
    defineItem(ready, {QModbusDataUnit::HoldingRegisters, 1});
    for (int i = 0; i < DataItems; ++i)
        defineItem(dataItemName(data, i), {QModbusDataUnit::HoldingRegisters, quint16(2 + i)});
    // Locked only now, since defineItem takes the mutex on each call.
    std::lock_guard lock(mutex);
    writeItem = write;
    readyItem = ready;
    dataItem = data;
}

// Writes one UTF-16 code per data item and 0 to the rest: "AB" gives 65, 66 and thirty zeros,
// which clears a longer earlier box. A box not yet taken is overwritten.
bool PlcSimulator::presentBox(const QString& identification)
{
    std::lock_guard lock(mutex);
    if (!items.contains(readyItem) || identification.size() > DataItems)
        return false;
    for (int i = 0; i < DataItems; ++i)
        if (const auto data = items.constFind(dataItemName(dataItem, i)); data != items.cend())
            values.insert(key(*data), i < identification.size() ? identification.at(i).unicode() : 0);
    values.insert(key(items.value(readyItem)), 1);
    return true;
}

QString PlcSimulator::tagMap() const
{
    // The port is the one start obtained, so the text is usable only after it. The map's key holds
    // the table above the address, which sorts items by table first.
    std::lock_guard lock(mutex);
    QString text = QStringLiteral("[%1]\naddress = 127.0.0.1\nport = %2\nunit = %3\n")
                       .arg(server)
                       .arg(listeningPort)
                       .arg(Unit);
    // In register order, as a PLC program lists them.
    for (const QString& item : itemAt)
        text += QStringLiteral("%1 = %2 %3\n")
                    .arg(item, TagTables::nameOf(items.value(item).table))
                    .arg(items.value(item).address);
    return text;
}

bool PlcSimulator::writeTagMap(const QString& path) const
{
    QFile file(path);
    // The flush makes errors that appear only when the buffer reaches the disk count as failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(tagMap().toUtf8()) >= 0 &&
           file.flush();
}

QList<PlcSimulator::Write> PlcSimulator::writes() const
{
    std::lock_guard lock(mutex);
    return received;
}

bool PlcSimulator::waitForWrite(const QString& item, const QString& value, int msecs) const
{
    std::unique_lock lock(mutex);
    // The condition is tested before the first wait, so a matching write already in the history
    // returns at once.
    return changed.wait_for(lock, std::chrono::milliseconds(msecs), [&] {
        return std::any_of(received.cbegin(), received.cend(),
                           [&](const Write& write) { return write.item == item && write.value == value; });
    });
}

void PlcSimulator::setWriteObserver(std::function<void(const Write&)> observer)
{
    std::lock_guard lock(mutex);
    writeObserver = std::move(observer);
}

bool PlcSimulator::read(Register where, quint16& value) const
{
    const auto found = values.constFind(key(where));
    if (found == values.cend())
        return false;
    value = *found;
    return true;
}

// Stores a value sent by the station, records it, lowers the ready item when the box is taken,
// then wakes the waiting threads and calls the observer.
bool PlcSimulator::write(Register where, quint16 value)
{
    const auto found = values.find(key(where));
    if (found == values.end())
        return false;
    // A coil written on is 0xFF00 in the request.
    const bool bit = where.table == QModbusDataUnit::Coils || where.table == QModbusDataUnit::DiscreteInputs;
    *found = bit ? quint16(value != 0) : value;
    // Taken back from the store, so the history shows "1" for a coil and not "65280".
    value = *found;
    const QString item = itemAt.value(key(where));
    received.append({item, QString::number(value)});
    // Only a 0 on the write item while ready is 1 takes the box; a 1 there, or a 0 with no box,
    // leaves ready as it is.
    if (const auto ready = items.constFind(readyItem);
        item == writeItem && value == 0 && ready != items.cend() && values.value(key(*ready)) == 1)
        values.insert(key(*ready), 0);
    changed.notify_all();
    // The mutex is still held here, so an observer that calls a locking method such as value()
    // would block forever.
    if (writeObserver)
        writeObserver(received.constLast());
    return true;
}
