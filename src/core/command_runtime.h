#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "core/application_paths.h"
#include "core/command_runtime_state.h"
#include "core/runtime_clock.h"
#include "core/saved_command.h"
#include "core/terminal_session.h"
#include "core/tmux_server.h"

namespace tavrin {

// Runs saved commands in their sessions on the private tmux server: run, stop,
// restart and state. Holds no state beyond its settings: everything lives in
// tmux and the data directory, shared with the application's own client.
//
// Calls are serialized by one mutex, released only during the 50 ms sleeps of
// the waits, so a state query may run while a long start waits.
class CommandRuntime {
public:
    static constexpr std::chrono::milliseconds kPollInterval{50};

    // An absent tmux program is searched for (locateTmux), an absent shell too
    // (locateUserShell). The server passes neither, and 65536.
    CommandRuntime(std::optional<std::filesystem::path> executable, ApplicationPaths paths,
                   std::optional<std::filesystem::path> shellExecutable, std::int64_t openFileLimit);

    // With an explicit server (its program used as given, absent meaning no
    // tmux) and clock.
    CommandRuntime(TmuxServer server, ApplicationPaths paths, std::optional<std::filesystem::path> shellExecutable,
                   std::int64_t openFileLimit, std::shared_ptr<RuntimeClock> clock);

    // Types the command's wrapped line into its session and reports the state
    // seen about 2 s later at most.
    CommandRuntimeState run(const SavedCommand& command);
    // Ends the foreground job with SIGTERM and waits up to 4 s for it to go.
    CommandRuntimeState stop(const SavedCommand& command);
    // Stops the command when something runs, then runs it.
    CommandRuntimeState restart(const SavedCommand& command);
    // Throws only executableMissing.
    CommandRuntimeState state(const SavedCommand& command);
    // The state of each command, in order: what `state` gives for it alone,
    // from one listing of every pane where that listing can answer. Throws
    // only executableMissing.
    std::vector<CommandRuntimeState> states(const std::vector<SavedCommand>& commands);

    const std::optional<std::filesystem::path>& executable() const { return server_.executable(); }
    const std::filesystem::path& shellExecutable() const { return shellExecutable_; }
    std::int64_t openFileLimit() const { return openFileLimit_; }
    const ApplicationPaths& paths() const { return paths_; }

private:
    using Lock = std::unique_lock<std::mutex>;

    // `knownIdle`: the caller has just found no foreground process.
    CommandRuntimeState runLocked(const SavedCommand& command, Lock& lock, bool knownIdle);
    CommandRuntimeState stopLocked(const SavedCommand& command, Lock& lock);
    // Signals the foreground job and waits for it to go.
    void endForegroundProcessLocked(const SavedCommand& command, Lock& lock);
    CommandRuntimeState stateLocked(const SavedCommand& command);
    // The state once the foreground test has just found nothing running.
    CommandRuntimeState stateWithoutForegroundProcess(const SavedCommand& command);
    bool hasSession(const SavedCommand& command) const;
    bool hasForegroundProcess(const SavedCommand& command) const;
    void waitForForegroundProcessToStart(const SavedCommand& command, Lock& lock);
    // Sleeps one poll interval with the mutex released.
    void pause(Lock& lock);

    TmuxServer server_;
    ApplicationPaths paths_;
    std::filesystem::path shellExecutable_;
    std::int64_t openFileLimit_;
    std::shared_ptr<RuntimeClock> clock_;
    std::mutex mutex_;
};

}  // namespace tavrin
