#include "support/listening_child.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tavrin::testing {
namespace {

int listeningSocket(const std::string& address, std::int64_t port) {
    const bool v6 = address.find(':') != std::string::npos;
    int fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    int result;
    if (v6) {
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
        sockaddr_in6 socketAddress{};
        socketAddress.sin6_family = AF_INET6;
        socketAddress.sin6_port = htons(static_cast<std::uint16_t>(port));
        ::inet_pton(AF_INET6, address.c_str(), &socketAddress.sin6_addr);
        result = ::bind(fd, reinterpret_cast<sockaddr*>(&socketAddress), sizeof socketAddress);
    } else {
        sockaddr_in socketAddress{};
        socketAddress.sin_family = AF_INET;
        socketAddress.sin_port = htons(static_cast<std::uint16_t>(port));
        ::inet_pton(AF_INET, address.c_str(), &socketAddress.sin_addr);
        result = ::bind(fd, reinterpret_cast<sockaddr*>(&socketAddress), sizeof socketAddress);
    }
    if (result != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot listen on " + address);
    }
    return fd;
}

std::int64_t boundPort(int fd) {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&storage), &length);
    if (storage.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port);
    return ntohs(reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
}

}  // namespace

ListeningChild::ListeningChild(Options options) {
    // A port free on every address: the first socket picks it, the rest follow;
    // a few tries cover a port that is taken on another address.
    std::vector<int> sockets;
    for (int attempt = 0; attempt < 20 && sockets.empty(); ++attempt) {
        try {
            sockets.push_back(listeningSocket(options.addresses.at(0), 0));
            port_ = boundPort(sockets[0]);
            for (std::size_t i = 1; i < options.addresses.size(); ++i) {
                sockets.push_back(listeningSocket(options.addresses[i], port_));
            }
        } catch (const std::runtime_error&) {
            for (int fd : sockets) ::close(fd);
            sockets.clear();
        }
    }
    if (sockets.empty()) throw std::runtime_error("no free port for every address");

    int pipeEnds[2], readyEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0 || ::pipe2(readyEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        // Only async-signal-safe calls from here on.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
        if (options.ignoreTerminate) ::signal(SIGTERM, SIG_IGN);
        ::close(pipeEnds[1]);
        ::close(readyEnds[0]);
        if (::write(readyEnds[1], "r", 1) != 1) ::_exit(127);
        ::close(readyEnds[1]);
        char byte = 0;
        ssize_t got;
        do {
            got = ::read(pipeEnds[0], &byte, 1);
        } while (got < 0 && errno == EINTR);
        if (got != 1) ::_exit(0);  // the test went away
        // Keep the listening sockets across exec; the shell waits on the pipe.
        for (int fd : sockets) ::fcntl(fd, F_SETFD, 0);
        ::dup2(pipeEnds[0], STDIN_FILENO);
        const char* argv[] = {"sh", "-c", "read line", nullptr};
        ::execv("/bin/sh", const_cast<char* const*>(argv));
        ::_exit(127);
    }
    ::close(pipeEnds[0]);
    ::close(readyEnds[1]);
    for (int fd : sockets) ::close(fd);
    if (pid_ < 0) {
        ::close(pipeEnds[1]);
        ::close(readyEnds[0]);
        throw std::runtime_error("fork failed");
    }
    commandPipe_ = pipeEnds[1];
    // Signals sent from now on meet the child's own dispositions.
    char ready = 0;
    ssize_t got;
    do {
        got = ::read(readyEnds[0], &ready, 1);
    } while (got < 0 && errno == EINTR);
    ::close(readyEnds[0]);
    if (got != 1) {
        endAndReap();
        throw std::runtime_error("the child did not start");
    }
}

ListeningChild::~ListeningChild() {
    endAndReap();
    if (commandPipe_ >= 0) ::close(commandPipe_);
}

void ListeningChild::execIntoShell() {
    const std::string before = "/proc/" + std::to_string(pid_) + "/exe";
    char own[4096];
    const ssize_t ownLength = ::readlink(before.c_str(), own, sizeof own);
    if (::write(commandPipe_, "x", 1) != 1) throw std::runtime_error("the child is gone");
    // Back once the exec has happened.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        char now[4096];
        const ssize_t length = ::readlink(before.c_str(), now, sizeof now);
        if (length > 0 && std::string(now, length) != std::string(own, ownLength > 0 ? ownLength : 0)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    throw std::runtime_error("the child did not exec");
}

void ListeningChild::endAndReap() {
    if (reaped_ || pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
}

bool ListeningChild::hasExited() {
    if (reaped_) return true;
    if (::waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
    return reaped_;
}

}  // namespace tavrin::testing
