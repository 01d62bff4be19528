// The states of many commands from one listing of every pane, against what the
// per-command query answers for each, in a world of the test's own.
#include <gtest/gtest.h>

#include <atomic>

#include "core/command_runtime.h"
#include "core/command_runtime_process_runner.h"
#include "core/session_pane_listing.h"
#include "core/tmux_location.h"
#include "support/isolated_tmux.h"

namespace tavrin {
namespace {

using testing::eventually;
using Status = CommandRuntimeState::Status;

class CommandRuntimeStatesTest : public ::testing::Test {
protected:
    testing::IsolatedTmux world;
    ApplicationPaths paths{world.dataRoot()};
    std::shared_ptr<std::atomic<int>> children = std::make_shared<std::atomic<int>>(0);
    CommandRuntime runtime{TmuxServer(locateTmux(),
                                      [children = children](const std::filesystem::path& executable,
                                                            const std::vector<std::string>& arguments) {
                                          ++*children;
                                          return CommandRuntimeProcessRunner::run(executable, arguments);
                                      }),
                           paths, std::filesystem::path("/bin/zsh"), 65536, nullptr};

    SavedCommand command(const std::string& text) const {
        return SavedCommand::make(Uuid::random(), std::nullopt, world.workingDirectory().string(), text, Timestamp::now());
    }

    // Both answers for every command, compared entry by entry.
    void expectStatesEqualEachAlone(const std::vector<SavedCommand>& commands) {
        auto states = runtime.states(commands);
        ASSERT_EQ(states.size(), commands.size());
        for (std::size_t index = 0; index < commands.size(); ++index) {
            EXPECT_EQ(states[index], runtime.state(commands[index])) << "command " << index;
        }
    }
};

TEST_F(CommandRuntimeStatesTest, EveryKindOfCommandGetsTheStateItsOwnQueryGives) {
    std::filesystem::create_directories(world.workingDirectory());
    auto running = command("sleep 60");
    auto idle = command("true");
    auto missing = command("true");
    auto outdated = command("true");
    auto ended = command("true");
    auto otherWindow = command("sleep 60");
    for (const auto* c : {&running, &idle, &outdated, &ended, &otherWindow}) runtime.run(*c);
    ASSERT_EQ(runtime.state(running).status, Status::running);

    world.tmux({"set-option", "-t", outdated.sessionName(), "@tavrin-runner-version", "1"});
    // A shell that ended in a pane kept open: the session stays, its pane is dead.
    world.tmux({"set-option", "-t", ended.sessionName(), "remain-on-exit", "on"});
    world.tmux({"send-keys", "-t", ended.sessionName(), "exit", "Enter"});
    ASSERT_TRUE(eventually([&] { return world.display(ended.sessionName(), "#{pane_dead}") == "1"; }));
    // The busy window is no longer the current one.
    world.tmux({"new-window", "-t", otherWindow.sessionName()});
    // A session whose name the missing command's is a prefix of: tmux's target
    // lookup finds it, so both answers must too.
    auto prefixed = command("true");
    world.tmux({"new-session", "-d", "-s", prefixed.sessionName() + "-extra", "sleep 60"});

    std::vector<SavedCommand> commands{running, idle, missing, outdated, ended, otherWindow, prefixed};
    expectStatesEqualEachAlone(commands);
    EXPECT_EQ(runtime.states(commands)[0], (CommandRuntimeState{Status::running, true}));
    EXPECT_EQ(runtime.states({missing})[0], CommandRuntimeState{});
    EXPECT_EQ(runtime.states({prefixed})[0].hasTerminalSession, true);

    // Two sessions that the name is a prefix of are ambiguous: no session.
    world.tmux({"new-session", "-d", "-s", prefixed.sessionName() + "-more", "sleep 60"});
    expectStatesEqualEachAlone({prefixed});

    *children = 0;
    runtime.states(commands);
    EXPECT_EQ(children->load(), 1) << "one listing whatever the number of commands";
}

TEST_F(CommandRuntimeStatesTest, NoCommandsNoServerAndNoTmux) {
    EXPECT_TRUE(runtime.states({}).empty());
    EXPECT_EQ(children->load(), 0);

    // No server running: every command has no session, from the one failed listing.
    std::vector<SavedCommand> commands{command("true"), command("sleep 1")};
    expectStatesEqualEachAlone(commands);
    *children = 0;
    EXPECT_EQ(runtime.states(commands), (std::vector<CommandRuntimeState>(2, CommandRuntimeState{})));
    EXPECT_EQ(children->load(), 1);

    CommandRuntime withoutTmux{TmuxServer(std::nullopt), paths, std::filesystem::path("/bin/zsh"), 65536, nullptr};
    try {
        withoutTmux.states(commands);
        ADD_FAILURE() << "no tmux must fail";
    } catch (const CommandRuntimeError& error) {
        EXPECT_EQ(error.kind(), CommandRuntimeError::Kind::executableMissing);
    }
}

// Lines the listing cannot read never give a command another session's state:
// the command is asked about alone instead.
TEST(SessionPaneListing, AnswersOnlyWhereItsLinesAreReadable) {
    TmuxServer server(std::nullopt);
    auto listing = SessionPaneListing::parse(
        "1\t/dev/pts/1\t1\t1\tdead-pane\n"
        "1\t/dev/pts/2\t0\t0\tother-window\n"
        "garbage line naming broken-session\n"
        "1\t/dev/pts/3\t0\tx\tbad-flag\n"
        "1\t/dev/pts/4\t1\t1\tname\twith tab\n");
    EXPECT_EQ(listing.state("dead-pane", server, ForegroundGroupProbe::none), (CommandRuntimeState{Status::idle, true}));
    EXPECT_EQ(listing.state("other-window", server, ForegroundGroupProbe::none), (CommandRuntimeState{Status::idle, true}));
    EXPECT_EQ(listing.state("name\twith tab", server, ForegroundGroupProbe::none), (CommandRuntimeState{Status::idle, true}));
    EXPECT_EQ(listing.state("broken-session", server, ForegroundGroupProbe::none), std::nullopt);
    EXPECT_EQ(listing.state("bad-flag", server, ForegroundGroupProbe::none), std::nullopt);
    EXPECT_EQ(listing.state("absent", server, ForegroundGroupProbe::none), CommandRuntimeState{});
    EXPECT_EQ(listing.state("dead", server, ForegroundGroupProbe::none), (CommandRuntimeState{Status::idle, true}))
        << "a unique prefix finds its session, as tmux's target lookup does";
    EXPECT_EQ(listing.state("", server, ForegroundGroupProbe::none), std::nullopt);
}

}  // namespace
}  // namespace tavrin
