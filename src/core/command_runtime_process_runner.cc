/*
 * Starts one program with posix_spawn and collects its standard output and error through two
 * pipes, polling both until each reaches end of file or an optional deadline passes. The child's
 * environment is this process's, passed through sanitizedEnvironment, with the caller's extra
 * entries laid over it. With a time limit the child leads its own process group and a pidfd lets
 * the waits sleep until it exits. On expiry the group gets SIGTERM, then SIGKILL, and a time-limit
 * error carrying the partial output is thrown. Otherwise the child is reaped and its status and
 * decoded output are returned.
 */
#include "core/command_runtime_process_runner.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "core/command_runtime_process_time_limit_error.h"
#include "core/process_launch_error.h"
#include "core/text.h"

// The process environment, read by currentEnvironment at each call, so changes made since startup
// reach the child.
extern char** environ;

namespace tavrin {
namespace {

using Clock = std::chrono::steady_clock;

// Counts successful spawns only; a failed posix_spawn throws before the increment. It is relaxed
// because it orders nothing else.
std::atomic<std::uint64_t> launchedChildren{0};

// Closes what it holds when the scope ends, on every path.
struct FileDescriptor {
    // A value of -1 means nothing is held, so reset can be called twice, as the parent does for
    // the write ends.
    int fd = -1;
    ~FileDescriptor() { reset(); }
    void reset() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

// Both objects are destroyed on every path, including the throws that follow a failed spawn.
struct SpawnSettings {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnSettings() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSettings() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
};

// Reads what is ready on `fd` into `sink` (at most 1 MiB a call, so a child that
// writes without pause cannot keep a deadline from being checked); false once
// the pipe reached end of file.
bool drain(int fd, std::string& sink) {
    char buffer[65536];
    // At most 16 full reads of 64 KiB, that is 1 MiB, before control goes back to the deadline
    // check.
    for (int reads = 0; reads < 16;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            sink.append(buffer, static_cast<std::size_t>(n));
            // A short read means the pipe is empty for now, so the stream stays open.
            if (static_cast<std::size_t>(n) < sizeof buffer) return true;
            ++reads;
            continue;
        }
        // A read of zero bytes is end of file, as every holder of the write end has closed it.
        if (n == 0) return false;
        if (errno == EINTR) continue;
        // A broken pipe ends the stream like end of file.
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
    return true;
}

// Milliseconds left until `deadline` for poll(2); -1 without one.
int pollTimeout(const std::optional<Clock::time_point>& deadline) {
    if (!deadline) return -1;
    // Rounding up keeps a deadline 0.4 ms away from becoming a zero timeout that would spin. For
    // example, 2.5 s left gives 2500.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
    // Capped at 60 s. A longer wait simply returns to the loop and is computed again.
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 60'000));
}

bool deadlinePassed(const std::optional<Clock::time_point>& deadline) { return deadline && Clock::now() >= *deadline; }

// Waits until the child has exited without reaping it, so that its process
// group id stays reserved for the signals that may follow. False when the
// deadline came first.
bool awaitExit(pid_t child, int pidfd, const std::optional<Clock::time_point>& deadline) {
    for (;;) {
        siginfo_t info{};
        // WNOWAIT leaves the child a zombie, so its pid, and with it its process group id, cannot
        // be reused before the kill calls that follow. With WNOHANG, a child still running leaves
        // si_pid at zero.
        if (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child) {
            return true;
        }
        if (errno == ECHILD) return true;
        if (deadlinePassed(deadline)) return false;
        // Without a pidfd, which exists only with a time limit and only when pidfd_open succeeded,
        // the loop falls back to 10 ms sleeps.
        if (pidfd >= 0) {
            pollfd fd{pidfd, POLLIN, 0};
            ::poll(&fd, 1, pollTimeout(deadline));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
}

// The exit code, or the signal's number when a signal ended the child.
int reap(pid_t child) {
    int waitStatus = 0;
    // Blocks until the child exits, and retries when a signal interrupts the wait.
    while (::waitpid(child, &waitStatus, 0) < 0) {
        if (errno != EINTR) return 0;
    }
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) return WTERMSIG(waitStatus);
    return 0;
}

}  // namespace

CommandRuntimeProcessRunner::Environment CommandRuntimeProcessRunner::currentEnvironment() {
    Environment environment;
    // Entries without '=' are skipped. Because emplace keeps an existing key, the first definition
    // of a name wins.
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string_view text(*entry);
        auto equals = text.find('=');
        if (equals == std::string_view::npos) continue;
        environment.emplace(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
    }
    return environment;
}

CommandRuntimeProcessRunner::Environment CommandRuntimeProcessRunner::sanitizedEnvironment(Environment environment) {
    auto term = environment.find("TERM");
    // TERM is absent, empty or "dumb" here.
    if (term == environment.end() || term->second.empty() || term->second == "dumb") {
        environment["TERM"] = "xterm-256color";
    }
    const std::string* locale = nullptr;
    // Only the first present name of the three is examined. With LC_ALL="" and LANG="en_US.UTF-8",
    // LC_ALL is found first and is empty, so LANG and LC_CTYPE are overwritten while LC_ALL stays
    // empty.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        if (auto it = environment.find(name); it != environment.end()) {
            locale = &it->second;
            break;
        }
    }
    if (!locale || locale->empty()) {
        environment["LANG"] = "C.UTF-8";
        environment["LC_CTYPE"] = "C.UTF-8";
    }
    return environment;
}

std::uint64_t CommandRuntimeProcessRunner::launchedChildCount() {
    return launchedChildren.load(std::memory_order_relaxed);
}

CommandRuntimeProcessResult CommandRuntimeProcessRunner::run(const std::filesystem::path& executable,
                                                             const std::vector<std::string>& arguments) {
    return runWithOptions(executable, arguments, Options{});
}

CommandRuntimeProcessResult CommandRuntimeProcessRunner::runWithOptions(const std::filesystem::path& executable,
                                                                        const std::vector<std::string>& arguments,
                                                                        const Options& options) {
    auto environment = sanitizedEnvironment(currentEnvironment());
    // The extra entries are applied after sanitizing, so they override both the inherited values
    // and the defaults.
    for (const auto& [name, value] : options.extraEnvironment) environment[name] = value;
    std::vector<std::string> environmentEntries;
    // The map orders the entries by name. The pointers below point into these strings, so the
    // strings must outlive the spawn.
    for (const auto& [name, value] : environment) environmentEntries.push_back(name + "=" + value);
    std::vector<char*> environmentPointers;
    for (auto& entry : environmentEntries) environmentPointers.push_back(entry.data());
    environmentPointers.push_back(nullptr);

    // argv[0] is the full path as given. The words are copied because execve needs non-const char
    // pointers.
    std::string program = executable.string();
    std::vector<std::string> words = arguments;
    std::vector<char*> argumentPointers{program.data()};
    for (auto& word : words) argumentPointers.push_back(word.data());
    argumentPointers.push_back(nullptr);

    // Close-on-exec everywhere, so that children started at the same time by
    // other threads never hold our write ends open.
    int outputPipe[2], errorPipe[2];
    // Each end is wrapped at once, so a later throw closes the descriptors already made.
    if (::pipe2(outputPipe, O_CLOEXEC) != 0) throw ProcessLaunchError(executable, errno);
    FileDescriptor outputRead{outputPipe[0]}, outputWrite{outputPipe[1]};
    if (::pipe2(errorPipe, O_CLOEXEC) != 0) throw ProcessLaunchError(executable, errno);
    FileDescriptor errorRead{errorPipe[0]}, errorWrite{errorPipe[1]};

    SpawnSettings settings;
    if (options.standardInputFromNull) {
        posix_spawn_file_actions_addopen(&settings.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    // A descriptor made by dup2 loses close-on-exec, so only the duplicates on descriptors 1 and 2
    // reach the child.
    posix_spawn_file_actions_adddup2(&settings.actions, outputWrite.fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&settings.actions, errorWrite.fd, STDERR_FILENO);
    // The child (and the tmux server or shell it may become) starts with every
    // signal at its default and none blocked, whatever this process changed.
    sigset_t allSignals, noSignals;
    sigfillset(&allSignals);
    sigemptyset(&noSignals);
    posix_spawnattr_setsigdefault(&settings.attributes, &allSignals);
    posix_spawnattr_setsigmask(&settings.attributes, &noSignals);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (options.timeLimit) {
        // Process group 0 makes the child the leader of a new group whose id is its pid, which is
        // what kill(-child, …) targets below.
        posix_spawnattr_setpgroup(&settings.attributes, 0);
        flags |= POSIX_SPAWN_SETPGROUP;
    }
    posix_spawnattr_setflags(&settings.attributes, flags);

    pid_t child = -1;
    int spawnError = ::posix_spawn(&child, program.c_str(), &settings.actions, &settings.attributes,
                                   argumentPointers.data(), environmentPointers.data());
    if (spawnError != 0) throw ProcessLaunchError(executable, spawnError);
    launchedChildren.fetch_add(1, std::memory_order_relaxed);

    std::optional<Clock::time_point> deadline;
    FileDescriptor pidfd;
    if (options.timeLimit) {
        deadline = Clock::now() + *options.timeLimit;
        // Returns -1 where pidfd_open is unavailable, which awaitExit handles.
        pidfd.fd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    }

    // The parent's copies of the write ends must be closed, or the reads would never reach end of
    // file while the parent itself holds them open.
    outputWrite.reset();
    errorWrite.reset();
    ::fcntl(outputRead.fd, F_SETFL, ::fcntl(outputRead.fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(errorRead.fd, F_SETFL, ::fcntl(errorRead.fd, F_GETFL) | O_NONBLOCK);

    // Both pipes are drained while the child runs, so a child that writes more
    // than a pipe holds never stalls.
    std::string outputBytes, errorBytes;
    bool outputOpen = true, errorOpen = true;
    // Without a deadline the loop ends only when both pipes reach end of file, or when poll fails
    // with anything other than EINTR.
    while ((outputOpen || errorOpen) && !deadlinePassed(deadline)) {
        pollfd fds[2];
        nfds_t count = 0;
        if (outputOpen) fds[count++] = {outputRead.fd, POLLIN, 0};
        if (errorOpen) fds[count++] = {errorRead.fd, POLLIN, 0};
        // With nothing ready and no deadline, poll blocks. EINTR leaves `ready` negative, and the
        // loop polls again.
        int ready = ::poll(fds, count, pollTimeout(deadline));
        if (ready < 0 && errno != EINTR) break;
        for (nfds_t i = 0; ready > 0 && i < count; ++i) {
            if (!fds[i].revents) continue;
            // Entries are matched by descriptor because `fds` holds only the streams still open,
            // so its positions shift once one stream closes.
            if (fds[i].fd == outputRead.fd) outputOpen = drain(outputRead.fd, outputBytes);
            else errorOpen = drain(errorRead.fd, errorBytes);
        }
    }

    // Either the deadline ended the reading loop with a pipe still open, or both pipes closed but
    // the child did not exit before the deadline.
    if (deadline && ((outputOpen || errorOpen) || !awaitExit(child, pidfd.fd, deadline))) {
        // The read ends are closed before signalling, so a grandchild outside the group that still
        // writes gets a broken pipe rather than blocking on a full one.
        outputRead.reset();
        errorRead.reset();
        ::kill(-child, SIGTERM);
        // Gives the group up to terminationGrace to exit on SIGTERM. SIGKILL then follows in every
        // case, to reach any members that are still alive.
        awaitExit(child, pidfd.fd, Clock::now() + options.terminationGrace);
        ::kill(-child, SIGKILL);
        // Only now is the zombie reaped, after both kills, so the group id could not have been
        // reused while they were sent.
        int status = reap(child);
        throw CommandRuntimeProcessTimeLimitError(executable, *options.timeLimit,
                                                  {status, decodeUtf8Lenient(outputBytes), decodeUtf8Lenient(errorBytes)});
    }
    int status = reap(child);
    return {status, decodeUtf8Lenient(outputBytes), decodeUtf8Lenient(errorBytes)};
}

}  // namespace tavrin
