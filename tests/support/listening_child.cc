/*
 * Starts a child that inherits listening loopback sockets made by the parent and parks it on a
 * pipe read. Later the child can exec /bin/sh with those sockets still open. Two pipes coordinate
 * this. The ready pipe tells the parent that the child has set its signal handling. One byte on
 * the command pipe triggers the exec. endAndReap and hasExited share reaped_ and status_, so the
 * pid is waited on at most once.
 */
#include "support/listening_child.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/loopback_sockets.h"

namespace tavrin::testing {

ListeningChild::ListeningChild(Options options) {
    // Port 0 lets the first address pick an ephemeral port that every other address then shares.
    const std::vector<int> sockets = listenOnEvery(options.addresses, 0);
    if (sockets.empty()) throw std::runtime_error("no free port for every address");
    port_ = boundPort(sockets.front());

    int pipeEnds[2], readyEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0 || ::pipe2(readyEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        // Only async-signal-safe calls from here on.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The prctl above kills the child when the parent dies. If the parent died before the
        // prctl took effect, the child's parent pid differs and the child leaves at once.
        if (::getppid() != parent) ::_exit(127);
        if (options.ignoreTerminate) ::signal(SIGTERM, SIG_IGN);
        ::close(pipeEnds[1]);
        ::close(readyEnds[0]);
        // The ready byte is written only after the SIGTERM disposition is set. This is why the
        // parent can signal as soon as the byte arrives.
        if (::write(readyEnds[1], "r", 1) != 1) ::_exit(127);
        ::close(readyEnds[1]);
        char byte = 0;
        ssize_t got;
        do {
            got = ::read(pipeEnds[0], &byte, 1);
        } while (got < 0 && errno == EINTR);
        // A result of 0 means every write end of the command pipe is closed. Either that or a read
        // error ends the child without exec.
        if (got != 1) ::_exit(0);  // the test went away
        // Keep the listening sockets across exec; the shell waits on the pipe.
        for (int fd : sockets) ::fcntl(fd, F_SETFD, 0);
        ::dup2(pipeEnds[0], STDIN_FILENO);
        // The shell's read waits on the pipe, now its stdin, for a line that never comes. This
        // keeps the process alive and listening until it is killed.
        const char* argv[] = {"sh", "-c", "read line", nullptr};
        ::execv("/bin/sh", const_cast<char* const*>(argv));
        ::_exit(127);
    }
    ::close(pipeEnds[0]);
    ::close(readyEnds[1]);
    // The parent drops its copies of the sockets, so only the child holds the ports.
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
    // No ready byte means the child exited before writing it, for example when its parent check
    // failed.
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
    // The child's executable link is read before the byte is sent and then polled every 5 ms. A
    // different target means the exec into /bin/sh has happened. If the first read failed, it is
    // compared against an empty name.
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
    // pid_ <= 0 covers a failed fork. reaped_ keeps a second call from signalling a pid that may
    // already belong to another process.
    if (reaped_ || pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
}

bool ListeningChild::hasExited() {
    if (reaped_) return true;
    // With WNOHANG, waitpid returns 0 while the child still runs, so reaped_ stays false and
    // status_ is left unchanged.
    if (::waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
    return reaped_;
}

}  // namespace tavrin::testing
