#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tavrin::testing {

// A child process of the test that listens on one TCP port on each of the given
// loopback addresses ("127.0.0.1", "::1"). The sockets are made before the fork,
// so the child only waits; it dies with the test process and is ended by its
// pid when the value goes away. Its executable is the test binary.
class ListeningChild {
public:
    struct Options {
        std::vector<std::string> addresses{"127.0.0.1"};
        bool ignoreTerminate = false;  // SIGTERM ignored
    };

    explicit ListeningChild(Options options);
    ListeningChild() : ListeningChild(Options{}) {}
    ~ListeningChild();
    ListeningChild(const ListeningChild&) = delete;
    ListeningChild& operator=(const ListeningChild&) = delete;

    pid_t pid() const { return pid_; }
    std::int64_t port() const { return port_; }

    // The same process, still listening, becomes /bin/sh (another executable).
    void execIntoShell();
    // SIGKILL and reap; the pid is free for reuse afterwards.
    void endAndReap();
    // Whether it has exited (reaps it when so).
    bool hasExited();
    // Exit status information as waitpid reported it, once exited.
    int waitStatus() const { return status_; }

private:
    pid_t pid_ = -1;
    std::int64_t port_ = 0;
    int commandPipe_ = -1;  // write end: a byte makes the child exec
    bool reaped_ = false;
    int status_ = 0;
};

}  // namespace tavrin::testing
