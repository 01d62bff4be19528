/*
 * Implements the application's tmux client. Each public operation takes the mutex, runs inside
 * translatingErrors and drives the tmux server through the shared core helpers. start checks the
 * command, the folder and idleness, ensures a session (waiting for a fresh shell with the lock
 * released), records the log size and types the wrapped line. stop signals the foreground groups
 * after the run is marked interrupted, and restart combines the two. The set of configured session
 * names is shared state; a session's name is dropped when its shell is respawned.
 */
#include "app/services/tmux_client.h"

#include <sys/stat.h>

#include "app/services/process_runner.h"
#include "app/services/tmux_client_calls.h"
#include "core/command_completion.h"
#include "core/login_shell.h"
#include "core/pane_foreground.h"
#include "core/pane_input.h"

namespace tavrin {
namespace {

// Adapts ProcessRunner's output to the result type the TmuxServer takes, moving the captured text
// rather than copying it.
CommandRuntimeProcessResult runThroughProcessRunner(const std::filesystem::path& executable,
                                                    const std::vector<std::string>& arguments) {
    auto output = ProcessRunner::run(executable, arguments);
    return {output.terminationStatus, std::move(output.standardOutput), std::move(output.standardError)};
}

// An empty path, or one whose test fails, counts as not a directory. The error_code overload keeps
// is_directory from throwing.
bool isDirectory(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

}  // namespace

// Each absent piece has a fallback: no executable means a search over tmuxSearch, no shell means
// the user's login shell, and a null clock means the monotonic clock.
TmuxClient::TmuxClient(std::optional<std::filesystem::path> executable, ApplicationPaths paths,
                       std::optional<std::filesystem::path> shellExecutable, std::int64_t openFileLimit,
                       const std::vector<std::filesystem::path>& tmuxSearch, std::shared_ptr<RuntimeClock> clock)
    : server_(executable ? std::move(executable) : locateTmux(tmuxSearch), &runThroughProcessRunner),
      paths_(std::move(paths)),
      shellExecutable_(shellExecutable ? std::move(*shellExecutable) : locateUserShell()),
      openFileLimit_(openFileLimit),
      clock_(clock ? std::move(clock) : RuntimeClock::monotonic()) {}

// Returns a copy taken under the lock, so the caller never reads the set while another call
// changes it.
std::set<std::string> TmuxClient::configuredTerminalSessionNames() const {
    std::lock_guard lock(mutex_);
    return configuredTerminalSessionNames_;
}

// The clock sleeps with the lock released, so other calls may run meanwhile. Anything read before
// the pause may be stale after it.
void TmuxClient::pause(Lock& lock, std::chrono::nanoseconds duration) { clock_->sleepUnlocked(lock, duration); }

TerminalSession TmuxClient::terminalSession(const SavedCommand& command) const {
    return TerminalSession::forCommand(command, paths_, shellExecutable_, openFileLimit_);
}

bool TmuxClient::hasForegroundProcess(const SavedCommand& command) const {
    // The pane's terminal is asked first (/proc), ps only as a fallback; no
    // probe of the group, unlike the core runtime.
    return tavrin::hasForegroundProcess(server_, command.sessionName(), ForegroundGroupProbe::none);
}

bool TmuxClient::ensureTerminalSessionForRun(const SavedCommand& command) {
    TerminalSessionOptions options;
    options.migrateOutdatedSession = true;
    options.pressEnterInFreshShell = true;
    options.emptyLogOfNewSession = true;
    options.hasForegroundProcess = [&] { return hasForegroundProcess(command); };
    // A respawned shell has lost its terminal set-up.
    options.respawned = [&] { configuredTerminalSessionNames_.erase(command.sessionName()); };
    // When the result is true, startLocked waits for the terminal to become ready before it sends
    // anything.
    return ensureTerminalSession(server_, terminalSession(command), options);
}

void TmuxClient::ensureTerminalSessionForTerminal(const SavedCommand& command) {
    TerminalSessionOptions options;
    options.migrateOutdatedSession = false;
    options.pressEnterInFreshShell = true;
    // Showing, copying or clearing a terminal must not discard the log of a
    // session that ended: it may hold the only copy of the last run's output.
    options.emptyLogOfNewSession = false;
    ensureTerminalSession(server_, terminalSession(command), options);
}

void TmuxClient::configureTerminalSession(const SavedCommand& command) {
    server_.runChecked(TmuxClientCalls::configureTerminal(command.sessionName()));
}

// A missing or unreadable log counts as size 0, so a run whose log does not exist yet reports
// offset 0.
std::uint64_t TmuxClient::currentLogSize(const SavedCommand& command) const {
    struct stat info;
    if (::stat(paths_.logFile(command).c_str(), &info) != 0) return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

// The order matters. The cheap checks on the command and the folder come before any tmux call, and
// the offset is read only after the session is ensured, because a new session's log may be emptied
// there.
std::uint64_t TmuxClient::startLocked(const SavedCommand& command, Lock& lock, bool knownIdle) {
    CommandRuntimeError::requireTypeable(command.command);
    if (!isDirectory(command.workingDirectory)) throw TmuxError::invalidWorkingDirectory(command.workingDirectory);
    // knownIdle skips a second foreground test when restart has just made one.
    if (!knownIdle && hasForegroundProcess(command)) throw TmuxError::commandFailed("That terminal is already running a foreground process.");
    if (ensureTerminalSessionForRun(command)) {
        waitForTerminalToBecomeReady(server_, command.sessionName(), [&] { pause(lock, kPollInterval); });
    }
    // Taken before the line is sent, so all output of this run lies at or after this offset.
    std::uint64_t offset = currentLogSize(command);
    std::string line = CommandCompletion::prepare(command, paths_);
    // Asks sendLine to clear any half-typed input first, so it is not prefixed to the command.
    sendLine(server_, command.sessionName(), line, /*clearingCurrentInput=*/true);
    return offset;
}

std::uint64_t TmuxClient::start(const SavedCommand& command) {
    return translatingErrors([&] {
        Lock lock(mutex_);
        return startLocked(command, lock, /*knownIdle=*/false);
    });
}

// With no foreground process nothing is signalled and nothing is marked interrupted, so stopping
// an idle command does nothing.
void TmuxClient::stopLocked(const SavedCommand& command) {
    if (hasForegroundProcess(command)) signalForegroundLocked(command);
}

// Hands the marking of the run as interrupted to signalForegroundProcessGroups as a callback.
void TmuxClient::signalForegroundLocked(const SavedCommand& command) {
    signalForegroundProcessGroups(server_, command.sessionName(),
                                  [&] { CommandCompletion::markInterrupted(command, paths_); });
}

void TmuxClient::stop(const SavedCommand& command) {
    translatingErrors([&] {
        Lock lock(mutex_);
        stopLocked(command);
    });
}

std::uint64_t TmuxClient::restart(const SavedCommand& command) {
    return translatingErrors([&] {
        Lock lock(mutex_);
        // Refused before the stop: a restart that cannot start must not end the run.
        CommandRuntimeError::requireTypeable(command.command);
        // Once the test (or the wait) has found nothing running, the start
        // need not ask again.
        if (hasForegroundProcess(command)) {
            signalForegroundLocked(command);
            // Polls the foreground test every kPollInterval (50 ms) and releases the lock during
            // each pause.
            waitForForegroundProcessToExit([&] { return hasForegroundProcess(command); },
                                           [&] { pause(lock, kPollInterval); });
        }
        // knownIdle is true here because either the first test or the wait found nothing running.
        return startLocked(command, lock, /*knownIdle=*/true);
    });
}

}  // namespace tavrin
