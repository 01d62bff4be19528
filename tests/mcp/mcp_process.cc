/*
 * Starts the built server as a child process with pipes on descriptors 0, 1 and 2 and talks to it
 * line by line. ChildProcess keeps the parent ends and buffers what the child writes into output_
 * and error_. pump is the only reader; readLine and waitForExit call it repeatedly until they have
 * a line, an exit or a passed deadline. ServerSession pairs a ChildProcess with a temporary home
 * and an isolated environment, and writes one JSON line per request and parses the reply.
 * ServerLayout copies the built executable into a private tree with a skill folder beside it.
 */
#include "mcp/mcp_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace tavrin::testing {
namespace {

using Clock = std::chrono::steady_clock;

void makePipe(int fds[2]) {
    // O_CLOEXEC keeps every pipe end out of the child except the copies dup2 places on 0, 1 and 2,
    // so the child sees end of input once the parent closes its write end.
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
}

// Leaves the descriptor at -1, so closing again from a later call or from the destructor does
// nothing.
void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

std::filesystem::path builtServerExecutable() { return TAVRIN_MCP_EXECUTABLE; }

ChildProcess::ChildProcess(const std::filesystem::path& executable, const Options& options) {
    int in[2], out[2], err[2];
    makePipe(in);
    makePipe(out);
    makePipe(err);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    // With closeStandardOutput the child's out[1] still closes on exec and nothing else holds it,
    // so the parent's out[0] reads end of file.
    if (options.closeStandardOutput) posix_spawn_file_actions_addclose(&actions, 1);
    else posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);

    // The child gets default signal dispositions whatever the test runner set.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    // Only SIGPIPE is listed, so only its disposition is reset in the child.
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    std::string program = executable.string();
    // argv points into `program` and the local copy `arguments`, which both stay alive until
    // posix_spawn returns; argv[0] is the executable path.
    std::vector<char*> argv{program.data()};
    std::vector<std::string> arguments = options.arguments;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = options.environment;
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    int result = posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv.data(),
                             options.environment.empty() ? environ : envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // The parent keeps the input's write end and the read ends of output and error; the child's
    // ends were closed just above, so end of file arrives when the child exits.
    input_ = in[1];
    output_fd_ = out[0];
    error_fd_ = err[0];
    if (result != 0) {
        pid_ = -1;
        // posix_spawn returns the error number itself instead of setting errno, hence
        // strerror(result).
        throw std::runtime_error("posix_spawn failed: " + std::string(std::strerror(result)));
    }
}

ChildProcess::~ChildProcess() {
    closeFd(input_);
    closeFd(output_fd_);
    closeFd(error_fd_);
    // A child already reaped by waitForExit is not signalled; any other is killed and then waited
    // for, so it is not left as a zombie.
    if (pid_ > 0 && !exited_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

void ChildProcess::write(const std::string& bytes) {
    std::string_view rest = bytes;
    while (!rest.empty()) {
        // A pipe write may be partial, so the loop repeats until every byte is sent; a write
        // larger than the pipe buffer blocks until the child reads.
        ssize_t written = ::write(input_, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) throw std::runtime_error("write to child failed");
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
}

void ChildProcess::closeInput() { closeFd(input_); }
void ChildProcess::closeOutput() { closeFd(output_fd_); }

// Reads whatever is ready on the two outputs, waiting until the deadline for
// something. False when both have ended (or the deadline passed with nothing).
bool ChildProcess::pump(Clock::time_point deadline) {
    pollfd fds[2];
    int count = 0;
    if (output_fd_ >= 0) fds[count++] = {output_fd_, POLLIN, 0};
    if (error_fd_ >= 0) fds[count++] = {error_fd_, POLLIN, 0};
    if (count == 0) return false;
    // Milliseconds left until the deadline, clamped at zero, so a past deadline polls once without
    // waiting.
    auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (remaining < 0) remaining = 0;
    int ready = ::poll(fds, count, static_cast<int>(remaining));
    // An interrupted poll counts as progress, so the caller loops and polls again with the time
    // left.
    if (ready < 0 && errno == EINTR) return true;
    if (ready <= 0) return false;
    for (int i = 0; i < count; ++i) {
        // POLLHUP and POLLERR are read too; the read then returns 0 or fails, which closes that
        // descriptor and marks that stream as ended.
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buffer[65536];
        // At most 64 KiB per ready descriptor per call; readLine loops to gather longer lines.
        ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
        bool isOutput = fds[i].fd == output_fd_;
        if (n <= 0) {
            closeFd(isOutput ? output_fd_ : error_fd_);
        } else {
            (isOutput ? output_ : error_).append(buffer, static_cast<std::size_t>(n));
        }
    }
    return true;
}

std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    while (true) {
        // Already buffered lines are returned before any read, so lines come out in order even
        // after the output pipe has closed.
        auto end = output_.find('\n');
        if (end != std::string::npos) {
            std::string line = output_.substr(0, end);
            output_.erase(0, end + 1);
            return line;
        }
        // Once output has ended, a trailing partial line without a line feed stays in output_ and
        // is visible only through pendingOutput.
        if (output_fd_ < 0 || Clock::now() >= deadline) return std::nullopt;
        // pump returns false both on a poll timeout and when both pipes are closed; before the
        // deadline the loop retries, and the check above ends it once output is closed.
        if (!pump(deadline) && Clock::now() >= deadline) return std::nullopt;
    }
}

std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    while (true) {
        int status = 0;
        // WNOHANG makes this a non-blocking check, so the loop can drain the pipes between checks.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            exited_ = true;
            // After the exit, pump with a deadline already passed polls without waiting,
            // collecting what is buffered until nothing is ready or both pipes have ended.
            while (pump(Clock::now())) {
            }
            return status;
        }
        if (Clock::now() >= deadline) return std::nullopt;
        // Keep the pipes drained so that the child never blocks on a full one.
        if (output_fd_ >= 0 || error_fd_ >= 0) pump(std::min(deadline, Clock::now() + std::chrono::milliseconds(20)));
        else std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Input is closed at once, so the program sees end of input; a timeout, a signal or a nonzero exit
// throws with the captured standard error.
std::string runProgram(const std::filesystem::path& executable, const std::vector<std::string>& arguments) {
    ChildProcess::Options options;
    options.arguments = arguments;
    ChildProcess child(executable, options);
    child.closeInput();
    auto status = child.waitForExit(std::chrono::seconds(30));
    if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
        throw std::runtime_error(executable.string() + " failed: " + child.standardError());
    }
    return child.pendingOutput();
}

std::vector<std::string> serverEnvironment(const TempDir& home) {
    // PATH is the only value taken from the runner, with a fixed fallback when unset; each other
    // entry points inside `home`.
    const char* path = std::getenv("PATH");
    return {
        "TAVRIN_HOME=" + (home / "data").string(),
        "HOME=" + home.path().string(),
        "XDG_CONFIG_HOME=" + (home / "config").string(),
        "XDG_DATA_HOME=" + (home / "share").string(),
        "TMUX_TMPDIR=" + home.path().string(),
        "ZDOTDIR=" + home.path().string(),
        "LANG=C.UTF-8",
        std::string("PATH=") + (path ? path : "/usr/bin:/bin"),
    };
}

ServerSession::ServerSession(const std::filesystem::path& executable, ChildProcess::Options options) {
    // An empty environment is replaced by the isolated one, while a caller's own list is used
    // unchanged.
    if (options.environment.empty()) options.environment = serverEnvironment(home_);
    // home_ is declared before process_, so the folder exists before the child starts, and members
    // are destroyed in reverse order, so the child is killed before the folder goes.
    process_ = std::make_unique<ChildProcess>(executable, options);
}

std::string ServerSession::exchange(const std::string& line) {
    process_->write(line + "\n");
    auto response = process_->readLine();
    if (!response) throw std::runtime_error("no response to " + line + "; stderr: " + process_->standardError());
    return *response;
}

Json ServerSession::request(const std::string& method, const Json& params, const Json& id) {
    Json message{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}};
    // A null params is left out of the message rather than sent as null.
    if (!params.is_null()) message["params"] = params;
    return Json::parse(exchange(message.dump()));
}

ServerLayout::ServerLayout() {
    std::filesystem::create_directories(root_ / "bin");
    executable_ = root_ / "bin" / "tavrin-mcp";
    std::filesystem::copy_file(builtServerExecutable(), executable_);
}

std::filesystem::path ServerLayout::skillFolder() const { return root_ / "share" / "tavrin" / "mcp" / "skills" / "tavrin"; }

void ServerLayout::writeSkillFile(const std::string& relativePath, const std::string& bytes) const {
    std::filesystem::path file = skillFolder() / relativePath;
    std::filesystem::create_directories(file.parent_path());
    writeTextFile(file, bytes);
}

}  // namespace tavrin::testing
