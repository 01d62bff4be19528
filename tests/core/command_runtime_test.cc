// Runs saved commands in real tmux sessions on a private server, with a real
// zsh, in a world of the test's own (see IsolatedTmux).
#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "core/command_completion.h"
#include "core/command_runtime.h"
#include "core/command_runtime_process_runner.h"
#include "core/command_runtime_shell_escaping.h"
#include "core/file_error.h"
#include "core/json_decoding.h"
#include "core/pane_input.h"
#include "core/runner_script.h"
#include "core/terminal_session.h"
#include "support/isolated_tmux.h"

namespace tavrin {
namespace {

using testing::eventually;
using testing::readTextFile;
using testing::writeTextFile;
using Status = CommandRuntimeState::Status;

// Expected states pair a status with whether a tmux session exists; these three are the only
// states the tests below expect.
const CommandRuntimeState kRunning{Status::running, true};
const CommandRuntimeState kIdleWithSession{Status::idle, true};
const CommandRuntimeState kNoSession{Status::idle, false};

// Each test gets a fresh isolated tmux world, application paths rooted in that world's data
// folder, and a runtime whose first argument is left as std::nullopt.
class CommandRuntimeTest : public ::testing::Test {
protected:
    testing::IsolatedTmux world;
    ApplicationPaths paths{world.dataRoot()};
    // 65536 reappears as the ulimit -n value in the runner script, and /bin/zsh is both the
    // script's interpreter and the login shell it execs.
    CommandRuntime runtime{std::nullopt, paths, std::filesystem::path("/bin/zsh"), 65536};

    // Builds a saved command with a fresh id and no alias, in the world's working directory unless
    // a folder is given; the folder is passed through unchecked, so bad-folder tests can feed raw
    // strings.
    SavedCommand command(const std::string& text, std::optional<std::string> folder = std::nullopt) const {
        return SavedCommand::make(Uuid::random(), std::nullopt, folder ? *folder : world.workingDirectory().string(), text,
                                  Timestamp::now());
    }
    // Asks tmux to expand a format for the command's session pane, e.g. #{pane_pid} to tell
    // whether the shell was replaced.
    std::string pane(const SavedCommand& c, const std::string& format) const { return world.display(c.sessionName(), format); }
    std::string log(const SavedCommand& c) const { return readTextFile(paths.logFile(c)); }
    // Output reaches the log asynchronously through the pane pipe, so the search is retried by
    // eventually rather than checked once.
    bool logContains(const SavedCommand& c, const std::string& text) const {
        return eventually([&] { return log(c).find(text) != std::string::npos; });
    }
    // The active marker file holds the id of the command's current run as text; no file means no
    // run has been prepared.
    std::optional<Uuid> activeRun(const SavedCommand& c) const {
        auto marker = CommandCompletion::activeMarkerFile(c.id, paths);
        if (!std::filesystem::exists(marker)) return std::nullopt;
        return Uuid::parse(readTextFile(marker));
    }
    // Loads the current run's record from the completions folder as <runID>.json; throwing instead
    // of returning empty makes a missing run fail the test loudly.
    CommandCompletion currentRun(const SavedCommand& c) const {
        auto runID = activeRun(c);
        if (!runID) throw std::runtime_error("no current run");
        return CommandCompletion::fromJson(parseJson(readTextFile(paths.completionsDirectory() / (runID->string() + ".json"))));
    }
    // The error_code overload turns a missing completions folder into an empty iteration, so the
    // count is zero instead of an exception.
    std::size_t runRecordCount() const {
        std::size_t count = 0;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(paths.completionsDirectory(), error)) {
            // The bool comparison adds 1 or 0, so files other than .json records are not counted.
            count += entry.path().extension() == ".json";
        }
        return count;
    }
    std::string workFile(const std::string& name) const { return readTextFile(world.workingDirectory() / name); }

    // An executable script posing as a login shell; only its file name counts.
    std::filesystem::path fakeShell(const std::string& folder, const std::string& name, const std::string& script) const {
        // Only the file name matters, so each fake gets a folder of its own and can take any name,
        // such as sh or fish.
        auto shell = world.root() / folder / name;
        std::filesystem::create_directories(shell.parent_path());
        writeTextFile(shell, "#!/bin/sh\n" + script);
        ::chmod(shell.c_str(), 0755);
        return shell;
    }

    // A session of the current runner with a shell at its prompt, set up through
    // the shared protocol pieces, without typing anything.
    void readySession(const SavedCommand& c) {
        // Builds the session description for this command with the same paths, shell and limit the
        // runtime uses; the empty options keep the defaults.
        TmuxServer server("/usr/bin/tmux");
        auto session = TerminalSession::forCommand(c, paths, "/bin/zsh", 65536);
        ASSERT_TRUE(ensureTerminalSession(server, session, {}));
        // Polls until the shell is at its prompt, sleeping 50 ms between checks through the passed
        // callback.
        waitForTerminalToBecomeReady(server, session.name, [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); });
    }

    // Returns the CommandRuntimeError the operation throws; any other exception escapes, and
    // success becomes a runtime_error so a test cannot pass silently.
    template <typename Operation>
    CommandRuntimeError runtimeError(Operation operation) {
        try {
            operation();
        } catch (const CommandRuntimeError& error) {
            return error;
        }
        throw std::runtime_error("the operation did not fail");
    }
};

TEST_F(CommandRuntimeTest, FirstRunSetsUpTheSessionAndStartsTheCommand) {
    auto c = command("sleep 30");
    // A long sleep keeps a job in the foreground, so run reports running with a session.
    EXPECT_EQ(runtime.run(c), kRunning);

    // Folders, the four-line runner with mode 0700, the session in the folder.
    EXPECT_TRUE(std::filesystem::is_directory(paths.logsDirectory()));
    EXPECT_TRUE(std::filesystem::is_directory(paths.runnersDirectory()));
    // Four lines: cd into the quoted folder or exit, raise the open-file limit while ignoring
    // failure, then exec zsh as an interactive login shell.
    EXPECT_EQ(readTextFile(paths.runnerFile(c)),
              "#!/bin/zsh\ncd -- " + CommandRuntimeShellEscaping::quote(c.workingDirectory) +
                  " || exit 1\nulimit -n 65536 > /dev/null 2>&1 || true\nexec '/bin/zsh' -l -i");
    struct stat info;
    ASSERT_EQ(::stat(paths.runnerFile(c).c_str(), &info), 0);
    // Masking with 07777 rather than 0777 also requires the setuid, setgid and sticky bits to be
    // clear.
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_TRUE(world.hasSession(c.sessionName()));
    // A session option records the runner version; other tests set it to 1 to make a session look
    // outdated.
    EXPECT_EQ(world.tmux({"show-options", "-t", c.sessionName(), "-v", "@tavrin-runner-version"}).output, "2\n");
    EXPECT_EQ(pane(c, "#{pane_current_path}"), c.workingDirectory);
    // A pane_pipe of 1 shows the pane's output is being piped to the log.
    EXPECT_EQ(pane(c, "#{pane_pipe}"), "1");
    // The foreground command being sleep proves the line was executed, not only echoed.
    EXPECT_EQ(pane(c, "#{pane_current_command}"), "sleep");

    // The log receives the typed line; each paste buffer is gone again.
    EXPECT_TRUE(logContains(c, "eval 'sleep 30'"));
    // An empty buffer list shows that no paste buffer was left behind after typing.
    EXPECT_EQ(world.tmux({"list-buffers"}).output, "");

    // The run's record and the active marker.
    CommandCompletion run = currentRun(c);
    EXPECT_EQ(run.commandID, c.id);
    // With no alias given, the recorded title equals the working directory.
    EXPECT_EQ(run.title, c.workingDirectory);
    EXPECT_EQ(runRecordCount(), 1u);
    EXPECT_EQ(runtime.state(c), kRunning);
}

TEST_F(CommandRuntimeTest, TypedTextArrivesByteForByte) {
    // The arguments cover a leading hyphen, an embedded single quote, a literal $HOME, a
    // backslash, a double space and non-ASCII bytes; printf writes each on its own line, so any
    // change made by quoting or typing shows in the file.
    auto c = command("printf '%s\\n' -leading \"it's\" '$HOME' 'back\\slash' \"two  spaces\" 'h\xC3\xA9llo w\xC3\xB6rld \xE2\x9C\x93'"
                     " > 'args file.txt'");
    runtime.run(c);
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(world.workingDirectory() / "args file.txt"); }));
    // $HOME must arrive unexpanded, because it was single-quoted in the command.
    EXPECT_EQ(workFile("args file.txt"), "-leading\nit's\n$HOME\nback\\slash\ntwo  spaces\nh\xC3\xA9llo w\xC3\xB6rld \xE2\x9C\x93\n");
}

TEST_F(CommandRuntimeTest, ALineWithALeadingHyphenIsTypedAsText) {
    auto c = command("unused");
    readySession(c);
    TmuxServer server("/usr/bin/tmux");
    // A typed line that starts with - must not be taken as an option; the -x part fails quietly in
    // zsh, and the arithmetic after it proves the rest of the line ran.
    sendLine(server, c.sessionName(), "-x 2>/dev/null; print -r -- \"typed $((6*7))\" > hyphen.txt", true);
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(world.workingDirectory() / "hyphen.txt"); }));
    EXPECT_TRUE(eventually([&] { return workFile("hyphen.txt") == "typed 42\n"; }));
}

TEST_F(CommandRuntimeTest, RunOfTrueEndsIdleAndRecordsStatusZero) {
    auto c = command("true");
    // true ends at once, so by the time run returns the state is already idle with the session
    // kept.
    EXPECT_EQ(runtime.run(c), kIdleWithSession);
    CommandCompletion run = currentRun(c);
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(run.exitFile(paths)); }));
    // The exit file holds the status followed by a newline.
    EXPECT_EQ(readTextFile(run.exitFile(paths)), "0\n");
    EXPECT_EQ(run.exitStatus(paths), 0);
    // A run that ended with status 0 and was not stopped is one to notify about.
    EXPECT_TRUE(run.shouldNotify(0, paths));
}

TEST_F(CommandRuntimeTest, StopMarksTheRunInterruptedAndEndsOnlyTheJob) {
    auto c = command("sleep 30");
    ASSERT_EQ(runtime.run(c), kRunning);
    // The shell's pid is kept to prove that stop ends only the job and not the shell.
    std::string shell = pane(c, "#{pane_pid}");
    CommandCompletion run = currentRun(c);

    EXPECT_EQ(runtime.stop(c), kIdleWithSession);
    // The interruption file exists as soon as stop returns, before the job's exit status is
    // written.
    EXPECT_TRUE(std::filesystem::exists(run.interruptionFile(paths)));
    EXPECT_EQ(pane(c, "#{pane_pid}"), shell) << "the shell and the session stay";
    ASSERT_TRUE(eventually([&] { return run.exitStatus(paths).has_value(); }));
    // 143 is 128 plus SIGTERM's 15, the status zsh reports for a job ended by SIGTERM.
    EXPECT_EQ(run.exitStatus(paths), 143);
    // The interruption file suppresses the notification even though a status was recorded.
    EXPECT_FALSE(run.shouldNotify(143, paths));

    // Stopping what is idle, or has no session, only reports the state.
    EXPECT_EQ(runtime.stop(c), kIdleWithSession);
    // A command that was never run has no session, and stopping it must not create an active
    // marker.
    auto never = command("sleep 30");
    EXPECT_EQ(runtime.stop(never), kNoSession);
    EXPECT_FALSE(std::filesystem::exists(CommandCompletion::activeMarkerFile(never.id, paths)));
}

TEST_F(CommandRuntimeTest, RestartOfABusyCommandStopsItAndRunsItAgain) {
    auto c = command("sleep 30");
    ASSERT_EQ(runtime.run(c), kRunning);
    CommandCompletion first = currentRun(c);
    EXPECT_EQ(runtime.restart(c), kRunning);
    CommandCompletion second = currentRun(c);
    // restart prepares a new run record with an id of its own.
    EXPECT_NE(second.runID, first.runID);
    // Only the first run is marked interrupted; the new one starts clean.
    EXPECT_TRUE(std::filesystem::exists(first.interruptionFile(paths)));
    EXPECT_FALSE(std::filesystem::exists(second.interruptionFile(paths)));
}

TEST_F(CommandRuntimeTest, AJobThatIgnoresSigtermMakesStopAndRestartFail) {
    // Outlives both waits for it to stop however slow the machine; the
    // server's end takes it down with a hang-up.
    auto c = command("sh -c \"trap '' TERM; : > trapped; sleep 600\"");
    ASSERT_EQ(runtime.run(c), kRunning);
    // Signalled before the trap is set, the job would simply end.
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(world.workingDirectory() / "trapped"); }));
    // The run id is kept to prove that the failed restart prepared no new run.
    Uuid run = *activeRun(c);

    auto stopError = runtimeError([&] { runtime.stop(c); });
    EXPECT_EQ(stopError.kind(), CommandRuntimeError::Kind::commandFailed);
    // The message is the generic tmux prefix plus a detail that names the timeout.
    EXPECT_STREQ(stopError.what(), "tmux could not complete the request. The running process did not stop in time to restart.");

    auto restartError = runtimeError([&] { runtime.restart(c); });
    // The errors compare equal, so restart fails with the same kind and message as stop and goes
    // no further.
    EXPECT_EQ(restartError, stopError);
    EXPECT_EQ(activeRun(c), run) << "the restart did not run the command again";
    EXPECT_EQ(runRecordCount(), 1u);
    EXPECT_EQ(runtime.state(c), kRunning);
}

TEST_F(CommandRuntimeTest, RunningABusyCommandFailsAndTypesNothing) {
    auto c = command("sleep 30");
    ASSERT_EQ(runtime.run(c), kRunning);
    // A second run while the job is still busy throws instead of typing into the running job.
    auto error = runtimeError([&] { runtime.run(c); });
    EXPECT_STREQ(error.what(), "tmux could not complete the request. That terminal is already running a foreground process.");
    // Still one record: the failing run prepared nothing.
    EXPECT_EQ(runRecordCount(), 1u);
}

TEST_F(CommandRuntimeTest, AnOutdatedIdleSessionGetsAFreshShellAndKeepsItsLog) {
    auto c = command("print -r -- migrated > migrated.txt");
    readySession(c);
    // Setting the version option to 1 makes the session look older than runner version 2.
    ASSERT_EQ(world.tmux({"set-option", "-t", c.sessionName(), "@tavrin-runner-version", "1"}).status, 0);
    // Bytes appended by hand stand for output logged by the old session; O_APPEND writes at the
    // end without truncating.
    int fd = ::open(paths.logFile(c).c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "EARLIER OUTPUT\n", 15), 15);
    ::close(fd);
    std::string oldShell = pane(c, "#{pane_pid}");

    EXPECT_EQ(runtime.run(c), kIdleWithSession);
    // A changed pane pid shows the idle outdated shell was replaced by a fresh one.
    EXPECT_NE(pane(c, "#{pane_pid}"), oldShell);
    EXPECT_EQ(world.tmux({"show-options", "-t", c.sessionName(), "-v", "@tavrin-runner-version"}).output, "2\n");
    EXPECT_TRUE(eventually([&] { return std::filesystem::exists(world.workingDirectory() / "migrated.txt"); }));
    // The earlier bytes survive the replacement, so the log is not emptied for this session.
    EXPECT_NE(log(c).find("EARLIER OUTPUT"), std::string::npos);
    EXPECT_TRUE(logContains(c, "migrated.txt"));
}

TEST_F(CommandRuntimeTest, AnOutdatedBusySessionIsLeftAlone) {
    auto c = command("sleep 30");
    ASSERT_EQ(runtime.run(c), kRunning);
    ASSERT_EQ(world.tmux({"set-option", "-t", c.sessionName(), "@tavrin-runner-version", "1"}).status, 0);
    std::string shell = pane(c, "#{pane_pid}");

    // A busy outdated session is not replaced; run fails just as it would for any busy terminal.
    auto error = runtimeError([&] { runtime.run(c); });
    EXPECT_EQ(error.detail(), "That terminal is already running a foreground process.");
    EXPECT_EQ(pane(c, "#{pane_pid}"), shell);
    // The option still reads 1, so nothing was migrated.
    EXPECT_EQ(world.tmux({"show-options", "-t", c.sessionName(), "-v", "@tavrin-runner-version"}).output, "1\n");
    EXPECT_EQ(runtime.state(c), kRunning);
}

TEST_F(CommandRuntimeTest, ALogDeletedWhileTheSessionRunsIsRecreatedAndRepiped) {
    auto c = command("print -r -- after-the-deletion");
    readySession(c);
    ASSERT_EQ(pane(c, "#{pane_pipe}"), "1");
    // The pipe can keep writing to the unlinked file, so later output would be lost unless run
    // notices that the path is gone.
    std::filesystem::remove(paths.logFile(c));

    EXPECT_EQ(runtime.run(c), kIdleWithSession);
    ASSERT_TRUE(std::filesystem::exists(paths.logFile(c)));
    // The leading newline matches the printed output at the start of a line, not the echoed
    // command where the text follows print -r --.
    EXPECT_TRUE(logContains(c, "\nafter-the-deletion"));
    EXPECT_EQ(pane(c, "#{pane_pipe}"), "1");
}

TEST_F(CommandRuntimeTest, ANewSessionEmptiesTheLogInPlace) {
    auto c = command("sleep 30");
    std::filesystem::create_directories(paths.logsDirectory());
    writeTextFile(paths.logFile(c), "STALE OUTPUT OF AN EARLIER SESSION\n");
    // Stands for a tee that the other program already piped into this log.
    int other = ::open(paths.logFile(c).c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(other, 0);
    struct stat before;
    // The inode of the open descriptor is recorded so it can be compared after run.
    ASSERT_EQ(::fstat(other, &before), 0);

    ASSERT_EQ(runtime.run(c), kRunning);
    // Writing through the old descriptor after run checks that it still lands in the live log.
    ASSERT_EQ(::write(other, "WRITTEN BY THE OTHER TEE\n", 25), 25);
    ::close(other);

    struct stat after;
    ASSERT_EQ(::stat(paths.logFile(c).c_str(), &after), 0);
    // The same inode means the file was truncated in place, so descriptors other programs hold
    // keep writing into the log that is read.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the log was replaced, not emptied";
    EXPECT_EQ(log(c).find("STALE"), std::string::npos);
    EXPECT_NE(log(c).find("WRITTEN BY THE OTHER TEE"), std::string::npos);
}

TEST_F(CommandRuntimeTest, ANewSessionCanKeepTheLogOfTheEndedOne) {
    auto c = command("unused");
    std::filesystem::create_directories(paths.logsDirectory());
    writeTextFile(paths.logFile(c), "OUTPUT OF THE LAST RUN\n");
    TerminalSessionOptions keeping;
    // Turning off emptyLogOfNewSession keeps the bytes already in the log when the session is
    // created.
    keeping.emptyLogOfNewSession = false;
    ASSERT_TRUE(ensureTerminalSession(TmuxServer("/usr/bin/tmux"), TerminalSession::forCommand(c, paths, "/bin/zsh", 65536), keeping));
    EXPECT_EQ(pane(c, "#{pane_pipe}"), "1");
    // What the new shell prints from now on is appended behind the kept bytes.
    sendKey(TmuxServer("/usr/bin/tmux"), c.sessionName(), "Enter");
    // 23 is the length of the kept text including its newline, so a larger size shows the Enter
    // produced new output.
    EXPECT_TRUE(eventually([&] { return log(c).size() > 23; }));
    // rfind starting at position 0 can only match a prefix, so the kept text must still begin the
    // log.
    EXPECT_EQ(log(c).rfind("OUTPUT OF THE LAST RUN\n", 0), 0u);
}

TEST_F(CommandRuntimeTest, CopyModeIsLeftBeforeTyping) {
    auto c = command("print -r -- typed > copy-mode.txt");
    readySession(c);
    // In copy mode, keys drive the mode rather than the shell, so typing straight in would not
    // reach the prompt.
    ASSERT_EQ(world.tmux({"copy-mode", "-t", c.sessionName()}).status, 0);
    ASSERT_EQ(pane(c, "#{pane_in_mode}"), "1");

    EXPECT_EQ(runtime.run(c), kIdleWithSession);
    // run leaves copy mode before typing, so the pane is back in normal mode.
    EXPECT_EQ(pane(c, "#{pane_in_mode}"), "0");
    EXPECT_TRUE(eventually([&] { return std::filesystem::exists(world.workingDirectory() / "copy-mode.txt"); }));
}

TEST_F(CommandRuntimeTest, StateWithoutAServerIsIdleWithoutSession) {
    auto c = command("sleep 30");
    EXPECT_EQ(runtime.state(c), kNoSession);
    // A state query makes no folders, even when it finds no session.
    EXPECT_FALSE(std::filesystem::exists(paths.rootDirectory() / "Logs"));
}

TEST_F(CommandRuntimeTest, StateOfAnIdleSessionCostsTwoChildren) {
    auto c = command("unused");
    readySession(c);
    // The counter is process-wide, so the difference counts only the children launched by this
    // state query.
    auto before = CommandRuntimeProcessRunner::launchedChildCount();
    EXPECT_EQ(runtime.state(c), kIdleWithSession);
    // has-session and list-panes; the foreground group comes from /proc, not ps.
    EXPECT_EQ(CommandRuntimeProcessRunner::launchedChildCount() - before, 2u);
}

TEST_F(CommandRuntimeTest, WithoutTmuxEveryOperationFailsBeforeTouchingFiles) {
    // TmuxServer(std::nullopt) gives this runtime no tmux executable to launch.
    CommandRuntime withoutTmux(TmuxServer(std::nullopt), paths, std::filesystem::path("/bin/zsh"), 65536, nullptr);
    auto c = command("sleep 30");
    // Each operation is called through a pointer to member function, so all four are checked
    // against the same expectations.
    for (auto operation : {&CommandRuntime::run, &CommandRuntime::stop, &CommandRuntime::restart, &CommandRuntime::state}) {
        auto error = runtimeError([&] { (withoutTmux.*operation)(c); });
        EXPECT_EQ(error.kind(), CommandRuntimeError::Kind::executableMissing);
        EXPECT_STREQ(error.what(), "tmux is unavailable. Reinstall Tavrin, or install tmux with `sudo apt install tmux`.");
    }
    // None of the three folders exist afterwards, so the tmux check comes before any file work.
    EXPECT_FALSE(std::filesystem::exists(paths.rootDirectory() / "Logs"));
    EXPECT_FALSE(std::filesystem::exists(paths.rootDirectory() / "Runners"));
    EXPECT_FALSE(std::filesystem::exists(paths.completionsDirectory()));
}

TEST_F(CommandRuntimeTest, ABadFolderFailsBeforeAnyTmuxCallOrFileWrite) {
    writeTextFile(world.root() / "a file", "");
    // The candidates are a missing path, a regular file, a ~/ form of the real working folder's
    // name, a bare ~ and an empty string; the tilde forms are expected to fail too.
    for (std::string folder : {(world.root() / "missing").string(), (world.root() / "a file").string(),
                               std::string("~/") + world.workingDirectory().filename().string(), std::string("~"),
                               std::string("")}) {
        auto c = command("true", folder);
        auto before = CommandRuntimeProcessRunner::launchedChildCount();
        auto error = runtimeError([&] { runtime.run(c); });
        EXPECT_EQ(error.kind(), CommandRuntimeError::Kind::invalidWorkingDirectory) << folder;
        EXPECT_EQ(error.what(), "The working directory does not exist or is not a folder: " + folder);
        // An unchanged child count proves no tmux process was launched for the bad folder.
        EXPECT_EQ(CommandRuntimeProcessRunner::launchedChildCount(), before) << folder;
    }
    EXPECT_FALSE(std::filesystem::exists(paths.rootDirectory() / "Logs"));
    EXPECT_FALSE(std::filesystem::exists(paths.completionsDirectory()));
}

TEST_F(CommandRuntimeTest, AnUnwritableCompletionsFolderFailsTheRunAndTypesNothing) {
    std::filesystem::create_directories(paths.rootDirectory());
    // A regular file where the completions folder belongs makes writing the run record fail.
    writeTextFile(paths.completionsDirectory(), "not a folder");
    auto c = command("print -r -- should-not-run > typed.txt");
    // The failure surfaces as a FileError rather than a CommandRuntimeError, after the session
    // exists but before anything is typed.
    EXPECT_THROW(runtime.run(c), FileError);
    EXPECT_TRUE(world.hasSession(c.sessionName()));
    // capture-pane -p prints the visible screen, where a typed command would show up.
    auto screen = world.tmux({"capture-pane", "-p", "-t", c.sessionName()}).output;
    EXPECT_EQ(screen.find("should-not-run"), std::string::npos);
    EXPECT_EQ(log(c).find("should-not-run"), std::string::npos);
    EXPECT_EQ(runtime.state(c), kIdleWithSession);
}

TEST_F(CommandRuntimeTest, AShellThatNeverPrintsFailsTheReadinessWaitAndKeepsTheSession) {
    // A "sh" that stays silent: only its name makes it a POSIX login shell.
    auto silent = fakeShell("silent shell", "sh", "exec sleep 600\n");
    CommandRuntime quiet(std::nullopt, paths, silent, 65536);
    auto c = command("print -r -- typed-later");

    std::atomic<bool> finished{false};
    std::optional<CommandRuntimeError> firstError;
    // run blocks in the readiness wait on another thread while the main thread queries the state.
    std::thread first([&] {
        try {
            quiet.run(c);
        } catch (const CommandRuntimeError& error) {
            firstError = error;
        }
        finished = true;
    });
    // The wait releases the runtime: a state query answers meanwhile.
    ASSERT_TRUE(eventually([&] { return world.hasSession(c.sessionName()); }));
    EXPECT_EQ(quiet.state(c), kIdleWithSession);
    // finished still being false shows that the query returned while run was still waiting.
    EXPECT_FALSE(finished) << "the state query waited for the whole readiness wait";
    first.join();

    ASSERT_TRUE(firstError);
    EXPECT_STREQ(firstError->what(), "tmux could not complete the request. The interactive terminal did not become ready within five seconds.");
    EXPECT_TRUE(world.hasSession(c.sessionName()));
    // No active marker: the readiness failure happened before any run record was prepared.
    EXPECT_FALSE(activeRun(c)) << "nothing was prepared or typed";

    // The session is kept, so the next run types at once (the terminal echoes it).
    EXPECT_EQ(quiet.run(c), kIdleWithSession);
    EXPECT_TRUE(logContains(c, "typed-later"));
    EXPECT_TRUE(activeRun(c));
}

TEST_F(CommandRuntimeTest, ALoginShellOutsideThePosixFamilyRunsCommandsThroughZsh) {
    // The fake fish prints a marker before sleeping; if the marker is missing from the log, it
    // never ran.
    auto fish = fakeShell("shells", "fish", "echo WRONG SHELL STARTED\nexec sleep 600\n");
    CommandRuntime withFish(std::nullopt, paths, fish, 65536);
    auto c = command("print -r -- \"ran in $ZSH_NAME\" > shell.txt");

    EXPECT_EQ(withFish.run(c), kIdleWithSession);
    // The runner's last line still execs zsh, so a login shell named fish is replaced by /bin/zsh.
    EXPECT_EQ(readTextFile(paths.runnerFile(c)).substr(readTextFile(paths.runnerFile(c)).rfind('\n') + 1),
              "exec '/bin/zsh' -l -i");
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(world.workingDirectory() / "shell.txt"); }));
    // $ZSH_NAME expands to zsh only inside zsh, so the file proves which shell ran the command.
    EXPECT_EQ(workFile("shell.txt"), "ran in zsh\n");
    EXPECT_EQ(log(c).find("WRONG SHELL"), std::string::npos);
}

}  // namespace
}  // namespace tavrin
