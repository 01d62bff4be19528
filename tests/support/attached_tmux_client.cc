/*
 * Runs a tmux client attached to a named session of the "tavrin" socket inside a fresh
 * pseudo-terminal, and keeps it running for the object's lifetime. The constructor opens the
 * master side and sets its size. It then forks a child that makes the slave side its controlling
 * terminal and execs tmux. Last, it starts a thread that reads and discards whatever tmux writes.
 * The destructor ends the child first, then stops and joins the reader, and closes the master
 * last, so the reader never polls a closed descriptor.
 */
#include "support/attached_tmux_client.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/isolated_tmux.h"

extern char** environ;

namespace tavrin::testing {

AttachedClient::AttachedClient(const std::string& session) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // The slave named by ptsname_r can only be opened once grantpt and unlockpt have both
    // succeeded; any failure throws.
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) throw std::runtime_error("no pseudo-terminal");
    char name[128];
    if (::ptsname_r(master_, name, sizeof name) != 0) throw std::runtime_error("no pseudo-terminal name");
    terminal_ = name;
    // The fields are rows then columns, so tmux starts with a 24-row, 80-column terminal.
    winsize size{24, 80, 0, 0};
    ::ioctl(master_, TIOCSWINSZ, &size);

    std::vector<std::string> words{"/usr/bin/tmux", "-L", "tavrin", "-f", "/dev/null", "attach-session", "-t", session};
    // TERM is forced to xterm-256color; every inherited entry except those starting with "TERM="
    // is copied after it.
    std::vector<std::string> environment{"TERM=xterm-256color"};
    for (char** entry = environ; *entry; ++entry) {
        if (std::string_view(*entry).rfind("TERM=", 0) != 0) environment.emplace_back(*entry);
    }
    // These pointers point into the strings of words and environment, which stay alive in the
    // child's copy of this frame until execve.
    std::vector<char*> argv, envp;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid_ = ::fork();
    if (pid_ == 0) {
        // A session of its own, with the pseudo-terminal as its controlling terminal.
        ::setsid();
        int slave = ::open(terminal_.c_str(), O_RDWR);
        // Exit status 126 means the slave could not be opened and 127 means execve failed, so the
        // two failures can be told apart.
        if (slave < 0) ::_exit(126);
        ::ioctl(slave, TIOCSCTTY, 0);
        ::dup2(slave, 0);
        ::dup2(slave, 1);
        ::dup2(slave, 2);
        if (slave > 2) ::close(slave);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    // Reading keeps the master's buffer from filling, which would block tmux's writes. poll waits
    // at most 50 ms, so stopping_ is checked at least that often; a read returning 0 or an error
    // ends the loop early.
    drainer_ = std::thread([this] {
        char buffer[4096];
        while (!stopping_) {
            pollfd ready{master_, POLLIN, 0};
            if (::poll(&ready, 1, 50) > 0 && ::read(master_, buffer, sizeof buffer) <= 0) break;
        }
    });
}

AttachedClient::~AttachedClient() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        // If the child is not reaped within eventually's wait, SIGKILL and a blocking waitpid make
        // sure it is.
        if (!eventually([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; })) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
    }
    stopping_ = true;
    drainer_.join();
    ::close(master_);
}

}  // namespace tavrin::testing
