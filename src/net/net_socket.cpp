/*
 * Turns a table's address into TCP sockets, one path for the end that listens and one for the end
 * that connects. Both resolve the name into a list of addresses, then try entries in turn and
 * return the first socket that works, closing those that failed on the way. The returned
 * descriptor belongs to the caller, and nothing is remembered between calls.
 */
#include "net/net_socket.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// Owns the list getaddrinfo allocates, so that it is freed on every way out of a function. It
// cannot be copied, as two owners would free the same list twice.
struct AddressList {
    addrinfo* first = nullptr;
    ~AddressList() {
        if (first != nullptr) {
            freeaddrinfo(first);
        }
    }
    AddressList() = default;
    AddressList(const AddressList&) = delete;
    AddressList& operator=(const AddressList&) = delete;
    AddressList(AddressList&&) = delete;
    AddressList& operator=(AddressList&&) = delete;
};

bool resolve(const TableAddress& address, bool passive, AddressList& list, std::string& why) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // AI_PASSIVE turns an absent host into the wildcard address, fit for bind; AI_ADDRCONFIG
    // leaves out address families for which this machine has no address configured.
    hints.ai_flags = passive ? AI_PASSIVE : AI_ADDRCONFIG;
    const std::string port = std::to_string(address.port);
    const int code =
        getaddrinfo(address.host.empty() ? nullptr : address.host.c_str(), port.c_str(), &hints, &list.first);
    if (code != 0) {
        why = "cannot find " + (address.host.empty() ? std::string("the local address") : address.host) + ": " +
              gai_strerror(code);
        return false;
    }
    return true;
}

}  // namespace

void setNonBlocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
}

void keepAlive(int fd) {
    const int on = 1;
    // Probes start after 10 seconds of silence and go 5 seconds apart; four unanswered ones end
    // the connection, after about 10 + 4 * 5 = 30 seconds.
    const int idle = 10;
    const int interval = 5;
    const int count = 4;
    setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

int listenOn(const TableAddress& address, std::string& why) {
    AddressList list;
    if (!resolve(address, true, list, why)) {
        return -1;
    }
    // With no address named, the IPv6 one that also takes IPv4 comes first.
    addrinfo* chosen = list.first;
    for (addrinfo* at = list.first; address.host.empty() && at != nullptr; at = at->ai_next) {
        if (at->ai_family == AF_INET6) {
            chosen = at;
            break;
        }
    }
    for (addrinfo* at = chosen; at != nullptr; at = at->ai_next) {
        const int fd = socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, at->ai_protocol);
        if (fd < 0) {
            why = std::string("cannot make a socket: ") + std::strerror(errno);
            continue;
        }
        const int on = 1;
        const int off = 0;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        // Set before bind, while it can still take effect: IPv4 guests then arrive on the IPv6
        // socket too, whatever the system's default is.
        if (at->ai_family == AF_INET6 && address.host.empty()) {
            setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
        }
        if (bind(fd, at->ai_addr, at->ai_addrlen) == 0 && listen(fd, 64) == 0) {
            return fd;
        }
        // Composed before close, which may overwrite errno.
        why = "cannot listen on port " + std::to_string(address.port) + ": " + std::strerror(errno);
        close(fd);
    }
    return -1;
}

// For a socket bound to port 0 this gives the port the system picked; a result of 0 means the
// address could not be read.
int localPort(int fd) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return 0;
    }
    if (address.ss_family == AF_INET6) {
        return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    }
    return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}

int connectTo(const TableAddress& address, std::chrono::milliseconds within, std::string& why) {
    AddressList list;
    if (!resolve(address, false, list, why)) {
        return -1;
    }
    const std::string where = address.host + " port " + std::to_string(address.port);
    why = "cannot reach " + where;
    for (addrinfo* at = list.first; at != nullptr; at = at->ai_next) {
        const int fd = socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, at->ai_protocol);
        if (fd < 0) {
            continue;
        }
        // A non-blocking connect normally reports EINPROGRESS and goes on in the background; the
        // poll below waits for its outcome.
        if (connect(fd, at->ai_addr, at->ai_addrlen) != 0 && errno != EINPROGRESS) {
            why = "cannot reach " + where + ": " + std::strerror(errno);
            close(fd);
            continue;
        }
        pollfd waiting{fd, POLLOUT, 0};
        const int ready = poll(&waiting, 1, static_cast<int>(within.count()));
        int error = 0;
        socklen_t length = sizeof error;
        // The socket turns writable on failure as well as on success, so SO_ERROR decides: a
        // refused connection gives ready == 1 with error ECONNREFUSED.
        if (ready == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) {
            keepAlive(fd);
            return fd;
        }
        why = "cannot reach " + where + ": " + (ready == 1 ? std::strerror(error) : "no answer in time");
        close(fd);
    }
    return -1;
}
