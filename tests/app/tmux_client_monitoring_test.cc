// The monitoring queries and the artifact removal of the application's tmux
// client against real tmux, counting the children each query starts.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/tmux_client_fixture.h"
#include "core/file_error.h"

namespace tavrin {
namespace {

using testing::eventually;
using testing::thrown;
using testing::TmuxClientTest;
using testing::writeTextFile;

TEST_F(TmuxClientTest, MonitoringQueriesAnswerForAllSessionsWithOneListingEach) {
    std::vector<SavedCommand> commands;
    // Three commands keep running; the two true commands finish but keep their sessions, as the
    // existing set below requires.
    for (int i = 0; i < 5; ++i) commands.push_back(command(i < 3 ? "sleep 600" : "true"));
    for (const auto& c : commands) client.start(c);
    auto unknown = command("sleep 600");  // listed, but has no session
    commands.push_back(unknown);
    std::set<Uuid> busy{commands[0].id, commands[1].id, commands[2].id};
    // Waits until exactly the three sleeps show as running before any children are counted.
    ASSERT_TRUE(eventually([&] { return client.runningCommandIDs(commands) == busy; }));

    std::set<Uuid> running, existing;
    EXPECT_EQ(childrenSpawnedBy([&] { running = client.runningCommandIDs(commands); }), 2u) << "one tmux listing, one ps run";
    EXPECT_EQ(running, busy);
    // Session existence needs the tmux listing alone, with no ps run.
    EXPECT_EQ(childrenSpawnedBy([&] { existing = client.existingSessionCommandIDs(commands); }), 1u);
    std::set<Uuid> withSession;
    for (int i = 0; i < 5; ++i) withSession.insert(commands[i].id);
    EXPECT_EQ(existing, withSession);

    // Only the commands asked about are answered for.
    EXPECT_EQ(client.runningCommandIDs({commands[0], commands[4]}), std::set<Uuid>{commands[0].id});
    EXPECT_EQ(client.existingSessionCommandIDs({}), std::set<Uuid>{});
}

TEST_F(TmuxClientTest, MonitoringQueriesWithoutAServerGiveEmptySets) {
    auto c = command("true");
    // The sets start non-empty, so empty results show they were assigned.
    std::set<Uuid> running{c.id}, existing{c.id};
    EXPECT_EQ(childrenSpawnedBy([&] { running = client.runningCommandIDs({c}); }), 1u) << "no panes, no ps run";
    EXPECT_TRUE(running.empty());
    EXPECT_NO_THROW(existing = client.existingSessionCommandIDs({c}));
    EXPECT_TRUE(existing.empty());
}

TEST_F(TmuxClientTest, ExistingSessionsKeepOnlyTheTerminalSetUpOfListedLiveSessions) {
    auto a = command("true");
    auto b = command("true");
    client.terminalConfiguration(a);
    client.terminalConfiguration(b);
    ASSERT_EQ(client.configuredTerminalSessionNames().size(), 2u);

    EXPECT_EQ(client.existingSessionCommandIDs({a, b}), (std::set<Uuid>{a.id, b.id}));
    EXPECT_EQ(client.configuredTerminalSessionNames().size(), 2u);
    // A query prunes the record to the live sessions it lists: asking about a alone drops b,
    // though b's session still exists.
    EXPECT_EQ(client.existingSessionCommandIDs({a}), std::set<Uuid>{a.id});
    EXPECT_EQ(client.configuredTerminalSessionNames(), std::set<std::string>{a.sessionName()});
    world.tmux({"kill-session", "-t", a.sessionName()});
    // With a's session killed, a leaves both the answer and the record.
    EXPECT_EQ(client.existingSessionCommandIDs({a, b}), std::set<Uuid>{b.id});
    EXPECT_TRUE(client.configuredTerminalSessionNames().empty());

    // No server at all: an empty answer, and the set-up record stays as it is.
    client.terminalConfiguration(b);
    world.tmux({"kill-server"});
    EXPECT_TRUE(client.existingSessionCommandIDs({a, b}).empty());
    EXPECT_EQ(client.configuredTerminalSessionNames(), std::set<std::string>{b.sessionName()});
}

class ArtifactRemovalTest : public TmuxClientTest {
protected:
    // The four files a command can leave behind, checked together by each removal test.
    std::vector<std::filesystem::path> artifacts(const SavedCommand& c) const {
        return {paths.logFile(c), paths.runnerFile(c), paths.faviconFile(c.id), paths.detectedPortsFile(c)};
    }
    // The favicon and port files a command collects while it runs.
    void addCollectedFiles(const SavedCommand& c) const {
        std::filesystem::create_directories(paths.faviconsDirectory());
        std::filesystem::create_directories(paths.detectedPortsDirectory());
        writeTextFile(paths.faviconFile(c.id), "icon");
        writeTextFile(paths.detectedPortsFile(c), "{}");
    }
};

TEST_F(ArtifactRemovalTest, ARunningCommandIsStoppedThenItsSessionAndFilesGo) {
    // The trap writes got-term and exits on SIGTERM; "trapped" is written once the trap is in
    // place.
    auto c = command(script("term-aware.sh", "trap 'echo got-term > got-term; exit 0' TERM\n"
                                             ": > trapped\n"
                                             "while :; do sleep 0.05; done\n"));
    client.start(c);
    ASSERT_TRUE(eventuallyRunning(c));
    // Waiting for "trapped" makes sure the trap exists before removal signals, so got-term shows
    // the signal was handled.
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(world.workingDirectory() / "trapped"); }));
    addCollectedFiles(c);
    client.terminalConfiguration(c);
    // The run is captured before removal, to find its interruption file afterwards.
    CommandCompletion run{*activeRun(c), c.id, "", {}};

    client.removeArtifacts(c);
    EXPECT_TRUE(std::filesystem::exists(world.workingDirectory() / "got-term")) << "SIGTERM, and time to handle it";
    EXPECT_TRUE(std::filesystem::exists(run.interruptionFile(paths)));
    auto sleeps = clock->sleeps();
    // The removal pause must be among the recorded sleeps.
    EXPECT_NE(std::find(sleeps.begin(), sleeps.end(), TmuxClient::kRemovalPause), sleeps.end());
    EXPECT_FALSE(world.hasSession(c.sessionName()));
    EXPECT_TRUE(client.configuredTerminalSessionNames().empty());
    for (const auto& file : artifacts(c)) EXPECT_FALSE(std::filesystem::exists(file)) << file;
}

TEST_F(ArtifactRemovalTest, AnIdleCommandIsNotSignalledAndMissingFilesAreSkipped) {
    auto c = command("true");
    client.captureTerminal(c);  // a session, a log and a runner; no favicon, no ports
    client.removeArtifacts(c);
    EXPECT_TRUE(clock->sleeps().empty()) << "no stop, no pause";
    // No run was active, and none is left marked as active.
    EXPECT_FALSE(std::filesystem::exists(CommandCompletion::activeMarkerFile(c.id, paths)));
    EXPECT_FALSE(world.hasSession(c.sessionName()));
    for (const auto& file : artifacts(c)) EXPECT_FALSE(std::filesystem::exists(file)) << file;

    // Nothing left at all, and no tmux: still no error.
    EXPECT_NO_THROW(client.removeArtifacts(c));
    addCollectedFiles(c);
    // A client with no tmux program still removes the files.
    EXPECT_NO_THROW(clientWithoutTmux().removeArtifacts(c));
    for (const auto& file : artifacts(c)) EXPECT_FALSE(std::filesystem::exists(file)) << file;
}

TEST_F(ArtifactRemovalTest, AFileThatCannotBeRemovedIsReportedAndTheLaterOnesStay) {
    auto c = command("true");
    client.captureTerminal(c);
    addCollectedFiles(c);
    // The session goes first, so only file removal can fail.
    ASSERT_EQ(world.tmux({"kill-session", "-t", c.sessionName()}).status, 0);
    ::chmod(paths.logsDirectory().c_str(), 0500);

    // Root may remove from a read-only folder, so the removal runs as an
    // unprivileged user there (without tmux: only the files are at stake).
    auto attempt = [&] {
        try {
            clientWithoutTmux().removeArtifacts(c);
            return false;
        } catch (const FileError& error) {
            // Only a FileError naming the log file counts as the expected report.
            return error.path() == paths.logFile(c);
        }
    };
    if (::geteuid() == 0) {
        // The unprivileged user must own the tree to reach it; lchown changes links themselves,
        // not their targets.
        ASSERT_EQ(::chown(world.root().c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown(paths.rootDirectory().c_str(), 65534, 65534), 0);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(paths.rootDirectory())) {
            ASSERT_EQ(::lchown(entry.path().c_str(), 65534, 65534), 0);
        }
        // The identity change happens in a child so the test keeps root; the gid is dropped before
        // the uid, since after setuid the process could no longer change its gid.
        pid_t child = ::fork();
        if (child == 0) {
            bool reported = ::setgid(65534) == 0 && ::setuid(65534) == 0 && attempt();
            // _Exit skips exit handlers and destructors inherited from the test process, handing
            // back only the result.
            std::_Exit(reported ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    } else {
        EXPECT_TRUE(attempt());
    }
    ::chmod(paths.logsDirectory().c_str(), 0700);
    // With the folder writable again for teardown, all four files must still exist: removal
    // stopped at the log file.
    for (const auto& file : artifacts(c)) EXPECT_TRUE(std::filesystem::exists(file)) << file;
}

}  // namespace
}  // namespace tavrin
