/*
 * Drives saved commands in tmux sessions, one session per command. Public methods take one mutex;
 * the Locked helpers expect it held and receive the lock, so pause can sleep with it released. A
 * run checks the command, ensures the session, waits for a fresh shell, prepares a completion
 * record and types the wrapped line. A stop signals the foreground process groups, marking the run
 * interrupted, and polls until they have exited; restart stops and then runs under one lock.
 */
#include "core/command_runtime.h"

#include "core/command_completion.h"
#include "core/login_shell.h"
#include "core/pane_foreground.h"
#include "core/pane_input.h"
#include "core/session_pane_listing.h"
#include "core/tmux_calls.h"
#include "core/tmux_location.h"

namespace tavrin {
namespace {

bool isDirectory(const std::string& path) {
    std::error_code error;
    // An empty path is refused before the filesystem call, and any filesystem error counts as not
    // a directory.
    return !path.empty() && std::filesystem::is_directory(path, error);
}

}  // namespace

CommandRuntime::CommandRuntime(std::optional<std::filesystem::path> executable, ApplicationPaths paths,
                               std::optional<std::filesystem::path> shellExecutable, std::int64_t openFileLimit)
    : CommandRuntime(TmuxServer(executable ? std::move(executable) : locateTmux()), std::move(paths),
                     std::move(shellExecutable), openFileLimit, RuntimeClock::monotonic()) {}

CommandRuntime::CommandRuntime(TmuxServer server, ApplicationPaths paths, std::optional<std::filesystem::path> shellExecutable,
                               std::int64_t openFileLimit, std::shared_ptr<RuntimeClock> clock)
    : server_(std::move(server)),
      paths_(std::move(paths)),
      shellExecutable_(shellExecutable ? std::move(*shellExecutable) : locateUserShell()),
      openFileLimit_(openFileLimit),
      clock_(clock ? std::move(clock) : RuntimeClock::monotonic()) {}

// sleepUnlocked receives the lock, so other callers can take the mutex during the poll interval.
void CommandRuntime::pause(Lock& lock) { clock_->sleepUnlocked(lock, kPollInterval); }

bool CommandRuntime::hasForegroundProcess(const SavedCommand& command) const {
    return tavrin::hasForegroundProcess(server_, command.sessionName(), ForegroundGroupProbe::signalZero);
}

bool CommandRuntime::hasSession(const SavedCommand& command) const {
    if (!server_.executable()) throw CommandRuntimeError::executableMissing();
    // A CommandRuntimeError propagates; any other exception from running tmux means no session.
    try {
        // has-session exits with status 0 only when the session exists.
        return server_.run(TmuxCalls::hasSession(command.sessionName())).status == 0;
    } catch (const CommandRuntimeError&) {
        throw;
    } catch (const std::exception&) {
        return false;  // tmux could not be started: no session
    }
}

CommandRuntimeState CommandRuntime::stateLocked(const SavedCommand& command) {
    // Without a session the state is default-constructed; with one, the second field is true and
    // the status comes from the foreground test.
    if (!hasSession(command)) return {};
    auto status = hasForegroundProcess(command) ? CommandRuntimeState::Status::running : CommandRuntimeState::Status::idle;
    return {status, true};
}

CommandRuntimeState CommandRuntime::stateWithoutForegroundProcess(const SavedCommand& command) {
    // Skips the foreground probe; callers use it right after finding no foreground process.
    if (!hasSession(command)) return {};
    return {CommandRuntimeState::Status::idle, true};
}

CommandRuntimeState CommandRuntime::state(const SavedCommand& command) {
    Lock lock(mutex_);
    return stateLocked(command);
}

std::vector<CommandRuntimeState> CommandRuntime::states(const std::vector<SavedCommand>& commands) {
    Lock lock(mutex_);
    // Checked before the empty-list return, so even an empty list throws when tmux is missing.
    if (!server_.executable()) throw CommandRuntimeError::executableMissing();
    std::vector<CommandRuntimeState> states;
    if (commands.empty()) return states;
    states.reserve(commands.size());
    // One listing of all panes serves every command; a failed listing, or a command it gives no
    // state for, falls back to asking tmux for that command.
    auto listing = SessionPaneListing::read(server_);
    for (const auto& command : commands) {
        std::optional<CommandRuntimeState> state;
        if (listing) state = listing->state(command.sessionName(), server_, ForegroundGroupProbe::signalZero);
        states.push_back(state ? *state : stateLocked(command));
    }
    return states;
}

void CommandRuntime::waitForForegroundProcessToStart(const SavedCommand& command, Lock& lock) {
    // At most 40 pauses of kPollInterval; returning with nothing running is not an error, since a
    // short command may already have ended.
    for (int attempt = 0; attempt < 40; ++attempt) {
        if (hasForegroundProcess(command)) return;
        try {
            pause(lock);
        } catch (...) {
            // The start wait ignores a failed or cancelled sleep.
        }
    }
}

CommandRuntimeState CommandRuntime::runLocked(const SavedCommand& command, Lock& lock, bool knownIdle) {
    // Every refusal comes before the session is touched, so a refused run changes nothing.
    CommandRuntimeError::requireTypeable(command.command);
    if (!isDirectory(command.workingDirectory)) {
        throw CommandRuntimeError::invalidWorkingDirectory(command.workingDirectory);
    }
    if (!knownIdle && hasForegroundProcess(command)) {
        throw CommandRuntimeError::commandFailed("That terminal is already running a foreground process.");
    }
    auto session = TerminalSession::forCommand(command, paths_, shellExecutable_, openFileLimit_);
    TerminalSessionOptions options;
    options.hasForegroundProcess = [&] { return hasForegroundProcess(command); };
    // fresh means the session was just created; only then is the new shell waited for before
    // anything is typed.
    bool fresh = ensureTerminalSession(server_, session, options);
    if (fresh) waitForTerminalToBecomeReady(server_, session.name, [&] { pause(lock); });
    // The record and marker are written before the line is sent, so a line is typed only after its
    // run's record exists; if preparing throws, nothing is typed.
    std::string line = CommandCompletion::prepare(command, paths_);
    sendLine(server_, session.name, line, /*clearingCurrentInput=*/true);
    waitForForegroundProcessToStart(command, lock);
    // Asked again: a short command may already have ended.
    return stateLocked(command);
}

CommandRuntimeState CommandRuntime::run(const SavedCommand& command) {
    Lock lock(mutex_);
    return runLocked(command, lock, /*knownIdle=*/false);
}

void CommandRuntime::endForegroundProcessLocked(const SavedCommand& command, Lock& lock) {
    // The interruption mark is handed to the signalling step, so shouldNotify suppresses this
    // run's notice whatever status the process ends with.
    signalForegroundProcessGroups(server_, command.sessionName(),
                                  [&] { CommandCompletion::markInterrupted(command, paths_); });
    // Polls the foreground test until it turns false, pausing with the lock released between
    // tests.
    waitForForegroundProcessToExit([&] { return hasForegroundProcess(command); }, [&] { pause(lock); });
}

CommandRuntimeState CommandRuntime::stopLocked(const SavedCommand& command, Lock& lock) {
    // Either test below has just found no foreground process.
    if (hasForegroundProcess(command)) endForegroundProcessLocked(command, lock);
    // Reports idle without probing again when the session still exists.
    return stateWithoutForegroundProcess(command);
}

CommandRuntimeState CommandRuntime::stop(const SavedCommand& command) {
    Lock lock(mutex_);
    return stopLocked(command, lock);
}

CommandRuntimeState CommandRuntime::restart(const SavedCommand& command) {
    Lock lock(mutex_);
    // Refused before the stop: a restart that cannot start must not end the run.
    CommandRuntimeError::requireTypeable(command.command);
    // Once the test (or the stop's wait) has found nothing running, the run
    // need not ask again.
    if (hasForegroundProcess(command)) endForegroundProcessLocked(command, lock);
    // knownIdle skips runLocked's running check, which a process that only just ended must not
    // fail.
    return runLocked(command, lock, /*knownIdle=*/true);
}

}  // namespace tavrin
