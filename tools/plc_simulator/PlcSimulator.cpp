#include "tools/plc_simulator/PlcSimulator.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <future>

namespace {

QList<QString> decodeLine(const QByteArray& line)
{
    QList<QString> fields;
    for (const QByteArray& field : line.split(' '))
        fields.append(QString::fromUtf8(QByteArray::fromPercentEncoding(field)));
    return fields;
}

QByteArray encodeLine(const QStringList& fields)
{
    QByteArrayList encoded;
    for (const QString& field : fields)
        encoded.append(field.toUtf8().toPercentEncoding());
    return encoded.join(' ') + '\n';
}

QByteArray refuse(const QString& reason)
{
    return encodeLine({QStringLiteral("ERR"), reason});
}

} // namespace

// Lives on the simulator's thread; one line buffer per connection.
class PlcServer : public QTcpServer
{
    Q_OBJECT

public:
    explicit PlcServer(PlcSimulator& owner) : owner(owner)
    {
        connect(this, &QTcpServer::newConnection, this, &PlcServer::acceptClients);
    }

private:
    void acceptClients()
    {
        while (QTcpSocket* socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                buffers.remove(socket);
                owner.clientGone(socket);
                socket->deleteLater();
            });
        }
    }

    void answer(QTcpSocket* socket)
    {
        QByteArray& buffer = buffers[socket];
        buffer.append(socket->readAll());
        qsizetype end;
        while ((end = buffer.indexOf('\n')) >= 0) {
            QByteArray line = buffer.left(end);
            buffer.remove(0, end + 1);
            if (line.endsWith('\r'))
                line.chop(1);
            socket->write(owner.answer(socket, line));
        }
    }

    QHash<QTcpSocket*, QByteArray> buffers;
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
    std::promise<bool> escuta;
    std::future<bool> ouvindo = escuta.get_future();
    worker = std::thread([this, port, address, &escuta] {
        QEventLoop eventos;
        auto* servidor = new PlcServer(*this);
        const bool listening = servidor->listen(address, port);
        listeningPort = listening ? servidor->serverPort() : 0;
        error = listening ? QString() : servidor->errorString();
        if (listening) {
            tcpServer = servidor;
            loop = &eventos;
        }
        escuta.set_value(listening);
        if (listening)
            eventos.exec();
        // Its connections go with it.
        delete servidor;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    const bool listening = ouvindo.get();
    if (!listening)
        worker.join();
    return listening;
}

void PlcSimulator::stop()
{
    if (!worker.joinable())
        return;
    QMetaObject::invokeMethod(
        tcpServer, [this] { loop->quit(); }, Qt::QueuedConnection);
    worker.join();
    tcpServer = nullptr;
    loop = nullptr;
    listeningPort = 0;
    std::lock_guard lock(mutex);
    clients.clear();
}

QString PlcSimulator::address() const
{
    return QStringLiteral("127.0.0.1:%1").arg(listeningPort);
}

void PlcSimulator::setValue(const QString& item, const QString& value)
{
    std::lock_guard lock(mutex);
    store(item, value);
}

void PlcSimulator::store(const QString& item, const QString& value)
{
    items[item] = {value, QDateTime::currentMSecsSinceEpoch()};
}

void PlcSimulator::removeItem(const QString& item)
{
    std::lock_guard lock(mutex);
    items.remove(item);
}

QString PlcSimulator::value(const QString& item) const
{
    std::lock_guard lock(mutex);
    return items.value(item).value;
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
    std::lock_guard lock(mutex);
    writeItem = write;
    readyItem = ready;
    dataItem = data;
    store(writeItem, QStringLiteral("0"));
    store(readyItem, QStringLiteral("0"));
    for (int i = 0; i < DataItems; ++i)
        store(dataItemName(dataItem, i), {});
}

bool PlcSimulator::presentBox(const QString& identification)
{
    std::lock_guard lock(mutex);
    if (readyItem.isEmpty() || identification.size() > DataItems)
        return false;
    for (int i = 0; i < DataItems; ++i)
        store(dataItemName(dataItem, i),
              i < identification.size() ? QString::number(identification.at(i).unicode()) : QString());
    store(readyItem, QStringLiteral("1"));
    return true;
}

QList<PlcSimulator::Write> PlcSimulator::writes() const
{
    std::lock_guard lock(mutex);
    return received;
}

bool PlcSimulator::waitForWrite(const QString& item, const QString& value, int msecs) const
{
    std::unique_lock lock(mutex);
    return written.wait_for(lock, std::chrono::milliseconds(msecs), [&] {
        return std::any_of(received.cbegin(), received.cend(),
                           [&](const Write& write) { return write.item == item && write.value == value; });
    });
}

QStringList PlcSimulator::addedItems() const
{
    std::lock_guard lock(mutex);
    QStringList names;
    for (const Client& client : clients)
        names += client.added;
    names.sort();
    return names;
}

void PlcSimulator::setWriteObserver(std::function<void(const Write&)> observer)
{
    std::lock_guard lock(mutex);
    writeObserver = std::move(observer);
}

void PlcSimulator::clientGone(void* client)
{
    std::lock_guard lock(mutex);
    clients.remove(client);
}

QByteArray PlcSimulator::answer(void* clientKey, const QByteArray& line)
{
    const QList<QString> fields = decodeLine(line);
    const QString& command = fields.front();
    const QString argument = fields.value(1);
    const QByteArray ok = encodeLine({QStringLiteral("OK")});

    std::lock_guard lock(mutex);
    Client& client = clients[clientKey];
    if (command == QLatin1String("HELLO")) {
        if (argument != server)
            return refuse(QStringLiteral("unknown server"));
        client.greeted = true;
        return ok;
    }
    if (!client.greeted)
        return refuse(QStringLiteral("no server"));
    if (command == QLatin1String("COUNT"))
        return encodeLine({QStringLiteral("OK"), QString::number(items.size())});
    if (command == QLatin1String("NAME")) {
        bool valid = false;
        const int index = argument.toInt(&valid);
        if (!valid || index < 0 || index >= items.size())
            return refuse(QStringLiteral("no such index"));
        return encodeLine({QStringLiteral("OK"), std::next(items.cbegin(), index).key()});
    }
    if (command == QLatin1String("REMOVE")) {
        client.added.removeOne(argument);
        return ok;
    }
    const auto item = items.find(argument);
    if (item == items.end())
        return refuse(QStringLiteral("unknown item"));
    if (command == QLatin1String("ADD")) {
        client.added.append(argument);
        return ok;
    }
    if (command == QLatin1String("READ"))
        return encodeLine({QStringLiteral("OK"), item->value, QString::number(item->changedMsecs)});
    if (command == QLatin1String("WRITE") && fields.size() >= 3) {
        store(argument, fields.at(2));
        received.append({argument, fields.at(2)});
        if (argument == writeItem && fields.at(2) == QLatin1String("0") &&
            items.value(readyItem).value == QLatin1String("1"))
            store(readyItem, QStringLiteral("0"));
        written.notify_all();
        if (writeObserver)
            writeObserver(received.constLast());
        return ok;
    }
    return refuse(QStringLiteral("unknown request"));
}

#include "PlcSimulator.moc"
