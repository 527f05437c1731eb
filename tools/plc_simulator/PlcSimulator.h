#pragma once

#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QModbusDataUnit>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class QEventLoop;
class PlcServer;
class ConnectionCounter;

// The conveyor's PLC as a Modbus TCP server (unit 1) on its own thread. Its program exposes named
// items, each one register (holding or input register, coil or discrete input); a register that
// belongs to no item is answered with an exception (illegal data address).
//
// The station's items (defineStationItems): a write item the station sets to 1 (waiting) or 0
// (processing), a ready item (1: a box is there), and the data items base[0] .. base[31], each
// holding the character code of one character of the box's identification string, 0 after its
// end. When the station writes 0 while a box is ready, the box is taken: the ready item falls to 0.
class PlcSimulator
{
public:
    static constexpr int DataItems = 32;
    static constexpr int Unit = 1;

    struct Register
    {
        QModbusDataUnit::RegisterType table = QModbusDataUnit::HoldingRegisters;
        quint16 address = 0;
    };

    struct Write
    {
        QString item;
        QString value; // decimal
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
    // "127.0.0.1:PORT".
    QString address() const;

    // A PLC that hangs: requests get no answer (connections stay open and new ones are still
    // accepted by the system) until resumeAnswering or stop.
    void stopAnswering();
    void resumeAnswering();

    // Items. A new item holds 0; an item defined again moves to its new register.
    void defineItem(const QString& item, Register where);
    // A decimal value; false for an unknown item or a value that does not fit its register.
    bool setValue(const QString& item, const QString& value);
    // The program no longer exposes the item's register.
    void removeItem(const QString& item);
    // The decimal value; empty for an unknown item.
    QString value(const QString& item) const;
    bool hasItem(const QString& item) const;
    QStringList itemNames() const; // in name order

    // The write item on holding register 0, the ready item on 1, the data items on 2 to 33, all 0.
    void defineStationItems(const QString& writeItem, const QString& readyItem, const QString& dataItem);
    // Puts a box's identification string on the data items and raises the ready item; false
    // (nothing changed) without station items or for more than 32 characters.
    bool presentBox(const QString& identification);
    static QString dataItemName(const QString& dataItem, int index);

    // The tag map section (platform/opc/TagMap.h) that reaches this PLC and its items; once started.
    QString tagMap() const;
    // Writes tagMap() to a file; false when it cannot be written.
    bool writeTagMap(const QString& path) const;

    // Writes received, oldest first.
    QList<Write> writes() const;
    // Waits until `item` received `value` (counting earlier writes too); false after `msecs`.
    bool waitForWrite(const QString& item, const QString& value, int msecs) const;
    // Called on the simulator's thread for every write received.
    void setWriteObserver(std::function<void(const Write&)> observer);
    // Modbus TCP connections open now.
    int connections() const;

private:
    friend class PlcServer;
    friend class ConnectionCounter;

    static quint32 key(Register where) { return (quint32(where.table) << 16) | where.address; }
    void waitUntilAnswering() const;
    void connectionsChanged(int delta);
    // With the lock held.
    bool read(Register where, quint16& value) const;
    bool write(Register where, quint16 value);

    QString server;
    // Joined by stop(), so that the thread and its Qt data are gone when stop() returns.
    std::thread worker;
    QEventLoop* loop = nullptr;
    PlcServer* modbusServer = nullptr;
    quint16 listeningPort = 0;
    QString error;

    mutable std::mutex mutex;
    mutable std::condition_variable changed; // a write, or answering again
    QMap<QString, Register> items;
    QMap<quint32, QString> itemAt;
    QMap<quint32, quint16> values;
    QList<Write> received;
    QString writeItem, readyItem, dataItem;
    std::function<void(const Write&)> writeObserver;
    bool answering = true;
    int openConnections = 0;
};
