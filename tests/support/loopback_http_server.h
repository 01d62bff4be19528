#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tavrin::testing {

// A small HTTP/1.1 server of the tests' own on loopback addresses: every
// address listens on the same port; each path answers with a scripted status,
// headers, body and delay; every request is logged. One connection a request.
class LoopbackHttpServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        std::map<std::string, std::string> headers;
        std::chrono::milliseconds delay{0};  // before anything is sent
    };

    struct Request {
        std::string address;  // the listening address that took it
        std::string target;   // path and query as requested
        std::string host;     // the Host header
    };

    // Ports are ephemeral unless `port` is given. Paths without a reply get 404.
    explicit LoopbackHttpServer(std::vector<std::string> addresses = {"127.0.0.1", "::1"}, int port = 0);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return port_; }
    void setReply(const std::string& target, Reply reply);
    void clearReplies();

    std::vector<Request> requests() const;
    std::size_t requestCount(const std::string& target) const;
    void clearRequests();

    // A port on which nothing listens (bound, then released).
    static int unusedPort();

private:
    void acceptLoop(int listener, std::string address);
    void serve(int connection, std::string address);

    int port_ = 0;
    std::vector<int> listeners_;
    int wakeUp_[2] = {-1, -1};
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    std::map<std::string, Reply> replies_;
    std::vector<Request> requests_;
    std::vector<std::thread> threads_;
};

}  // namespace tavrin::testing
