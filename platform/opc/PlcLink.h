#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One TCP connection to the PLC simulator, used one request at a time by its owner (who holds
// the lock). A timeout or a broken connection closes it; later requests then fail at once.
class PlcLink
{
public:
    PlcLink() = default;
    ~PlcLink();

    PlcLink(const PlcLink&) = delete;
    PlcLink& operator=(const PlcLink&) = delete;

    bool open(const std::string& host, uint16_t port, int timeoutMs);
    void close();
    bool isOpen() const { return fd >= 0; }

    // Sends the request and returns the reply's fields after "OK"; nothing on "ERR" or failure.
    std::optional<std::vector<std::string>> request(const std::vector<std::string>& fields);

private:
    bool sendAll(const std::string& data);
    std::optional<std::string> receiveLine();

    int fd = -1;
    int timeoutMs = 0;
    std::string received;
};
