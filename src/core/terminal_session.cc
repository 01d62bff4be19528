/*
 * Sets up one saved command's tmux session: its runner script, its log file and the pipe from the
 * pane into that log. ensureTerminalSession first asks whether the session exists. An existing one
 * is kept and re-piped, or, when its runner is outdated, handed to migrateTerminalSession, which
 * respawns it only if idle. A new one gets its log prepared and its runner written before it is
 * created, marked and piped. The log helpers never write through a link or other non-regular
 * entry; they replace it with a fresh private file.
 */
#include "core/terminal_session.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/file_error.h"
#include "core/file_system.h"
#include "core/pane_input.h"
#include "core/runner_script.h"
#include "core/text.h"
#include "core/tmux_calls.h"

namespace tavrin {

TerminalSession TerminalSession::forCommand(const SavedCommand& command, const ApplicationPaths& paths,
                                            const std::filesystem::path& loginShell, std::int64_t openFileLimit) {
    // The values follow the order of TerminalSession's fields, so reordering the struct means
    // reordering them here.
    return {command.sessionName(),
            command.workingDirectory,
            paths.logsDirectory(),
            paths.runnersDirectory(),
            paths.logFile(command),
            paths.runnerFile(command),
            RunnerScript::text(command.workingDirectory, loginShell, openFileLimit)};
}

namespace {

// Something other than a regular file sits at the log path (a link, a FIFO, a
// folder): it goes, and a fresh private file takes its place, so the log is
// never written through into something else and never blocks its writer.
void replaceWithFreshLog(const std::filesystem::path& logFile) {
    // unlink removes a link, FIFO or file, and ENOENT means the entry is already gone. Only a
    // folder needs rmdir, which fails unless the folder is empty, and that failure is thrown.
    if (::unlink(logFile.c_str()) != 0 && errno != ENOENT) {
        if (errno != EISDIR || ::rmdir(logFile.c_str()) != 0) {
            throw FileError::fromErrno(FileError::Code::writeUnknown, logFile, "saved", errno);
        }
    }
    // O_EXCL with O_NOFOLLOW fails if anything reappeared at the path in between, instead of
    // opening through it.
    int fd = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) throw FileError::fromErrno(FileError::Code::writeUnknown, logFile, "saved", errno);
    ::close(fd);
}

bool isRegularFile(int fd) {
    struct stat info;
    // fstat checks the object actually opened, not whatever the path names later.
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

bool isRegularFileEntry(const std::filesystem::path& file) {
    struct stat info;
    // lstat does not follow links, so a link even to a regular file counts as not regular and gets
    // replaced.
    return ::lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

void emptyLogInPlace(const std::filesystem::path& logFile) {
    // O_NONBLOCK stops the open from hanging on a FIFO that has no reader, and O_NOFOLLOW makes a
    // link fail instead of being opened.
    int fd = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd >= 0) {
        bool regular = isRegularFile(fd);
        // errno from ftruncate is saved before close can change it. Only a regular file is
        // truncated; anything else opened here is closed untouched and replaced below.
        int error = regular && ::ftruncate(fd, 0) != 0 ? errno : 0;
        ::close(fd);
        if (error != 0) throw FileError::fromErrno(FileError::Code::writeUnknown, logFile, "saved", error);
        if (regular) return;
    } else if (errno != ELOOP && errno != ENXIO && errno != EISDIR && errno != EWOULDBLOCK) {
        throw FileError::fromErrno(FileError::Code::writeUnknown, logFile, "saved", errno);
    }
    replaceWithFreshLog(logFile);
}

bool createLogIfMissing(const std::filesystem::path& logFile) {
    // Never replaces an existing regular file: the other program may have just
    // created it and piped its tee into it.
    int fd = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        // False here means the log was only just created, so none existed before.
        return false;
    }
    if (errno != EEXIST) throw FileError::fromErrno(FileError::Code::writeUnknown, logFile, "saved", errno);
    // Only a regular file counts as existing. A link or FIFO is replaced and reported as missing,
    // so ensureTerminalLogging re-pipes.
    if (isRegularFileEntry(logFile)) return true;
    replaceWithFreshLog(logFile);
    return false;
}

bool terminalSessionUsesCurrentRunner(const TmuxServer& server, const std::string& session) {
    try {
        auto result = server.run(TmuxCalls::readRunnerVersion(session));
        // The option is trimmed before it is compared with the runner's version; a non-zero status
        // or any exception reads as outdated.
        return result.status == 0 && trimmed(result.output) == RunnerScript::kVersion;
    } catch (const std::exception&) {
        return false;
    }
}

void markTerminalSessionRunnerCurrent(const TmuxServer& server, const std::string& session) {
    server.runChecked(TmuxCalls::writeRunnerVersion(session));
}

void ensureTerminalLogging(const TmuxServer& server, const std::string& session, const std::filesystem::path& logFile) {
    bool logExisted = createLogIfMissing(logFile);
    auto pipe = server.runChecked(TmuxCalls::pipeTest(session));
    // The pipe test prints "1" when the pane is already piped.
    bool piped = trimmed(pipe.output) == "1";
    // A piped pane with a log that already existed needs nothing. Otherwise a pipe is started:
    // with onlyWhenUnpiped when there was none, without it when the log was recreated, so the old
    // tee is dropped.
    if (piped && logExisted) return;
    server.runChecked(TmuxCalls::pipeStart(session, logFile, /*onlyWhenUnpiped=*/!piped));
}

bool migrateTerminalSession(const TmuxServer& server, const TerminalSession& session, const TerminalSessionOptions& options) {
    // When no probe is set, the session counts as idle and its shell is replaced.
    if (options.hasForegroundProcess && options.hasForegroundProcess()) {
        ensureTerminalLogging(server, session.name, session.logFile);
        return false;
    }
    // The runner is rewritten before the respawn so the new shell starts the current script. The
    // version mark follows only after respawnPane succeeds, so a failed respawn stays outdated and
    // is tried again.
    RunnerScript::write(session.runnerFile, session.runnerScript);
    server.runChecked(TmuxCalls::respawnPane(session.name, session.workingDirectory, session.runnerFile));
    if (options.respawned) options.respawned();
    markTerminalSessionRunnerCurrent(server, session.name);
    ensureTerminalLogging(server, session.name, session.logFile);
    if (options.pressEnterInFreshShell) sendKey(server, session.name, "Enter");
    return true;
}

bool ensureTerminalSession(const TmuxServer& server, const TerminalSession& session, const TerminalSessionOptions& options) {
    // This check comes before any folder or file is created.
    if (!server.executable()) throw CommandRuntimeError::executableMissing();
    createDirectories(session.logsDirectory);
    createDirectories(session.runnersDirectory);

    bool exists = false;
    try {
        exists = server.run(TmuxCalls::hasSession(session.name)).status == 0;
    } catch (const std::exception&) {
        exists = false;  // a test that cannot run counts as no session
    }

    if (exists) {
        // An existing session is left as it is when migration is off or its runner is current;
        // only its logging is ensured.
        if (!options.migrateOutdatedSession || terminalSessionUsesCurrentRunner(server, session.name)) {
            ensureTerminalLogging(server, session.name, session.logFile);
            return false;
        }
        return migrateTerminalSession(server, session, options);
    }

    // Only a new session may empty its log; with emptyLogOfNewSession off, the last run's output
    // is kept.
    if (options.emptyLogOfNewSession) emptyLogInPlace(session.logFile);
    else createLogIfMissing(session.logFile);
    RunnerScript::write(session.runnerFile, session.runnerScript);
    server.runChecked(TmuxCalls::newSession(session.name, session.workingDirectory, session.runnerFile));
    try {
        // A new pane has no pipe yet, and its log was just made: mark it and
        // pipe it in one call.
        server.runChecked(TmuxCalls::sequence({TmuxCalls::writeRunnerVersion(session.name),
                                               TmuxCalls::pipeStart(session.name, session.logFile, /*onlyWhenUnpiped=*/true)}));
    } catch (...) {
        // The half-made session is killed so the next call starts over. A failing kill is ignored,
        // and the error that caused it is rethrown.
        try {
            server.run(TmuxCalls::killSession(session.name));
        } catch (const std::exception&) {
        }
        throw;
    }
    if (options.pressEnterInFreshShell) sendKey(server, session.name, "Enter");
    return true;
}

void waitForTerminalToBecomeReady(const TmuxServer& server, const std::string& session, const std::function<void()>& pause) {
    // Each attempt captures the pane, and any non-blank text counts as ready. A capture that fails
    // throws at once instead of retrying.
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto capture = server.runChecked(TmuxCalls::readinessCapture(session));
        if (!trimmed(capture.output).empty()) return;
        pause();
    }
    throw CommandRuntimeError::commandFailed("The interactive terminal did not become ready within five seconds.");
}

}  // namespace tavrin
