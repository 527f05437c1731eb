// The exported entry points: handle tables over one PlcLink per connection.
#include "platform/opc/WTClient.h"

#include "platform/opc/PlcLink.h"
#include "platform/opc/PlcWire.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace {

struct Item
{
    int32_t group = 0;
    std::string name; // UTF-8, as the PLC knows it
};

struct Connection
{
    std::mutex mutex; // one call at a time on the link and the tables
    PlcLink link;
    std::set<int32_t> groups;
    int32_t nextGroup = 1;
    std::map<int32_t, Item> items;
    int32_t nextItem = 1;
};

std::mutex registryMutex;
std::map<int32_t, std::shared_ptr<Connection>> connections;
int32_t nextConnection = 1;

std::shared_ptr<Connection> findConnection(int32_t handle)
{
    std::lock_guard lock(registryMutex);
    const auto found = connections.find(handle);
    return found == connections.end() ? nullptr : found->second;
}

struct Address
{
    std::string host;
    uint16_t port = WTCLIENT_DEFAULT_PORT;
};

// "host", "host:port" or "[v6-address]:port"; false when the port is not a number in range.
bool parseAddress(const std::string& text, Address& address)
{
    std::string host = text;
    std::string port;
    if (!text.empty() && text.front() == '[') {
        const size_t close = text.find(']');
        if (close == std::string::npos)
            return false;
        host = text.substr(1, close - 1);
        if (close + 1 < text.size()) {
            if (text[close + 1] != ':')
                return false;
            port = text.substr(close + 2);
        }
    } else if (const size_t colon = text.rfind(':'); colon != std::string::npos && text.find(':') == colon) {
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    if (!port.empty()) {
        char* end = nullptr;
        const long value = std::strtol(port.c_str(), &end, 10);
        if (*end != '\0' || value < 1 || value > 65535)
            return false;
        address.port = static_cast<uint16_t>(value);
    }
    address.host = host.empty() ? "127.0.0.1" : host;
    return true;
}

bool plcAddress(const char* machineName, Address& address)
{
    if (machineName && *machineName)
        return parseAddress(machineName, address);
    const char* setting = std::getenv("WTCLIENT_PLC_ADDRESS");
    return parseAddress(setting && *setting ? setting : "127.0.0.1", address);
}

constexpr uint64_t FileTimeUnixEpoch = 116444736000000000ULL; // 1970-01-01 in file time
constexpr int64_t DaysFrom1899To1970 = 25569;

WTFileTime fileTimeFromUnixMs(int64_t msecs)
{
    const uint64_t value = FileTimeUnixEpoch + static_cast<uint64_t>(msecs) * 10000ULL;
    return {static_cast<uint32_t>(value & 0xFFFFFFFFULL), static_cast<uint32_t>(value >> 32)};
}

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
int64_t daysFromCivil(int64_t year, unsigned month, unsigned day)
{
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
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

int32_t ConnectOPC(const char* machineName, const char* serverName, int32_t enableBuffering)
{
    Address address;
    if (!serverName || !plcAddress(machineName, address))
        return -1;
    auto connection = std::make_shared<Connection>();
    if (!connection->link.open(address.host, address.port, WTCLIENT_TIMEOUT_MS))
        return -1;
    if (!connection->link.request({"HELLO", PlcWire::latin1ToUtf8(serverName)}))
        return -1;
    std::lock_guard lock(registryMutex);
    const int32_t handle = nextConnection++;
    connections.emplace(handle, std::move(connection));
    return handle;
}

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
    const auto reply = found->link.request({"COUNT"});
    if (!reply || reply->empty())
        return 0;
    return static_cast<int32_t>(std::strtol(reply->front().c_str(), nullptr, 10));
}

int32_t GetOPCItemName(int32_t connection, int32_t index, char* buffer, int32_t bufferSize)
{
    if (!buffer || bufferSize <= 0)
        return -1;
    buffer[0] = '\0';
    const auto found = findConnection(connection);
    if (!found)
        return -1;
    std::lock_guard lock(found->mutex);
    const auto reply = found->link.request({"NAME", std::to_string(index)});
    if (!reply || reply->empty())
        return -1;
    const std::string name = PlcWire::utf8ToLatin1(reply->front());
    const size_t length = std::min(name.size(), static_cast<size_t>(bufferSize - 1));
    std::memcpy(buffer, name.data(), length);
    buffer[length] = '\0';
    return 0;
}

int32_t AddOPCItem(int32_t connection, int32_t group, const char* itemName)
{
    const auto found = findConnection(connection);
    if (!found || !itemName)
        return 0;
    std::lock_guard lock(found->mutex);
    if (!found->groups.count(group))
        return 0;
    const std::string name = PlcWire::latin1ToUtf8(itemName);
    if (!found->link.request({"ADD", name}))
        return 0;
    const int32_t item = found->nextItem++;
    found->items.emplace(item, Item{group, name});
    return item;
}

int32_t ReadOPCItem(int32_t connection, int32_t group, int32_t item, WTVariant* value, WTFileTime* timeStamp,
                    int32_t* quality)
{
    clearVariant(value);
    if (quality)
        *quality = WT_QUALITY_BAD;
    const auto found = findConnection(connection);
    if (!found || !value)
        return -1;
    std::lock_guard lock(found->mutex);
    const auto registered = found->items.find(item);
    if (registered == found->items.end() || registered->second.group != group)
        return -1;
    const auto reply = found->link.request({"READ", registered->second.name});
    if (!reply || reply->size() < 2 || reply->front().size() >= WT_VARIANT_TEXT_SIZE)
        return -1;
    value->vt = WT_VT_BSTR;
    std::memcpy(value->text, reply->front().c_str(), reply->front().size() + 1);
    if (timeStamp)
        *timeStamp = fileTimeFromUnixMs(std::strtoll((*reply)[1].c_str(), nullptr, 10));
    if (quality)
        *quality = WT_QUALITY_GOOD;
    return 0;
}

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
    const double dayMsecs =
        (local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec) * 1000.0 + msecs % 1000;
    *date = static_cast<double>(days) + dayMsecs / 86400000.0;
    return 0;
}

int32_t WriteOPCItem(int32_t connection, int32_t group, int32_t item, const WTVariant* value, int32_t async)
{
    const auto found = findConnection(connection);
    if (!found || !value || async != 0)
        return -1;
    std::lock_guard lock(found->mutex);
    const auto registered = found->items.find(item);
    if (registered == found->items.end() || registered->second.group != group)
        return -1;
    std::string text;
    if (value->vt == WT_VT_BSTR)
        text.assign(value->text, strnlen(value->text, WT_VARIANT_TEXT_SIZE));
    else if (value->vt != WT_VT_EMPTY)
        return -1;
    return found->link.request({"WRITE", registered->second.name, text}) ? 0 : -1;
}

int32_t RemoveOPCItem(int32_t connection, int32_t group, int32_t item)
{
    const auto found = findConnection(connection);
    if (!found)
        return -1;
    std::lock_guard lock(found->mutex);
    const auto registered = found->items.find(item);
    if (registered == found->items.end() || registered->second.group != group)
        return -1;
    const bool removed = found->link.request({"REMOVE", registered->second.name}).has_value();
    found->items.erase(registered);
    return removed ? 0 : -1;
}

int32_t RemoveOPCGroup(int32_t connection, int32_t group)
{
    const auto found = findConnection(connection);
    if (!found)
        return -1;
    std::lock_guard lock(found->mutex);
    if (!found->groups.erase(group))
        return -1;
    for (auto item = found->items.begin(); item != found->items.end();) {
        if (item->second.group == group) {
            found->link.request({"REMOVE", item->second.name});
            item = found->items.erase(item);
        } else {
            ++item;
        }
    }
    return 0;
}

int32_t DisconnectOPC(int32_t connection)
{
    std::shared_ptr<Connection> found;
    {
        std::lock_guard lock(registryMutex);
        const auto entry = connections.find(connection);
        if (entry == connections.end())
            return -1;
        found = std::move(entry->second);
        connections.erase(entry);
    }
    std::lock_guard lock(found->mutex);
    found->link.close();
    return 0;
}

} // extern "C"
