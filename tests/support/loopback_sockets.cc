/*
 * Opens listening TCP sockets on loopback addresses. It finds a port that every given address can
 * share by retrying fresh ephemeral picks.
 */
#include "support/loopback_sockets.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tavrin::testing {

int listenOn(const std::string& address, int port) {
    bool v6 = address.find(':') != std::string::npos;
    int fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    int result;
    if (v6) {
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
        sockaddr_in6 socketAddress{};
        socketAddress.sin6_family = AF_INET6;
        socketAddress.sin6_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET6, address.c_str(), &socketAddress.sin6_addr);
        result = ::bind(fd, reinterpret_cast<sockaddr*>(&socketAddress), sizeof socketAddress);
    } else {
        sockaddr_in socketAddress{};
        socketAddress.sin_family = AF_INET;
        socketAddress.sin_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET, address.c_str(), &socketAddress.sin_addr);
        result = ::bind(fd, reinterpret_cast<sockaddr*>(&socketAddress), sizeof socketAddress);
    }
    // A failed bind, such as a port already in use, or a failed listen closes the socket and
    // yields -1.
    if (result != 0 || ::listen(fd, 64) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int boundPort(int fd) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    // The family stored by getsockname decides which structure's port field is read.
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}

std::vector<int> listenOnEvery(const std::vector<std::string>& addresses, int port) {
    std::vector<int> sockets;
    // The first socket picks a free port; another address may have it taken.
    for (int attempt = 0; attempt < 50 && sockets.size() < addresses.size(); ++attempt) {
        for (int fd : sockets) ::close(fd);
        sockets.clear();
        int shared = port;
        for (const auto& address : addresses) {
            int fd = listenOn(address, shared);
            if (fd < 0) break;
            if (shared == 0) shared = boundPort(fd);
            sockets.push_back(fd);
        }
        if (port != 0) break;
    }
    // A partial set is closed again, so callers get a socket for every address or none. An empty
    // address list yields an empty vector.
    if (sockets.size() < addresses.size()) {
        for (int fd : sockets) ::close(fd);
        sockets.clear();
    }
    return sockets;
}

}  // namespace tavrin::testing
