/*
 * Exchanges text lines with the PLC simulator over a non-blocking TCP socket. Sending and
 * receiving try the socket first and poll only when it would block, against a deadline fixed when
 * the step starts, so a slow trickle of bytes does not extend the wait. A failed transfer closes
 * the socket, and requests then fail until the next open; a reply other than "OK" leaves it open.
 * Bytes that arrive after a line break stay buffered for the next line.
 */
#include "platform/opc/PlcLink.h"

#include "platform/opc/PlcWire.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Not negative, because poll takes a negative timeout as no limit; with 0 it still checks the
// socket once.
int remainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for `events` on the socket until the deadline; false on timeout or error.
bool waitFor(int fd, short events, Clock::time_point deadline)
{
    // A signal ends poll with EINTR; the next round waits only for what is left of the time.
    while (true) {
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, remainingMs(deadline));
        if (ready > 0)
            return (entry.revents & events) != 0 || (entry.revents & POLLHUP) != 0;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

// Returns a connected socket that the caller must close, or -1.
int connectWithin(const addrinfo& address, Clock::time_point deadline)
{
    const int fd =
        ::socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, address.ai_protocol);
    if (fd < 0)
        return -1;
    if (::connect(fd, address.ai_addr, address.ai_addrlen) != 0) {
        // A non-blocking connect normally reports EINPROGRESS. Once the socket is writable,
        // SO_ERROR holds the outcome, 0 for success. After a timeout error is still EINPROGRESS,
        // so the socket is closed below.
        int error = errno;
        if (error == EINPROGRESS && waitFor(fd, POLLOUT, deadline)) {
            socklen_t length = sizeof error;
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                error = errno;
        }
        if (error != 0) {
            ::close(fd);
            return -1;
        }
    }
    return fd;
}

} // namespace

PlcLink::~PlcLink()
{
    close();
}

bool PlcLink::open(const std::string& host, uint16_t port, int timeout)
{
    close();
    timeoutMs = timeout;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* addresses = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &addresses) != 0)
        return false;
    // One deadline covers all addresses of the host together; the name lookup above is not counted
    // in it.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (const addrinfo* address = addresses; address && fd < 0; address = address->ai_next)
        fd = connectWithin(*address, deadline);
    ::freeaddrinfo(addresses);
    return fd >= 0;
}

void PlcLink::close()
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
    received.clear();
}

std::optional<std::vector<std::string>> PlcLink::request(const std::vector<std::string>& fields)
{
    if (fd < 0 || !sendAll(PlcWire::encodeLine(fields)))
        return std::nullopt;
    const std::optional<std::string> line = receiveLine();
    if (!line)
        return std::nullopt;
    // decodeLine returns at least one field, so front() exists even for an empty line.
    std::vector<std::string> reply = PlcWire::decodeLine(*line);
    if (reply.front() != "OK")
        return std::nullopt;
    reply.erase(reply.begin());
    return reply;
}

bool PlcLink::sendAll(const std::string& data)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    size_t sent = 0;
    while (sent < data.size()) {
        // Without MSG_NOSIGNAL, sending on a broken connection would raise SIGPIPE, which by
        // default ends the process.
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(fd, POLLOUT, deadline)) {
            continue;
        } else {
            // Part of the line may already be sent, and a further request would run into it.
            close();
            return false;
        }
    }
    return true;
}

std::optional<std::string> PlcLink::receiveLine()
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        const size_t end = received.find('\n');
        if (end != std::string::npos) {
            std::string line = received.substr(0, end);
            received.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return line;
        }
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            received.append(buffer, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(fd, POLLIN, deadline)) {
            continue;
        } else {
            // Closed by the PLC, failed, or no reply in time: the link can no longer be trusted.
            close();
            return std::nullopt;
        }
    }
}
