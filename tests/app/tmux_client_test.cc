// The application's tmux client against real tmux and zsh: start, stop,
// restart, their errors, and working beside the core runtime on one server.
#include <sys/stat.h>

#include "app/tmux_client_fixture.h"
#include "core/command_runtime.h"
#include "core/file_error.h"

namespace tavrin {
namespace {

using testing::eventually;
using testing::thrown;
using testing::TmuxClientTest;
using testing::writeTextFile;

// The arithmetic in the command makes "run-output-42" appear only in the shell's output, never in
// the echoed typed line.
TEST_F(TmuxClientTest, StartOnAFreshSessionEmptiesTheLogPressesEnterAndReturnsWhereTheRunBegins) {
    auto c = command("echo run-output-$((6*7))");
    // A stale log is written first so the test can show that a run in a new session truncates it.
    std::filesystem::create_directories(paths.logsDirectory());
    writeTextFile(paths.logFile(c), "left over from an earlier session\n");

    std::uint64_t offset = client.start(c);

    ASSERT_TRUE(logContains(c, "run-output-42"));
    std::string text = log(c);
    EXPECT_EQ(text.find("left over"), std::string::npos) << "a run in a new session starts a new log";
    // The offset is the log's size just before the line was sent: everything in
    // front of it is the fresh shell's prompt, the typed line comes after it.
    ASSERT_LE(offset, text.size());
    EXPECT_EQ(text.substr(0, offset).find("eval"), std::string::npos);
    EXPECT_NE(text.find("eval", offset), std::string::npos);
    // The Enter sent to the fresh shell leaves an empty prompt line above the typed one.
    EXPECT_TRUE(eventually([&] {
        std::string screen = world.tmux({"capture-pane", "-p", "-t", c.sessionName()}).output;
        auto firstLineEnd = screen.find('\n');
        return screen.find("eval") != std::string::npos && screen.substr(0, firstLineEnd).find("eval") == std::string::npos;
    }));
    // A run record exists, as for a run by the core runtime.
    EXPECT_TRUE(activeRun(c).has_value());
    EXPECT_EQ(pane(c, "#{pane_pipe}"), "1");
    EXPECT_EQ(world.tmux({"show-options", "-t", c.sessionName(), "-v", "@tavrin-runner-version"}).output, "2\n");
}

TEST_F(TmuxClientTest, StartOnACurrentSessionReturnsTheLogSizeAndKeepsTheLog) {
    auto c = command("echo first-run");
    client.start(c);
    ASSERT_TRUE(logContains(c, "first-run\r\n"));
    // Waiting for idle is needed because a start on a busy session is refused.
    ASSERT_TRUE(eventuallyIdle(c));

    // The copy keeps the id, so the second start reuses the same session and log.
    auto second = c;
    second.command = "echo second-run";
    std::uint64_t offset = client.start(second);
    ASSERT_TRUE(logContains(c, "second-run\r\n"));
    std::string text = log(c);
    ASSERT_LE(offset, text.size());
    // The offset lies after the first run's output and before the second run's text, so the log
    // was kept and the offset is where the new run begins.
    EXPECT_NE(text.substr(0, offset).find("first-run\r\n"), std::string::npos) << "the log is kept";
    EXPECT_EQ(text.substr(0, offset).find("second-run"), std::string::npos);
    EXPECT_NE(log(c).find("second-run", offset), std::string::npos);
}

TEST_F(TmuxClientTest, StartOfABusyCommandFailsAndTypesNothing) {
    auto c = command("sleep 600");
    client.start(c);
    ASSERT_TRUE(eventuallyRunning(c));
    Uuid run = *activeRun(c);

    // A second start while sleep runs is refused with the foreground-process message, and the
    // active run id is unchanged.
    auto error = thrown<TmuxError>([&] { client.start(c); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), TmuxError::Kind::commandFailed);
    EXPECT_STREQ(error->what(), "tmux could not complete the request. That terminal is already running a foreground process.");
    EXPECT_EQ(activeRun(c), run);
}

TEST_F(TmuxClientTest, StartChecksTheFolderBeforeAnyTmuxCall) {
    writeTextFile(world.root() / "a file", "");
    // Four rejected folders: a missing path, a regular file, a path starting with a tilde (which
    // is not expanded), and an empty string. Each fails before any child process is spawned, and
    // the message repeats the folder as given.
    for (const std::string& folder : {(world.root() / "missing").string(), (world.root() / "a file").string(),
                                      std::string("~/work"), std::string()}) {
        auto c = command("true", folder);
        std::optional<TmuxError> error;
        EXPECT_EQ(childrenSpawnedBy([&] { error = thrown<TmuxError>([&] { client.start(c); }); }), 0u) << folder;
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), TmuxError::Kind::invalidWorkingDirectory);
        EXPECT_EQ(std::string(error->what()), "The working directory does not exist or is not a folder: " + folder);
        EXPECT_FALSE(world.hasSession(c.sessionName()));
    }
}

TEST_F(TmuxClientTest, StopOfAnIdleCommandOrOneWithoutASessionSignalsNothing) {
    auto c = command("true");
    client.start(c);
    // The run's exit file exists once `true` has finished, so the stop below meets an idle shell.
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(CommandCompletion{*activeRun(c), c.id, "", {}}.exitFile(paths)); }));
    Uuid run = *activeRun(c);
    std::string shell = pane(c, "#{pane_pid}");

    // Stopping an idle command writes no interruption file and keeps the same shell.
    EXPECT_NO_THROW(client.stop(c));
    EXPECT_FALSE(std::filesystem::exists(CommandCompletion{run, c.id, "", {}}.interruptionFile(paths)));
    EXPECT_EQ(pane(c, "#{pane_pid}"), shell);

    // Stopping a command that was never started neither throws nor creates its session, and a
    // client without tmux can stop too.
    auto never = command("sleep 600");
    EXPECT_NO_THROW(client.stop(never));
    EXPECT_FALSE(world.hasSession(never.sessionName()));
    EXPECT_NO_THROW(clientWithoutTmux().stop(c));
}

TEST_F(TmuxClientTest, StopOfABusyCommandMarksTheRunSignalsAndReturnsAtOnce) {
    // The job takes a second to go after SIGTERM: stop must not wait for it.
    auto c = command(script("slow-exit.sh", "trap 'sleep 1; echo got-term > got-term; exit 0' TERM\n"
                                            ": > trapped\n"
                                            "while :; do sleep 0.05; done\n"));
    client.start(c);
    ASSERT_TRUE(eventuallyRunning(c));
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(world.workingDirectory() / "trapped"); }));
    CommandCompletion run{*activeRun(c), c.id, "", {}};
    std::string shell = pane(c, "#{pane_pid}");

    client.stop(c);
    // The job is still running right after stop returns, which proves stop did not wait for it to
    // end.
    EXPECT_TRUE(running(c)) << "stop returned before the job ended";
    EXPECT_TRUE(std::filesystem::exists(run.interruptionFile(paths)));
    EXPECT_TRUE(eventuallyIdle(c));
    EXPECT_TRUE(std::filesystem::exists(world.workingDirectory() / "got-term"));
    // Only the foreground job received the signal; the pane's shell pid is unchanged.
    EXPECT_EQ(pane(c, "#{pane_pid}"), shell) << "only the job ends; the shell stays";
}

TEST_F(TmuxClientTest, RestartOfABusyCommandStopsWaitsAndStartsAgain) {
    auto c = command("sleep 600");
    client.start(c);
    ASSERT_TRUE(eventuallyRunning(c));
    Uuid first = *activeRun(c);

    // Restarting a busy command marks the first run as interrupted, waits for it, then begins a
    // new run with a new id.
    client.restart(c);
    ASSERT_TRUE(activeRun(c));
    EXPECT_NE(*activeRun(c), first);
    EXPECT_TRUE(std::filesystem::exists(CommandCompletion{first, c.id, "", {}}.interruptionFile(paths)));
    EXPECT_TRUE(eventuallyRunning(c));

    // An idle command's restart is a start: nothing marked interrupted.
    auto idle = command("true");
    client.restart(idle);
    ASSERT_TRUE(activeRun(idle));
    EXPECT_FALSE(std::filesystem::exists(CommandCompletion{*activeRun(idle), idle.id, "", {}}.interruptionFile(paths)));
}

TEST_F(TmuxClientTest, RestartOfAJobThatIgnoresSigtermTimesOutAndStartsNothing) {
    // The job ignores SIGTERM, so the restart's wait for it to exit can only time out.
    auto c = command("sh -c \"trap '' TERM; : > trapped; sleep 600\"");
    client.start(c);
    ASSERT_TRUE(eventuallyRunning(c));
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(world.workingDirectory() / "trapped"); }));
    Uuid run = *activeRun(c);

    // The exit wait's 80 polls, without the real 50 ms sleeps.
    auto instant = std::make_shared<testing::RecordingClock>(/*sleeps=*/false);
    TmuxClient impatient(std::nullopt, paths, std::filesystem::path("/bin/zsh"), 65536, tmuxCandidates(), instant);
    auto error = thrown<TmuxError>([&] { impatient.restart(c); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), TmuxError::Kind::commandFailed);
    EXPECT_STREQ(error->what(), "tmux could not complete the request. The running process did not stop in time to restart.");
    // Exactly 80 sleeps of kPollInterval were requested before the restart gave up.
    EXPECT_EQ(instant->sleeps(), std::vector<std::chrono::nanoseconds>(80, TmuxClient::kPollInterval));
    // After the timeout the old run stays active and still runs; no new run was started.
    EXPECT_EQ(activeRun(c), run) << "nothing was started";
    EXPECT_TRUE(running(c));
}

TEST_F(TmuxClientTest, ARunOfTheCoreRuntimeIsStoppedByTheClientAndAStartOfTheClientIsSeenByTheCore) {
    // The runtime uses the same paths and shell as the client, so both see the same run records on
    // one server.
    CommandRuntime runtime(std::nullopt, paths, std::filesystem::path("/bin/zsh"), 65536);
    auto byCore = command("sleep 600");
    ASSERT_EQ(runtime.run(byCore).status, CommandRuntimeState::Status::running);
    EXPECT_TRUE(running(byCore));
    Uuid run = *activeRun(byCore);
    client.stop(byCore);
    EXPECT_TRUE(std::filesystem::exists(CommandCompletion{run, byCore.id, "", {}}.interruptionFile(paths)));
    // The client's stop of a run started by the core writes the interruption file, and the runtime
    // then sees the command as idle.
    EXPECT_TRUE(eventually([&] { return runtime.state(byCore) == CommandRuntimeState{CommandRuntimeState::Status::idle, true}; }));

    auto byClient = command("sleep 600");
    client.start(byClient);
    EXPECT_TRUE(eventually([&] { return runtime.state(byClient).status == CommandRuntimeState::Status::running; }));
    // The core runtime can stop a run that the client started.
    EXPECT_EQ(runtime.stop(byClient), (CommandRuntimeState{CommandRuntimeState::Status::idle, true}));
}

TEST_F(TmuxClientTest, StartRespawnsAnOutdatedIdleSessionButNeverABusyOne) {
    auto c = command("echo hello");
    // terminalConfiguration creates and configures the session; marking it with version 1 makes it
    // outdated.
    client.terminalConfiguration(c);
    ASSERT_TRUE(client.configuredTerminalSessionNames().contains(c.sessionName()));
    world.tmux({"set-option", "-t", c.sessionName(), "@tavrin-runner-version", "1"});
    // Waiting for text on the pane ensures the shell is up before its pid is read.
    ASSERT_TRUE(eventually([&] { return !world.tmux({"capture-pane", "-p", "-t", c.sessionName()}).output.empty(); }));
    std::string shell = pane(c, "#{pane_pid}");

    // An idle outdated session gets a new shell on start: a new pid, version 2, removal from the
    // configured set, and then the command runs.
    client.start(c);
    EXPECT_NE(pane(c, "#{pane_pid}"), shell) << "an idle outdated shell is replaced";
    EXPECT_EQ(world.tmux({"show-options", "-t", c.sessionName(), "-v", "@tavrin-runner-version"}).output, "2\n");
    EXPECT_FALSE(client.configuredTerminalSessionNames().contains(c.sessionName())) << "the respawned pane needs its set-up again";
    EXPECT_TRUE(logContains(c, "hello\r\n"));

    auto busy = command("sleep 600");
    client.start(busy);
    ASSERT_TRUE(eventuallyRunning(busy));
    world.tmux({"set-option", "-t", busy.sessionName(), "@tavrin-runner-version", "1"});
    std::string busyShell = pane(busy, "#{pane_pid}");
    // A busy outdated session is refused like any busy one and keeps its shell.
    auto error = thrown<TmuxError>([&] { client.start(busy); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->detail(), "That terminal is already running a foreground process.");
    EXPECT_EQ(pane(busy, "#{pane_pid}"), busyShell);
}

TEST_F(TmuxClientTest, WithoutTmuxEveryOperationFailsWithExecutableMissing) {
    auto missing = clientWithoutTmux();
    auto c = command("true");
    auto other = command("true");
    // The configuration is built by hand because terminalConfiguration on this client would throw.
    TmuxTerminalConfiguration configuration{c.id, c.sessionName(), "/usr/bin/tmux", {}, c.workingDirectory};
    std::vector<std::pair<std::string, std::function<void()>>> operations{
        {"start", [&] { missing.start(c); }},
        {"restart", [&] { missing.restart(c); }},
        {"clearTerminal", [&] { missing.clearTerminal(c); }},
        {"scrollTerminal", [&] { missing.scrollTerminal(3, c); }},
        {"captureTerminal", [&] { missing.captureTerminal(c); }},
        {"captureAllTerminal", [&] { missing.captureAllTerminal(c); }},
        {"terminalConfiguration", [&] { missing.terminalConfiguration(c); }},
        {"attachConfiguration", [&] { missing.attachConfiguration(c); }},
        {"attachConfigurations", [&] { missing.attachConfigurations({c, other}); }},
        {"switchTerminalClient", [&] { missing.switchTerminalClient(configuration, configuration); }},
        {"runningCommandIDs", [&] { missing.runningCommandIDs({c}); }},
        {"existingSessionCommandIDs", [&] { missing.existingSessionCommandIDs({c}); }},
    };
    for (const auto& [name, operation] : operations) {
        std::optional<TmuxError> error;
        // Each operation fails with executableMissing before spawning any process.
        EXPECT_EQ(childrenSpawnedBy([&] { error = thrown<TmuxError>(operation); }), 0u) << name;
        ASSERT_TRUE(error) << name;
        EXPECT_EQ(error->kind(), TmuxError::Kind::executableMissing) << name;
        EXPECT_STREQ(error->what(), "tmux is unavailable. Reinstall Tavrin, or install tmux with `sudo apt install tmux`.") << name;
    }
    // Nothing to do needs no tmux.
    EXPECT_NO_THROW(missing.scrollTerminal(0, c));
    EXPECT_TRUE(missing.attachConfigurations({}).empty());
    EXPECT_NO_THROW(missing.stop(c));
    // The logs directory is not created, so the tmux check comes before any file work.
    EXPECT_FALSE(std::filesystem::exists(paths.logsDirectory())) << "no file is touched before the tmux test";
}

TEST_F(TmuxClientTest, ATmuxProgramThatIsPassedIsUsedWithoutATest) {
    // A given tmux path is kept as it is, without any existence check, and a shell is still picked
    // when none is given.
    TmuxClient given(std::filesystem::path(world.root() / "no tmux here"), paths, std::nullopt, 65536);
    EXPECT_EQ(given.executable(), world.root() / "no tmux here");
    EXPECT_FALSE(given.shellExecutable().empty());
    // It cannot be launched: the launch error passes through.
    EXPECT_THROW(given.existingSessionCommandIDs({}), std::system_error);

    // Candidates are tried in order; the missing first one is skipped and /usr/bin/tmux is chosen.
    TmuxClient searched(std::nullopt, paths, std::nullopt, 65536, {world.root() / "none", "/usr/bin/tmux"});
    EXPECT_EQ(searched.executable(), std::filesystem::path("/usr/bin/tmux"));
    // logURL places the command's log inside the logs directory.
    EXPECT_EQ(searched.logURL(command("x")).parent_path(), paths.logsDirectory());
}

}  // namespace
}  // namespace tavrin
