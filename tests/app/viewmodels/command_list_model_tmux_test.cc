// The model's terminal operations and delete through the real tmux client,
// against a private tmux server.
#include "app/viewmodels/command_list_model_fixture.h"

#include "app/services/process_runner.h"
#include "app/services/tmux_client_adapter.h"
#include "support/app/real_command_list_model.h"
#include "support/isolated_tmux.h"

namespace tavrin::testing {
namespace {

// Fixture that connects the real model and tmux client to an IsolatedTmux world, with its paths,
// working directory and settings file under the world's roots.
class CommandListModelTmuxTest : public ::testing::Test {
protected:
    IsolatedTmux world;
    ApplicationPaths paths{world.dataRoot()};
    std::shared_ptr<ManualMainLoopRuntime> runtime = std::make_shared<ManualMainLoopRuntime>();
    std::shared_ptr<FakeClipboard> clipboard = std::make_shared<FakeClipboard>();
    SavedCommand command = SavedCommand::make(Uuid::random(), "web", world.workingDirectory().string(), "echo hi",
                                              Timestamp::now());
    std::shared_ptr<CommandListModel> model;

    CommandListModelTmuxTest() { std::filesystem::create_directories(world.workingDirectory()); }
    // Drains the remaining main-loop work in the destructor body, which runs before members such
    // as the model and world are destroyed.
    ~CommandListModelTmuxTest() override { runtime->runUntilIdle(); }

    // Saves the single command as revision 1 before the model is built, so the model loads it from
    // disk. An empty tmuxSearch list leaves no tmux executable to find.
    CommandListModel& makeModel(std::vector<std::filesystem::path> tmuxSearch = tmuxCandidates()) {
        CommandStore(paths).save({command}, 1);
        model = makeRealCommandListModel(paths, runtime, world.root() / "settings.json", clipboard, tmuxSearch);
        return *model;
    }
    // Returns whatever configuration the callback delivered, or nullopt if it delivered none. A
    // failure is recorded if runUntilIdle does not report success.
    std::optional<TmuxTerminalConfiguration> open() {
        std::optional<TmuxTerminalConfiguration> opened;
        model->terminalConfigurationForDisplay(command, [&](auto configuration) { opened = configuration; });
        EXPECT_TRUE(runtime->runUntilIdle());
        return opened;
    }
    // Gives an empty string when there is no alert, so tests can compare titles directly.
    std::string alertTitle() const { return model->alert().get() ? model->alert().get()->title : ""; }
};

TEST_F(CommandListModelTmuxTest, OpeningMakesTheSessionOnceAndThenCostsNoChild) {
    makeModel();
    ASSERT_FALSE(world.hasSession(command.sessionName()));
    auto opened = open();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->sessionName, command.sessionName());
    EXPECT_EQ(opened->workingDirectory, command.workingDirectory);
    EXPECT_TRUE(world.hasSession(command.sessionName()));

    // The second open must return the same configuration without launching any child process,
    // which the launched-child counter shows before and after.
    auto before = ProcessRunner::launchedChildCount();
    EXPECT_EQ(open(), opened);
    EXPECT_EQ(ProcessRunner::launchedChildCount(), before);
    EXPECT_EQ(alertTitle(), "");
}

TEST_F(CommandListModelTmuxTest, CopyAllPutsThePanesTextOnTheClipboard) {
    makeModel();
    ASSERT_TRUE(open());
    // The shell turns $((6*7)) into 42, so finding copy-42 proves the pane's output was captured,
    // not just the typed line. The copy is retried through eventually because the output appears
    // with a delay.
    world.tmux({"send-keys", "-t", command.sessionName(), "echo copy-$((6*7))", "Enter"});
    ASSERT_TRUE(eventually([&] {
        model->copyAllTerminal(command);
        runtime->runUntilIdle();
        return clipboard->text && clipboard->text->find("copy-42") != std::string::npos;
    }));
    model->clearTerminal(command);
    ASSERT_TRUE(runtime->runUntilIdle());
    EXPECT_EQ(alertTitle(), "");
}

TEST_F(CommandListModelTmuxTest, WithoutTmuxOpeningAndClearingReportTheirFailures) {
    // With no tmux to find, each operation raises its own alert title and the clipboard is never
    // written.
    makeModel({});
    EXPECT_FALSE(open());
    EXPECT_EQ(alertTitle(), "Couldn’t open terminal");
    EXPECT_EQ(model->alert().get()->message, TmuxError::executableMissing().what());
    model->clearTerminal(command);
    ASSERT_TRUE(runtime->runUntilIdle());
    EXPECT_EQ(alertTitle(), "Couldn’t clear terminal");
    model->copyAllTerminal(command);
    ASSERT_TRUE(runtime->runUntilIdle());
    EXPECT_EQ(alertTitle(), "Couldn’t copy terminal");
    EXPECT_EQ(clipboard->writes, 0);
}

TEST_F(CommandListModelTmuxTest, DeleteEndsTheSessionAndRemovesTheCommandsFiles) {
    makeModel();
    ASSERT_TRUE(open());
    std::filesystem::create_directories(paths.logsDirectory());
    writeTextFile(paths.logFile(command), "output\n");
    // Deleting must end the tmux session, remove the log file written for the command, and save an
    // empty list that a fresh synchronous load also sees.
    model->deleteCommand(command);
    ASSERT_TRUE(runtime->runUntilIdle());
    EXPECT_EQ(alertTitle(), "");
    EXPECT_FALSE(world.hasSession(command.sessionName()));
    EXPECT_FALSE(std::filesystem::exists(paths.logFile(command)));
    EXPECT_TRUE(model->commands().get().empty());
    EXPECT_TRUE(CommandStore::loadSynchronously(paths).empty());
}

}  // namespace
}  // namespace tavrin::testing
