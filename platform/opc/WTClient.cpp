// The exported entry points: handle tables over one ModbusLink per connection.
#include "platform/opc/WTClient.h"

#include "platform/opc/ModbusLink.h"
#include "platform/opc/TagMap.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <set>

Q_DECLARE_LOGGING_CATEGORY(lcModbus)

namespace {

// An item handle's target. The register is copied from the map, so a read or write needs no search
// by name.
struct Item
{
    int32_t group = 0;
    TagRegister where;
};

// All that belongs to one connection handle. Group and item numbers start at 1, which leaves 0
// free as the failure result of AddOPCGroup and AddOPCItem; removing an entry does not give its
// number back for reuse.
struct Connection
{
    std::mutex mutex; // one call at a time on the link and the tables
    TagServer server;
    std::unique_ptr<ModbusLink> link;
    std::set<int32_t> groups;
    int32_t nextGroup = 1;
    std::map<int32_t, Item> items;
    int32_t nextItem = 1;
};

// Guards connections and nextConnection. It is held only for lookups and changes of the table, not
// while a PLC is being waited for, so a slow PLC does not hold up calls on other connections.
std::mutex registryMutex;
// Connections still open at the host's exit are closed with this table.
std::map<int32_t, std::shared_ptr<Connection>> connections;
int32_t nextConnection = 1;

// Returns a shared owner, so the Connection stays alive for the caller even if DisconnectOPC takes
// it out of the table meanwhile. The caller then locks the connection's own mutex.
std::shared_ptr<Connection> findConnection(int32_t handle)
{
    std::lock_guard lock(registryMutex);
    const auto found = connections.find(handle);
    return found == connections.end() ? nullptr : found->second;
}

// The registered item of `group`, or nothing.
const Item* findItem(const Connection& connection, int32_t group, int32_t item)
{
    // An item number given with the wrong group counts as unknown. The pointer leads into the map,
    // so callers hold the connection's mutex while they use it.
    const auto registered = connection.items.find(item);
    return registered == connection.items.end() || registered->second.group != group ? nullptr
                                                                                     : &registered->second;
}

// A register's text: decimal, as an OPC server gives an integer item as text.
std::optional<quint16> valueOfText(const char* text, const TagRegister& where)
{
    bool valid = false;
    const uint value = QString::fromUtf8(text).trimmed().toUInt(&valid, 10);
    // A coil takes only 0 or 1, a register 0 to 65535. Text such as "-1", "1.5" or an empty one
    // fails the conversion.
    const uint highest = where.table == QModbusDataUnit::Coils ? 1 : 0xFFFF;
    if (!valid || value > highest)
        return std::nullopt;
    return static_cast<quint16>(value);
}

constexpr uint64_t FileTimeUnixEpoch = 116444736000000000ULL; // 1970-01-01 in file time
// A VB date counts days from 1899-12-30, so 1970-01-01 is day 25569.
constexpr int64_t DaysFrom1899To1970 = 25569;

WTFileTime fileTimeFromUnixMs(int64_t msecs)
{
    // File time counts steps of 100 ns, 10000 to a millisecond: 1000 ms adds 10,000,000. The
    // 64-bit sum is then split into its low and high halves.
    const uint64_t value = FileTimeUnixEpoch + static_cast<uint64_t>(msecs) * 10000ULL;
    return {static_cast<uint32_t>(value & 0xFFFFFFFFULL), static_cast<uint32_t>(value >> 32)};
}

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
int64_t daysFromCivil(int64_t year, unsigned month, unsigned day)
{
    // Years are counted from March, which puts the leap day at the end of the year; January and
    // February belong to the year before.
    year -= month <= 2;
    // An era is 400 years, or 146097 days. Subtracting 399 first rounds negative years down, where
    // plain division would round towards zero.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    // With March as month 0, (153 * m + 2) / 5 gives the days before month m: 31 for April, 61 for
    // May.
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // The last number shifts day 0 to 1970-01-01. That date has era 4, year 369 and day 306 of the
    // year, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

void clearVariant(WTVariant* value)
{
    if (!value)
        return;
    value->vt = WT_VT_EMPTY;
    value->text[0] = '\0';
}

} // namespace

extern "C" {

// Returns a handle from 1 up, or -1 when the map has no usable section for the server or the PLC
// cannot be reached.
int32_t ConnectOPC(const char* machineName, const char* serverName, int32_t enableBuffering)
{
    if (!serverName)
        return -1;
    const QString mapPath = TagMap::path();
    QString error;
    std::optional<TagServer> server = TagMap::load(mapPath, QString::fromLatin1(serverName), &error);
    if (!server) {
        qCWarning(lcModbus).noquote() << "tag map:" << error;
        return -1;
    }
    auto connection = std::make_shared<Connection>();
    connection->server = std::move(*server);
    connection->link = std::make_unique<ModbusLink>(connection->server);
    // Opened before the registry is locked, so waiting for this PLC does not block other
    // connections, and only an open link gets a handle.
    if (!connection->link->open())
        return -1;
    std::lock_guard lock(registryMutex);
    const int32_t handle = nextConnection++;
    connections.emplace(handle, std::move(connection));
    return handle;
}

// A group is just a number under which items are registered; 0 means that the connection is
// unknown.
int32_t AddOPCGroup(int32_t connection, const char* groupName, int32_t* updateRate, float* deadBand)
{
    const auto found = findConnection(connection);
    if (!found)
        return 0;
    std::lock_guard lock(found->mutex);
    const int32_t group = found->nextGroup++;
    found->groups.insert(group);
    return group;
}

int32_t NumberOfOPCItems(int32_t connection)
{
    const auto found = findConnection(connection);
    if (!found)
        return 0;
    std::lock_guard lock(found->mutex);
    return static_cast<int32_t>(found->server.items.size());
}

// Lists the map's items by index from 0, in the map's order, whether or not they were added to a
// group.
int32_t GetOPCItemName(int32_t connection, int32_t index, char* buffer, int32_t bufferSize)
{
    if (!buffer || bufferSize <= 0)
        return -1;
    // Emptied first, so that a failed call leaves an empty string.
    buffer[0] = '\0';
    const auto found = findConnection(connection);
    if (!found)
        return -1;
    std::lock_guard lock(found->mutex);
    if (index < 0 || index >= found->server.items.size())
        return -1;
    const QByteArray name = found->server.items.at(index).name.toLatin1();
    // One byte is kept for the terminator: a buffer of 8 takes 7 characters. A longer name is cut,
    // and the call still returns 0.
    const size_t length = std::min(static_cast<size_t>(name.size()), static_cast<size_t>(bufferSize - 1));
    std::memcpy(buffer, name.constData(), length);
    buffer[length] = '\0';
    return 0;
}

// Returns a new item number, or 0 on failure. The connection stays locked during the trial read,
// so its other calls wait meanwhile. Adding the same name again gives a second, independent
// number.
int32_t AddOPCItem(int32_t connection, int32_t group, const char* itemName)
{
    const auto found = findConnection(connection);
    if (!found || !itemName)
        return 0;
    std::lock_guard lock(found->mutex);
    if (!found->groups.count(group))
        return 0;
    const TagItem* mapped = found->server.find(QString::fromLatin1(itemName));
    if (!mapped) {
        qCWarning(lcModbus) << "item not in the tag map:" << itemName;
        return 0;
    }
    // As an OPC server checks an item when it is added: a register the PLC does not answer is refused.
    if (!found->link->read(mapped->where)) {
        qCDebug(lcModbus) << "the PLC did not answer the register of" << itemName;
        return 0;
    }
    const int32_t item = found->nextItem++;
    found->items.emplace(item, Item{group, mapped->where});
    return item;
}

int32_t ReadOPCItem(int32_t connection, int32_t group, int32_t item, WTVariant* value, WTFileTime* timeStamp,
                    int32_t* quality)
{
    // The results are set to empty and bad before any check, so each failure below leaves them
    // that way; the time stamp is written only on success.
    clearVariant(value);
    if (quality)
        *quality = WT_QUALITY_BAD;
    const auto found = findConnection(connection);
    if (!found || !value)
        return -1;
    std::lock_guard lock(found->mutex);
    const Item* registered = findItem(*found, group, item);
    if (!registered)
        return -1;
    const std::optional<quint16> read = found->link->read(registered->where);
    if (!read)
        return -1;
    const QByteArray text = QByteArray::number(*read);
    value->vt = WT_VT_BSTR;
    // At most five digits, "65535", and the terminator that QByteArray keeps after its data, hence
    // the + 1.
    std::memcpy(value->text, text.constData(), static_cast<size_t>(text.size()) + 1);
    // The time is this computer's clock after the reply, not a time from the PLC.
    if (timeStamp)
        *timeStamp = fileTimeFromUnixMs(QDateTime::currentMSecsSinceEpoch());
    if (quality)
        *quality = WT_QUALITY_GOOD;
    return 0;
}

// Gives local time as whole days plus a fraction of the day: 1970-01-01 12:00 local time becomes
// 25569.5. Times before 1970 in UTC return -1.
int32_t ConvertFileTimeToVBDate(const WTFileTime* fileTime, double* date)
{
    if (!fileTime || !date)
        return -1;
    const uint64_t value = (static_cast<uint64_t>(fileTime->dwHighDateTime) << 32) | fileTime->dwLowDateTime;
    if (value < FileTimeUnixEpoch)
        return -1;
    const int64_t msecs = static_cast<int64_t>((value - FileTimeUnixEpoch) / 10000ULL);
    const std::time_t seconds = static_cast<std::time_t>(msecs / 1000);
    std::tm local{};
    if (!::localtime_r(&seconds, &local))
        return -1;
    const int64_t days = daysFromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                                       static_cast<unsigned>(local.tm_mday)) +
                         DaysFrom1899To1970;
    // seconds dropped the milliseconds, so they are added back here. 06:00 is 21600000 ms, and
    // divided by the 86400000 ms of a day that is 0.25.
    const double dayMsecs =
        (local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec) * 1000.0 + msecs % 1000;
    *date = static_cast<double>(days) + dayMsecs / 86400000.0;
    return 0;
}

// Only synchronous writes of text are taken, and only to holding registers and coils. 0 means that
// the PLC confirmed the write.
int32_t WriteOPCItem(int32_t connection, int32_t group, int32_t item, const WTVariant* value, int32_t async)
{
    const auto found = findConnection(connection);
    if (!found || !value || value->vt != WT_VT_BSTR || async != 0)
        return -1;
    std::lock_guard lock(found->mutex);
    const Item* registered = findItem(*found, group, item);
    if (!registered || !registered->where.writable())
        return -1;
    char text[WT_VARIANT_TEXT_SIZE] = {};
    // Copies at most one byte less than the zero-filled array holds, so text ends with a
    // terminator even if the caller's text has none.
    std::memcpy(text, value->text, strnlen(value->text, WT_VARIANT_TEXT_SIZE - 1));
    const std::optional<quint16> number = valueOfText(text, registered->where);
    return number && found->link->write(registered->where, *number) ? 0 : -1;
}

int32_t RemoveOPCItem(int32_t connection, int32_t group, int32_t item)
{
    const auto found = findConnection(connection);
    if (!found)
        return -1;
    std::lock_guard lock(found->mutex);
    if (!findItem(*found, group, item))
        return -1;
    found->items.erase(item);
    return 0;
}

int32_t RemoveOPCGroup(int32_t connection, int32_t group)
{
    const auto found = findConnection(connection);
    if (!found)
        return -1;
    std::lock_guard lock(found->mutex);
    if (!found->groups.erase(group))
        return -1;
    // The group's items must go with it: findItem compares only the number stored in the item and
    // would still find them.
    std::erase_if(found->items, [group](const auto& entry) { return entry.second.group == group; });
    return 0;
}

int32_t DisconnectOPC(int32_t connection)
{
    // Declared before the lock below, so the mutex is released before the last owner can destroy
    // the Connection that contains it.
    std::shared_ptr<Connection> found;
    {
        // Taking the entry out under the registry lock means that later lookups no longer find the
        // handle, and a second disconnect returns -1.
        std::lock_guard lock(registryMutex);
        const auto entry = connections.find(connection);
        if (entry == connections.end())
            return -1;
        found = std::move(entry->second);
        connections.erase(entry);
    }
    // Waits for a call in progress on this connection to end before the link is destroyed.
    std::lock_guard lock(found->mutex);
    found->link.reset();
    return 0;
}

} // extern "C"
