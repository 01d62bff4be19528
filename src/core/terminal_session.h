#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "core/application_paths.h"
#include "core/saved_command.h"
#include "core/tmux_server.h"

namespace tavrin {

// Everything the set-up of one command's tmux session needs to know.
struct TerminalSession {
    std::string name;              // the session name, "tavrin-<hex id>"
    std::string workingDirectory;  // as stored
    std::filesystem::path logsDirectory;
    std::filesystem::path runnersDirectory;
    std::filesystem::path logFile;
    std::filesystem::path runnerFile;
    std::string runnerScript;

    static TerminalSession forCommand(const SavedCommand& command, const ApplicationPaths& paths,
                                      const std::filesystem::path& loginShell, std::int64_t openFileLimit);
};

// How a controller wants its sessions set up.
struct TerminalSessionOptions {
    // Replace the shell of an idle session whose runner is outdated.
    bool migrateOutdatedSession = true;
    // Press Enter in a freshly started or respawned shell.
    bool pressEnterInFreshShell = false;
    // Empty the log when the session has to be created. A controller that only
    // shows a terminal turns this off: the log of an ended session may hold the
    // only copy of its last run's output, and only a run may discard it.
    bool emptyLogOfNewSession = true;
    // The controller's foreground test; a busy outdated session is kept.
    std::function<bool()> hasForegroundProcess;
    // Called right after a pane was respawned.
    std::function<void()> respawned;
};

// Makes sure the session exists, runs the current runner and is piped into its
// log (emptied first for a new session, unless the options keep it); true when
// a fresh shell was started. Throws executableMissing before any
// file is touched, file-system errors as they come, tmux failures as
// commandFailure. A new session that cannot be marked or piped is killed again.
bool ensureTerminalSession(const TmuxServer& server, const TerminalSession& session, const TerminalSessionOptions& options);

// Replaces an outdated idle shell with the current runner, keeping the log;
// true when it did. A busy session only gets its log pipe.
bool migrateTerminalSession(const TmuxServer& server, const TerminalSession& session, const TerminalSessionOptions& options);

// Whether the session's runner-version option reads "2"; any failure is false.
bool terminalSessionUsesCurrentRunner(const TmuxServer& server, const std::string& session);

void markTerminalSessionRunnerCurrent(const TmuxServer& server, const std::string& session);

// Pipes the pane into the log with "tee -a". A log deleted while the session
// ran is recreated empty and re-piped (without "-o", so tmux drops the old tee
// that still writes into the deleted file).
void ensureTerminalLogging(const TmuxServer& server, const std::string& session, const std::filesystem::path& logFile);

// Waits until the pane shows anything: up to 100 captures with `pause` (50 ms)
// between them, then commandFailed "The interactive terminal did not become
// ready within five seconds.". An exception from `pause` ends the wait with it.
void waitForTerminalToBecomeReady(const TmuxServer& server, const std::string& session, const std::function<void()>& pause);

// Empties the log in place (creating it when missing). Never replaces a regular
// file: a tee that the other program has already piped keeps appending to the
// very file readers see. Anything else at the path (a link, a FIFO) is replaced
// by a fresh empty file, never opened through. Throws FileError.
void emptyLogInPlace(const std::filesystem::path& logFile);

// Creates an empty log when no regular file exists there (replacing a link or
// any other kind of file); returns whether one existed. Throws FileError.
bool createLogIfMissing(const std::filesystem::path& logFile);

}  // namespace tavrin
