/*
 * Runs a threaded HTTP responder with one accept loop per listening socket. Each loop spawns a
 * thread per connection. That thread reads the request head, logs it, looks up a scripted reply by
 * exact target and sends it before closing. One mutex guards the reply table, the request log, the
 * thread list and the stopping flag. A self-pipe wakes every poll and a condition variable cuts
 * reply delays short, so the destructor can stop all work and join every thread.
 */
#include "support/loopback_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

#include "support/loopback_sockets.h"

namespace tavrin::testing {
namespace {

const char* reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        // Any status not listed here is sent with the generic reason text "Status".
        default: return "Status";
    }
}

// Scanning starts after the first CRLF, so the request line is never taken for a header. Keys are
// lower-cased before comparing, so `name` must be lower case. For example, "GET /
// HTTP/1.1\r\nHost: a\r\n\r\n" with "host" gives "a". An absent header gives an empty string.
std::string headerValue(const std::string& head, const std::string& name) {
    std::size_t at = 0;
    while ((at = head.find("\r\n", at)) != std::string::npos) {
        at += 2;
        std::size_t colon = head.find(':', at);
        std::size_t end = head.find("\r\n", at);
        // A line with no colon before its CRLF, such as the blank line that ends the head, is
        // passed over.
        if (colon == std::string::npos || colon > end) continue;
        std::string key = head.substr(at, colon - at);
        for (auto& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (key != name) continue;
        // Leading spaces after the colon are dropped; trailing spaces stay in the value.
        std::size_t start = head.find_first_not_of(' ', colon + 1);
        return head.substr(start, end - start);
    }
    return {};
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(std::vector<std::string> addresses, int port) {
    listeners_ = listenOnEvery(addresses, port);
    // Fewer sockets than addresses means some address could not bind, and the server refuses to
    // start half-listening.
    if (listeners_.empty() || listeners_.size() < addresses.size()) {
        throw std::runtime_error("the test HTTP server cannot listen");
    }
    port_ = boundPort(listeners_.front());
    if (::pipe2(wakeUp_, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    for (std::size_t i = 0; i < listeners_.size(); ++i) {
        // Each loop thread carries its listener's address, so every logged request records which
        // address took it.
        threads_.emplace_back([this, fd = listeners_[i], address = addresses[i]] { acceptLoop(fd, address); });
    }
}

LoopbackHttpServer::~LoopbackHttpServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    // The byte is never read, so the wake-up pipe stays readable. Every poll, current or later,
    // then returns at once.
    [[maybe_unused]] auto written = ::write(wakeUp_[1], "x", 1);
    // Connection threads are added by the accept loops, so join until none is left.
    for (;;) {
        std::thread thread;
        {
            std::lock_guard lock(mutex_);
            // Each thread is popped under the lock but joined outside it. This lets a loop thread
            // that is still finishing take the lock without deadlock.
            if (threads_.empty()) break;
            thread = std::move(threads_.back());
            threads_.pop_back();
        }
        thread.join();
    }
    // Listeners close only after every thread is joined, so no accept loop polls a closed
    // descriptor.
    for (int fd : listeners_) ::close(fd);
    ::close(wakeUp_[0]);
    ::close(wakeUp_[1]);
}

void LoopbackHttpServer::setReply(const std::string& target, Reply reply) {
    std::lock_guard lock(mutex_);
    replies_[target] = std::move(reply);
}

void LoopbackHttpServer::clearReplies() {
    std::lock_guard lock(mutex_);
    replies_.clear();
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t LoopbackHttpServer::requestCount(const std::string& target) const {
    std::lock_guard lock(mutex_);
    std::size_t count = 0;
    for (const auto& request : requests_) count += request.target == target;
    return count;
}

void LoopbackHttpServer::clearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

int LoopbackHttpServer::unusedPort() {
    int fd = listenOn("127.0.0.1", 0);
    if (fd < 0) throw std::runtime_error("no free port");
    int port = boundPort(fd);
    ::close(fd);
    return port;
}

void LoopbackHttpServer::acceptLoop(int listener, std::string address) {
    for (;;) {
        pollfd fds[2] = {{listener, POLLIN, 0}, {wakeUp_[0], POLLIN, 0}};
        // A failed poll, such as one interrupted by a signal, is simply retried.
        if (::poll(fds, 2, -1) < 0) continue;
        // The wake-up descriptor is checked before accepting, so a stop wins over a pending
        // connection.
        if (fds[1].revents) return;
        int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        // stopping_ is checked and the new thread added under the same lock. So once the
        // destructor has set the flag, no thread can appear behind its join loop.
        std::lock_guard lock(mutex_);
        if (stopping_) {
            ::close(connection);
            return;
        }
        threads_.emplace_back([this, connection, address] { serve(connection, address); });
    }
}

void LoopbackHttpServer::serve(int connection, std::string address) {
    std::string head;
    char buffer[4096];
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The head is read until the blank line, for at most 10 s. Polls of 100 ms let the wake-up
    // pipe be noticed. Any request body is left unread.
    while (head.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd fds[2] = {{connection, POLLIN, 0}, {wakeUp_[0], POLLIN, 0}};
        if (::poll(fds, 2, 100) <= 0) continue;
        if (fds[1].revents) break;
        ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        head.append(buffer, static_cast<std::size_t>(n));
    }
    std::size_t firstSpace = head.find(' ');
    std::size_t secondSpace = firstSpace == std::string::npos ? std::string::npos : head.find(' ', firstSpace + 1);
    // A request line without two spaces is dropped unanswered and is not logged.
    if (secondSpace == std::string::npos) {
        ::close(connection);
        return;
    }
    Request request{address, head.substr(firstSpace + 1, secondSpace - firstSpace - 1), headerValue(head, "host")};
    // Targets with no scripted reply answer 404 with an empty body and no extra headers.
    Reply reply{404, "", {}, {}};
    {
        std::unique_lock lock(mutex_);
        requests_.push_back(request);
        if (auto it = replies_.find(request.target); it != replies_.end()) reply = it->second;
        // wait_for releases the lock while it waits. It returns true when a stop ends the delay,
        // and the connection is then closed without any reply.
        if (reply.delay.count() > 0 && stopped_.wait_for(lock, reply.delay, [this] { return stopping_; })) {
            ::close(connection);
            return;
        }
    }
    std::string response = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n";
    // Content-Length is taken from the scripted body, and every reply asks the client to close.
    response += "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n";
    for (const auto& [name, value] : reply.headers) response += name + ": " + value + "\r\n";
    response += "\r\n" + reply.body;
    std::size_t sent = 0;
    while (sent < response.size()) {
        // MSG_NOSIGNAL turns a vanished peer into an error return instead of SIGPIPE.
        ssize_t n = ::send(connection, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    ::shutdown(connection, SHUT_WR);
    // Let the client read everything before the socket goes.
    pollfd fd{connection, POLLIN, 0};
    ::poll(&fd, 1, 1000);
    ::close(connection);
}

}  // namespace tavrin::testing
