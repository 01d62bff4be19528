/*
 * StdioChild spawns a program with its standard input and output on pipes. It writes whole strings
 * to the program and reads back newline-ended lines through a buffer. The usual order is write and
 * readLine, then closeInput and wait when the exit is to be seen. The destructor closes both pipes
 * and kills any child not yet waited for. makeTemporaryFolder and serverEnvironment give the child
 * a fresh folder and a fixed environment.
 */
#pragma once

// A child process with pipes on standard input and output, for benchmarks
// that talk to a program line by line.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace tavrin::bench {

class StdioChild {
public:
    StdioChild(const std::string& program, const std::vector<std::string>& environment) {
        int in[2], out[2];
        // O_CLOEXEC keeps the parent's pipe ends out of the child; the dup2 actions give the child
        // descriptors 0 and 1 without that flag.
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe2");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        // The entries are copied so data() yields writable pointers; envp points into env, which
        // lives until the spawn returns.
        std::vector<std::string> env = environment;
        std::vector<char*> envp;
        for (auto& entry : env) envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string path = program;
        char* argv[] = {path.data(), nullptr};
        // posix_spawn, not posix_spawnp, so program must be a path; the child gets no arguments.
        int result = posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        // The child's ends are closed above, so closing input_ gives the child end of input and
        // the child's exit gives readLine end of output.
        input_ = in[1];
        output_ = out[0];
        if (result != 0) throw std::runtime_error("posix_spawn " + program);
    }

    ~StdioChild() {
        closeInput();
        if (output_ >= 0) ::close(output_);
        // wait sets pid_ to -1, so a child already waited for is not killed.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    void write(const std::string& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::write(input_, bytes.data() + done, bytes.size() - done);
            // Partial writes continue from where they stopped; an interrupted write is retried and
            // any other error throws.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw std::runtime_error("write");
            done += static_cast<std::size_t>(n);
        }
    }

    // The next line; blocks (bounded by a 10 s poll) until it is complete.
    std::string readLine() {
        while (true) {
            // One read may bring several lines: with "a\nb" buffered, this returns "a" and keeps
            // "b".
            auto end = buffer_.find('\n');
            if (end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            pollfd fd{output_, POLLIN, 0};
            // Waits at most 10000 ms; a timeout (0) and a failure (-1) both throw.
            if (::poll(&fd, 1, 10000) <= 0) throw std::runtime_error("no response");
            char chunk[65536];
            ssize_t n = ::read(output_, chunk, sizeof chunk);
            // A read of 0 means the child closed its output.
            if (n <= 0) throw std::runtime_error("output ended");
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

    void closeInput() {
        if (input_ >= 0) ::close(input_);
        // Reset to -1 so that the destructor's second call closes nothing.
        input_ = -1;
    }

    // Waits for the exit (after closeInput) and returns the status.
    int wait() {
        // The raw waitpid status, not the exit code; it is 0 only for a normal exit with code 0.
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
    int input_ = -1, output_ = -1;
    std::string buffer_;
};

// A private data root for the server, removed by the caller.
inline std::string makeTemporaryFolder() {
    std::string pattern = "/tmp/tavrin-bench-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so the returned string is the created folder.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    return pattern;
}

inline std::vector<std::string> serverEnvironment(const std::string& home) {
    const char* path = std::getenv("PATH");
    // The child gets only these variables. The data root is home/data, tmux sockets go in home
    // itself, and PATH falls back to "/usr/bin:/bin" when unset.
    return {"TAVRIN_HOME=" + home + "/data", "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config",
            "XDG_DATA_HOME=" + home + "/share", "TMUX_TMPDIR=" + home, "LANG=C.UTF-8",
            std::string("PATH=") + (path ? path : "/usr/bin:/bin")};
}

}  // namespace tavrin::bench
