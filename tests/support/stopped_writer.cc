/*
 * Forks a child that runs a test's save and parks it for good at the hook, which reports through a
 * close-on-exec pipe. The parent polls that pipe for the one byte, then kills and reaps the child.
 * If the save returns or throws, the child exits without writing.
 */
#include "support/stopped_writer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace tavrin::testing {

StoppedWriter::StoppedWriter(const std::function<void(Hook)>& save) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        ::close(fds[0]);
        int reached = fds[1];
        try {
            save([reached] {
                (void)!::write(reached, "x", 1);
                for (;;) ::pause();
            });
        } catch (...) {
        }
        std::_Exit(1);  // the save ended without reaching the hook
    }
    ::close(fds[1]);
    signal_ = fds[0];
}

StoppedWriter::~StoppedWriter() {
    kill();
    if (signal_ >= 0) ::close(signal_);
}

bool StoppedWriter::waitUntilStopped(std::chrono::milliseconds limit) {
    pollfd ready{signal_, POLLIN, 0};
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (remaining.count() < 0) return false;
        int count = ::poll(&ready, 1, static_cast<int>(remaining.count()));
        // A signal that interrupts poll only retries with the time still left.
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        char byte;
        return ::read(signal_, &byte, 1) == 1;
    }
}

std::vector<std::string> temporaryCopiesOf(const std::filesystem::path& file) {
    const std::string prefix = "." + file.filename().string() + ".";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        std::string name = entry.path().filename().string();
        if (name.starts_with(prefix)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void StoppedWriter::kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    // Resetting the pid makes a second call, such as the destructor's after an explicit kill, do
    // nothing.
    pid_ = -1;
}

}  // namespace tavrin::testing
