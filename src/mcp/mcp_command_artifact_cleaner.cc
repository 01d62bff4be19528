/*
 * Cleans up after a deleted command: it deletes the log, runner, favicon and detected-ports files,
 * ignoring every error, then finds a tmux executable and runs kill-session for the command's
 * session. tmuxCandidates builds the search order, locateTmux takes the first executable
 * candidate, and runQuietly spawns tmux with its output sent to the null device and waits for it.
 */
#include "mcp/mcp_command_artifact_cleaner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include "core/executable_directory.h"
#include "core/executable_file.h"
#include "core/tmux_server.h"

extern char** environ;

namespace tavrin {
namespace {

// The error_code overload never throws, so a file that is missing or cannot be removed is simply
// left.
void removeQuietly(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

// tmux with the server's own environment and standard input; its output goes
// to the null device, so nothing reaches the protocol stream.
void runQuietly(const std::filesystem::path& tmux, const std::vector<std::string>& arguments) {
    posix_spawn_file_actions_t actions;
    // If the file actions cannot be set up, tmux is not run at all.
    if (posix_spawn_file_actions_init(&actions) != 0) return;
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    std::string program = tmux.string();
    // posix_spawn takes non-const char pointers, so the program and its arguments are copied into
    // strings whose buffers stay alive through the spawn.
    std::vector<std::string> words = arguments;
    std::vector<char*> argv{program.data()};
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    int result = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) return;
    int status = 0;
    // Waits for this one child and retries only when a signal interrupts the wait; any other
    // failure ends the wait.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

void MCPCommandArtifactCleaner::removeArtifacts(const SavedCommand& command) const {
    removeQuietly(paths.logFile(command));
    removeQuietly(paths.runnerFile(command));
    removeQuietly(paths.faviconFile(command.id));
    removeQuietly(paths.detectedPortsFile(command));

    // When no candidate is executable, the session is left running, although the files are already
    // gone.
    auto tmux = locateTmux();
    if (!tmux) return;
    runQuietly(*tmux, TmuxServer::arguments({"kill-session", "-t", command.sessionName()}));
}

std::optional<std::filesystem::path> MCPCommandArtifactCleaner::locateTmux() const {
    const char* path = std::getenv("PATH");
    for (const auto& candidate : tmuxCandidates(runtimeTmux, executableDirectory(), path ? path : "")) {
        if (isExecutableFile(candidate)) return candidate;
    }
    return std::nullopt;
}

std::vector<std::filesystem::path> MCPCommandArtifactCleaner::tmuxCandidates(
    const std::optional<std::filesystem::path>& runtimeTmux,
    const std::optional<std::filesystem::path>& executableDirectory, std::string_view pathVariable) {
    std::vector<std::filesystem::path> candidates;
    if (runtimeTmux && !runtimeTmux->empty()) candidates.push_back(*runtimeTmux);
    if (executableDirectory && !executableDirectory->empty()) candidates.push_back(*executableDirectory / "tmux");
    // Splits on ':', and a last entry without a colon takes the rest. For PATH
    // "/usr/bin::bin:/opt/x" this adds /usr/bin/tmux and /opt/x/tmux and skips the empty and the
    // relative entry.
    while (!pathVariable.empty()) {
        std::size_t colon = pathVariable.find(':');
        std::string_view entry = pathVariable.substr(0, colon);
        pathVariable.remove_prefix(colon == std::string_view::npos ? pathVariable.size() : colon + 1);
        if (!entry.empty() && entry.front() == '/') candidates.push_back(std::filesystem::path(entry) / "tmux");
    }
    return candidates;
}

}  // namespace tavrin
