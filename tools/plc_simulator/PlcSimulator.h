#pragma once

#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class QEventLoop;
class PlcServer;

// A PLC behind an OPC server, reached by the WTClient.DLL stand-in over TCP. It serves one server
// name and holds named items with text values.
//
// Protocol: one request line, one reply line; fields separated by single spaces, each field
// percent-encoded UTF-8. Replies are "OK" with the fields below, or "ERR" and a reason.
//   HELLO server    -> OK                  (ERR when the server name is not this PLC's)
//   COUNT           -> OK count            (items in name order)
//   NAME index      -> OK name             (index from 0)
//   ADD name        -> OK                  (ERR for an unknown item)
//   READ name       -> OK value msecs      (msecs: last change, since 1970-01-01 UTC)
//   WRITE name text -> OK
//   REMOVE name     -> OK
// Every request but HELLO is refused before a HELLO was accepted.
//
// The station's items: a write item the station sets to "1" (waiting) or "0" (processing), a
// ready item ("1": a box is there), and the data items base[0] .. base[31], each holding the
// decimal character code of one character of the box's identification string, or empty. When
// the station writes "0" while a box is ready, the box is taken: the ready item falls to "0".
class PlcSimulator
{
public:
    static constexpr int DataItems = 32;

    struct Write
    {
        QString item;
        QString value;
    };

    explicit PlcSimulator(const QString& serverName = QStringLiteral("DEMO.OPC.Server"));
    ~PlcSimulator();

    PlcSimulator(const PlcSimulator&) = delete;
    PlcSimulator& operator=(const PlcSimulator&) = delete;

    // Port 0 takes any free port. False (see errorString) when the port cannot be bound.
    bool start(quint16 port = 0, const QHostAddress& address = QHostAddress::LocalHost);
    void stop();
    quint16 port() const { return listeningPort; }
    QString errorString() const { return error; }
    QString serverName() const { return server; }
    // "127.0.0.1:PORT", as WTCLIENT_PLC_ADDRESS expects it.
    QString address() const;

    // Items. Setting an unknown item creates it.
    void setValue(const QString& item, const QString& value);
    void removeItem(const QString& item);
    QString value(const QString& item) const;
    bool hasItem(const QString& item) const;
    QStringList itemNames() const;

    // Creates the write item ("0"), the ready item ("0") and the 32 data items (empty).
    void defineStationItems(const QString& writeItem, const QString& readyItem, const QString& dataItem);
    // Puts a box's identification string on the data items and raises the ready item; false
    // (nothing changed) without station items or for more than 32 characters.
    bool presentBox(const QString& identification);
    static QString dataItemName(const QString& dataItem, int index);

    // Writes received, oldest first.
    QList<Write> writes() const;
    // Waits until `item` received `value` (counting earlier writes too); false after `msecs`.
    bool waitForWrite(const QString& item, const QString& value, int msecs) const;
    // Items currently added by connected clients (one entry per ADD), in name order.
    QStringList addedItems() const;
    // Called on the simulator's thread for every write received.
    void setWriteObserver(std::function<void(const Write&)> observer);

private:
    friend class PlcServer;
    QByteArray answer(void* client, const QByteArray& line);
    void clientGone(void* client);

    struct Item
    {
        QString value;
        qint64 changedMsecs = 0;
    };
    struct Client
    {
        bool greeted = false;
        QStringList added;
    };

    void store(const QString& item, const QString& value);

    QString server;
    // Joined by stop(), so that the thread and its Qt data are gone when stop() returns.
    std::thread worker;
    QEventLoop* loop = nullptr;
    PlcServer* tcpServer = nullptr;
    quint16 listeningPort = 0;
    QString error;

    mutable std::mutex mutex;
    mutable std::condition_variable written;
    QMap<QString, Item> items;
    QMap<void*, Client> clients;
    QList<Write> received;
    QString writeItem, readyItem, dataItem;
    std::function<void(const Write&)> writeObserver;
};
