#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/json_writer.h"
#include "support/temp_dir.h"

namespace tavrin::testing {

// The built server, found through the build system.
std::filesystem::path builtServerExecutable();

// A child process with pipes on its standard input, output and error. Every
// wait is bounded; a process still running at destruction is killed by pid.
class ChildProcess {
public:
    struct Options {
        std::vector<std::string> arguments;  // argv[1...]
        std::vector<std::string> environment;  // "NAME=value", the whole environment
        bool closeStandardOutput = false;  // start the child with descriptor 1 closed
    };

    ChildProcess(const std::filesystem::path& executable, const Options& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }

    void write(const std::string& bytes);
    void closeInput();
    // Closes the reading end of the child's standard output.
    void closeOutput();

    // The next output line without its line feed, or none when the output ends
    // or the deadline passes first. The default is generous: a run waits for
    // a shell's prompt, which takes seconds on a loaded machine.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout = std::chrono::seconds(90));

    // Waits for the exit and returns the status as waitpid gives it, or none
    // when the deadline passes. Keeps draining both outputs meanwhile.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // Output not yet returned by readLine, and all of standard error, as read so far.
    const std::string& pendingOutput() const { return output_; }
    const std::string& standardError() const { return error_; }

private:
    bool pump(std::chrono::steady_clock::time_point deadline);

    pid_t pid_ = -1;
    int input_ = -1, output_fd_ = -1, error_fd_ = -1;
    std::string output_, error_;
    bool exited_ = false;
};

// Runs a program to its end and returns its standard output.
std::string runProgram(const std::filesystem::path& executable, const std::vector<std::string>& arguments);

// An isolated environment for the server: TAVRIN_HOME, HOME and the XDG
// folders inside `home`, a UTF-8 locale, the caller's PATH.
std::vector<std::string> serverEnvironment(const TempDir& home);

// A server process over pipes with JSON helpers.
class ServerSession {
public:
    explicit ServerSession(const std::filesystem::path& executable = builtServerExecutable(),
                           ChildProcess::Options options = {});

    ChildProcess& process() { return *process_; }

    // Sends one line (a line feed is appended) and returns the response line.
    std::string exchange(const std::string& line);
    Json request(const std::string& method, const Json& params = nullptr, const Json& id = 1);

private:
    TempDir home_;
    std::unique_ptr<ChildProcess> process_;
};

// A private install of the server: <root>/bin/tavrin-mcp (a copy of the built
// one) and the skill folder <root>/share/tavrin/mcp/skills/tavrin, which the
// test fills (or leaves absent).
class ServerLayout {
public:
    ServerLayout();
    const std::filesystem::path& executable() const { return executable_; }
    std::filesystem::path skillFolder() const;
    // Writes a file of the skill folder, creating its parents.
    void writeSkillFile(const std::string& relativePath, const std::string& bytes) const;

private:
    TempDir root_;
    std::filesystem::path executable_;
};

}  // namespace tavrin::testing
