#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/models/tmux_terminal_configuration.h"
#include "app/services/tmux_error.h"
#include "core/application_paths.h"
#include "core/runtime_clock.h"
#include "core/saved_command.h"
#include "core/terminal_session.h"
#include "core/tmux_location.h"
#include "core/tmux_server.h"

namespace tavrin {

// The application's controller of the private tmux server. It speaks the same
// session protocol as the core runtime (the shared protocol code in core/), so a
// command started by either program can be watched, stopped or restarted by the
// other. Where it differs from the core runtime, on purpose:
//  - its foreground test makes no signal-0 probe of the foreground group;
//  - a new or respawned shell gets an "Enter";
//  - start returns the log's size before the line is sent and does not wait for
//    the process; stop signals and returns at once;
//  - the terminal operations never migrate a session and never empty a log;
//  - it remembers which sessions it gave the embedded terminal's set-up.
// Every child (tmux, ps) runs through ProcessRunner. Failures of tmux are
// TmuxError; file-system failures come as FileError, launch failures as
// ProcessLaunchError, and a cancelled sleep as whatever the clock threw.
//
// Calls are serialized by one mutex, released only while an operation sleeps
// (the readiness and exit waits, the pause before a removal), so a monitoring
// query may run in between.
class TmuxClient {
public:
    static constexpr std::chrono::milliseconds kPollInterval{50};
    static constexpr std::chrono::milliseconds kRemovalPause{250};

    // A tmux program that is passed is used as given, without a test; otherwise
    // the first executable of `tmuxSearch` is taken, and none means tmux is
    // unavailable. An absent shell is the user's login shell (locateUserShell).
    TmuxClient(std::optional<std::filesystem::path> executable, ApplicationPaths paths,
               std::optional<std::filesystem::path> shellExecutable, std::int64_t openFileLimit,
               const std::vector<std::filesystem::path>& tmuxSearch = tmuxCandidates(),
               std::shared_ptr<RuntimeClock> clock = RuntimeClock::monotonic());

    // Types the command's wrapped line into its session (set up, migrated and
    // made ready first) and returns the log's size just before the line was
    // sent: where the output of this run begins.
    std::uint64_t start(const SavedCommand& command);
    // Sends SIGTERM to the foreground job, after marking the run interrupted,
    // and returns at once. Nothing running (or no session, or no tmux) is no error.
    void stop(const SavedCommand& command);
    // Stops a busy command, waits up to 4 s for its job to end, then starts it.
    std::uint64_t restart(const SavedCommand& command);

    // Terminal operations. The ones that need a session create a missing one
    // (keeping its log) but never replace an existing one.
    void clearTerminal(const SavedCommand& command);
    // Positive lines scroll up (entering copy mode), negative down; 0 does nothing.
    void scrollTerminal(std::int64_t lines, const SavedCommand& command);
    std::string captureTerminal(const SavedCommand& command);     // the screen and 200 lines above, raw
    std::string captureAllTerminal(const SavedCommand& command);  // the whole history and screen, raw
    // Checks the folder, sets up the session and, once per session, its
    // terminal options; then the attach configuration.
    TmuxTerminalConfiguration terminalConfiguration(const SavedCommand& command);
    // The attach command line; no tmux call.
    TmuxTerminalConfiguration attachConfiguration(const SavedCommand& command) const;
    std::map<Uuid, TmuxTerminalConfiguration> attachConfigurations(const std::vector<SavedCommand>& commands) const;
    // Moves a terminal attached to `from`'s session over to `to`'s session: the
    // one on `clientTerminal` when given (so a user's own terminal on the same
    // session stays put), else the most recently active one.
    void switchTerminalClient(const TmuxTerminalConfiguration& from, const TmuxTerminalConfiguration& to,
                              const std::optional<std::string>& clientTerminal = std::nullopt);

    // Monitoring: one tmux listing and at most one ps run for all commands.
    std::set<Uuid> runningCommandIDs(const std::vector<SavedCommand>& commands);
    // One tmux listing; forgets the terminal set-up of sessions that are gone or
    // belong to none of `commands`.
    std::set<Uuid> existingSessionCommandIDs(const std::vector<SavedCommand>& commands);
    // A deleted command: stop it (and pause), kill its session, remove its log,
    // runner, favicon and ports files. The first failed removal is thrown.
    void removeArtifacts(const SavedCommand& command);

    std::filesystem::path logURL(const SavedCommand& command) const { return paths_.logFile(command); }

    const std::optional<std::filesystem::path>& executable() const { return server_.executable(); }
    const std::filesystem::path& shellExecutable() const { return shellExecutable_; }
    std::int64_t openFileLimit() const { return openFileLimit_; }
    const ApplicationPaths& paths() const { return paths_; }
    std::set<std::string> configuredTerminalSessionNames() const;

private:
    using Lock = std::unique_lock<std::mutex>;

    // Runs `body`, turning the core's CommandRuntimeError into TmuxError.
    template <typename Body>
    static auto translatingErrors(Body&& body) -> decltype(body()) {
        try {
            return body();
        } catch (const TmuxError&) {
            throw;
        } catch (const CommandRuntimeError& error) {
            throw TmuxError(error);
        }
    }

    TerminalSession terminalSession(const SavedCommand& command) const;
    bool hasForegroundProcess(const SavedCommand& command) const;
    // For start: migrates an outdated idle session and empties a new one's log.
    bool ensureTerminalSessionForRun(const SavedCommand& command);
    // For the terminal operations: neither.
    void ensureTerminalSessionForTerminal(const SavedCommand& command);
    void configureTerminalSession(const SavedCommand& command);
    std::uint64_t currentLogSize(const SavedCommand& command) const;
    // `knownIdle`: the caller has just found no foreground process.
    std::uint64_t startLocked(const SavedCommand& command, Lock& lock, bool knownIdle);
    void stopLocked(const SavedCommand& command);
    void signalForegroundLocked(const SavedCommand& command);
    std::string captureLocked(const SavedCommand& command, const std::string& startLine);
    std::map<std::int32_t, std::int32_t> foregroundProcessGroupsViaPS(const std::vector<std::int32_t>& processIDs) const;
    // Sleeps with the mutex released.
    void pause(Lock& lock, std::chrono::nanoseconds duration);

    TmuxServer server_;
    ApplicationPaths paths_;
    std::filesystem::path shellExecutable_;
    std::int64_t openFileLimit_;
    std::shared_ptr<RuntimeClock> clock_;
    std::set<std::string> configuredTerminalSessionNames_;
    mutable std::mutex mutex_;
};

}  // namespace tavrin
