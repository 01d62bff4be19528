/*
 * Starts a helper program as a child of the test process with a pipe on a chosen descriptor, waits
 * up to a timeout for the first line it writes there, and returns its pid with that line. The
 * child is tied to the parent by a parent-death signal, so it does not outlive a crashed test.
 * endChild stops a child with SIGTERM, then SIGKILL after five seconds, reaping it through the
 * polling waitForExit.
 */
#include "support/announcing_child.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Passed to execve so the child keeps the test's environment.
extern char** environ;

namespace tavrin::testing {
namespace {

// Polls with WNOHANG every 5 ms until the child is reaped or the timeout passes. ECHILD also
// counts as gone.
bool waitForExit(pid_t pid, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        pid_t done = ::waitpid(pid, nullptr, WNOHANG);
        if (done == pid || (done < 0 && errno == ECHILD)) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace

AnnouncingChild startAnnouncingChild(const std::string& program, const std::vector<std::string>& arguments,
                                     int announceDescriptor, std::chrono::milliseconds timeout) {
    int pipeEnds[2];
    // Both ends are close-on-exec, so only the copy that dup2 puts on announceDescriptor survives
    // into the program.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    // argv is built before fork, so the child has nothing to allocate.
    std::vector<const char*> argv{program.c_str()};
    for (const auto& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);

    AnnouncingChild child;
    pid_t parent = ::getpid();
    child.pid = ::fork();
    if (child.pid == 0) {
        // Only async-signal-safe calls here. The child goes with the test
        // process, even when that one crashes.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, the child has been reparented and exits
        // here instead.
        if (::getppid() != parent) ::_exit(127);
        ::dup2(pipeEnds[1], announceDescriptor);  // dup2 clears close-on-exec
        ::execve(program.c_str(), const_cast<char**>(argv.data()), environ);
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    // The parent's write end is already closed, so a read returns 0 once the child exits or execve
    // fails, rather than waiting out the timeout.
    if (child.pid < 0) {
        ::close(pipeEnds[0]);
        throw std::runtime_error("cannot start " + program);
    }

    auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string output;
    while (output.find('\n') == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd readable{pipeEnds[0], POLLIN, 0};
        // A timeout or an interrupted poll loops back to recheck the deadline.
        if (::poll(&readable, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[512];
        ssize_t count = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (count <= 0) break;
        output.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(pipeEnds[0]);
    auto newline = output.find('\n');
    // An empty first line counts as no announcement. The child is stopped before the throw, and
    // any output after the first newline is dropped.
    if (newline == std::string::npos || newline == 0) {
        endChild(child.pid);
        throw std::runtime_error(program + " announced nothing: " + output);
    }
    child.line = output.substr(0, newline);
    return child;
}

void endChild(pid_t pid) {
    // A pid of 0 or below, as from a failed fork, is ignored, which keeps kill from signalling a
    // process group.
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    if (!waitForExit(pid, std::chrono::seconds(5))) {
        ::kill(pid, SIGKILL);
        waitForExit(pid, std::chrono::seconds(5));
    }
}

}  // namespace tavrin::testing
