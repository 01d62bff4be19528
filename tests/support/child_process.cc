/*
 * Starts helper programs as children of the test process and ends them by pid. startChild forks
 * and execs with the process's environment. waitForExit polls waitpid without blocking until the
 * child is reaped or a deadline passes. endChild combines SIGTERM and SIGKILL with those waits.
 */
#include "support/child_process.h"

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace tavrin::testing {

pid_t startChild(const std::vector<std::string>& arguments, const ChildOptions& options) {
    std::vector<char*> argv;
    // The c_str pointers stay valid up to execve because arguments outlives the fork.
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, options.deathSignal);
        // The death signal is armed before this check. If the parent died between fork and prctl,
        // getppid no longer matches and the child exits with 127 instead of running orphaned.
        if (::getppid() != parent) ::_exit(127);
        if (options.standardOutput >= 0) ::dup2(options.standardOutput, STDOUT_FILENO);
        // Clearing the descriptor flags drops FD_CLOEXEC, so only this descriptor is added to
        // those that survive execve.
        if (options.inheritedDescriptor >= 0) ::fcntl(options.inheritedDescriptor, F_SETFD, 0);
        ::execve(argv[0], argv.data(), environ);
        ::_exit(127);
    }
    if (pid < 0) throw std::runtime_error("cannot start " + arguments.at(0));
    return pid;
}

bool waitForExit(pid_t pid, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const pid_t done = ::waitpid(pid, nullptr, WNOHANG);
        // ECHILD means there is no such child left to wait for, so the child is treated as exited.
        if (done == pid || (done < 0 && errno == ECHILD)) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        // Polls every 5 ms, so a 5 s timeout is about 1000 checks.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void endChild(pid_t pid) {
    // A pid left at -1 (never started) does nothing, and 0 never reaches kill, where it would
    // signal the whole process group.
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    if (!waitForExit(pid, std::chrono::seconds(5))) {
        ::kill(pid, SIGKILL);
        waitForExit(pid, std::chrono::seconds(5));
    }
}

}  // namespace tavrin::testing
