#pragma once

#include "platform/opc/TagMap.h"

#include <memory>
#include <optional>

class ModbusThread;
class QModbusTcpClient;

// One Modbus TCP connection to a PLC, used synchronously: each call waits for the PLC's answer
// for at most the server's timeout. Qt's client needs an event loop in its own thread, while the
// entry points are called from plain threads, so the client lives on the library's thread
// (ModbusLink.cpp) and each call waits for the task it hands over there. Calls on one link are
// made one at a time by its owner.
class ModbusLink
{
public:
    explicit ModbusLink(const TagServer& server);
    ~ModbusLink();

    ModbusLink(const ModbusLink&) = delete;
    ModbusLink& operator=(const ModbusLink&) = delete;

    // Opens the TCP connection; false when it is refused or not made in time.
    bool open();
    // The register's value; nothing on an exception response, a timeout or a lost connection.
    std::optional<quint16> read(const TagRegister& where);
    // False unless the PLC confirmed the write.
    bool write(const TagRegister& where, quint16 value);

private:
    std::shared_ptr<ModbusThread> thread;
    QModbusTcpClient* client; // created here, moved to the library's thread and used only there
    int unit;
    int timeoutMs;
    QString plc; // "host:port", for the log
};
