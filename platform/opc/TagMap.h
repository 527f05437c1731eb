#pragma once

#include <QList>
#include <QModbusDataUnit>
#include <QString>
#include <optional>

// Where an item lives on the PLC: a table and an address from 0, as sent in the Modbus request.
struct TagRegister
{
    QModbusDataUnit::RegisterType table = QModbusDataUnit::Invalid;
    quint16 address = 0;

    bool writable() const
    {
        return table == QModbusDataUnit::HoldingRegisters || table == QModbusDataUnit::Coils;
    }
};

struct TagItem
{
    QString name;
    TagRegister where;
};

// One OPC server's section of the tag map: the PLC behind it and its items, in the map's order.
struct TagServer
{
    static constexpr quint16 DefaultPort = 502;
    static constexpr int DefaultUnit = 1;
    static constexpr int DefaultTimeoutMs = 1000;

    QString host;
    quint16 port = DefaultPort;
    int unit = DefaultUnit;
    int timeoutMs = DefaultTimeoutMs;
    QList<TagItem> items;

    const TagItem* find(const QString& name) const;
};

// The tag map: an INI-like text file, one section per OPC server name.
//
//   [DEMO.OPC.Server]
//   address = 192.168.0.10      the PLC (name or IP address; required)
//   port = 502                  Modbus TCP port (default 502)
//   unit = 1                    unit identifier, 0 to 255 (default 1)
//   timeout = 1000              ms to wait for the connection and for each reply (default 1000)
//   Esteira.Pronto = holding 0  an item: holding, input, coil or discrete, and its address
//   Esteira.Dados[0..31] = holding 2    32 items Esteira.Dados[0] .. [31] at 2 .. 33
//
// Lines starting with ";" or "#" are comments. Server names are compared ignoring case (as an OPC
// server's name is on Windows); item names as written.
namespace TagMap {

// The setting WTCLIENT_TAG_MAP, else wtclient.ini in the folder of this library when it is there,
// else /etc/vorma/wtclient.ini.
QString path();

// The section of `server`; nothing, and the reason in `error`, when the file cannot be read, has
// no such section, or a line of that section is malformed. Other sections are not examined.
std::optional<TagServer> load(const QString& path, const QString& server, QString* error);

} // namespace TagMap
