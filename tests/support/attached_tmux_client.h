#pragma once

#include <atomic>
#include <string>
#include <sys/types.h>
#include <thread>

namespace tavrin::testing {

// A tmux client attached to a session of the private "tavrin" server through a
// pseudo-terminal the test makes, as a user's own terminal (or the embedded
// one) would be. Its output is drained so it never blocks; it is ended by its
// pid.
class AttachedClient {
public:
    explicit AttachedClient(const std::string& session);
    ~AttachedClient();
    AttachedClient(const AttachedClient&) = delete;
    AttachedClient& operator=(const AttachedClient&) = delete;

    const std::string& terminal() const { return terminal_; }

private:
    int master_ = -1;
    pid_t pid_ = -1;
    std::string terminal_;
    std::atomic<bool> stopping_{false};
    std::thread drainer_;
};

}  // namespace tavrin::testing
