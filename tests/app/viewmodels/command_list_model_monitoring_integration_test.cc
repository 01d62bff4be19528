// The monitoring loop on a real GLib main loop against a real private tmux
// server, the built server program and a private session bus.
#include <gtest/gtest.h>

#include <glib.h>
#include <giomm.h>

#include <thread>

#include "app/services/process_runner.h"
#include "app/services/tmux_client_adapter.h"
#include "app/viewmodels/command_list_model.h"
#include "app/viewmodels/command_list_model_fixture.h"
#include "app/viewmodels/glib_main_loop_runtime.h"
#include "core/command_completion.h"
#include "core/command_runtime_process_runner.h"
#include "core/command_store.h"
#include "core/file_system.h"
#include "mcp/mcp_process.h"
#include "support/app/main_context.h"
#include "support/app/notification_server.h"
#include "support/app/session_bus_environment.h"
#include "support/isolated_tmux.h"

namespace tavrin::testing {
namespace {

using namespace std::chrono_literals;
using State = app::CommandRuntimeState;

// Registers the session-bus environment with gtest at static initialisation, so it is set up
// before any test here runs. The constant only exists to force that registration; the last test
// reads its address.
[[maybe_unused]] ::testing::Environment* const kSessionBus =
    ::testing::AddGlobalTestEnvironment(new SessionBusEnvironment);


// Builds a JSON-RPC 2.0 "tools/call" request for the server program. Each test writes one request
// and reads one reply line before writing the next, so the ids 1, 2, 3 stay in step with the
// replies.
Json toolCall(const std::string& tool, const Json& arguments, int id) {
    return Json{{"jsonrpc", "2.0"}, {"id", id}, {"method", "tools/call"},
                {"params", Json{{"name", tool}, {"arguments", arguments}}}};
}

// Each test gets its own private tmux world, application paths inside it and a GLib runtime. The
// model stays null until startModel, so a test can first write the store or start sessions outside
// the model.
class CommandListModelLiveTest : public ::testing::Test {
protected:
    // Declared first, so it is destroyed last: paths, runtime and model never outlive the tmux
    // server and folders they point into.
    IsolatedTmux world;
    ApplicationPaths paths{world.dataRoot()};
    std::shared_ptr<GlibMainLoopRuntime> runtime = std::make_shared<GlibMainLoopRuntime>();
    std::shared_ptr<CommandListModel> model;
    Cancellation cancellation;
    // Set by the monitor's end callback; the destructor waits on it.
    bool ended = false;

    CommandListModelLiveTest() { std::filesystem::create_directories(world.workingDirectory()); }
    // Cancels the loop, then pumps the default GLib context for up to 15 s until the loop reports
    // its end. This keeps a pass from still touching tmux or files while the members are torn
    // down. With no model, no loop was started and there is nothing to wait for.
    ~CommandListModelLiveTest() override {
        cancellation.cancel();
        if (model) runDefaultContextUntil([&] { return ended; }, 15s);
    }

    // Appends to the list already on disk rather than replacing it, so several saves in one test
    // add up.
    SavedCommand save(const std::string& text) {
        auto command = SavedCommand::make(Uuid::random(), "web", world.workingDirectory().string(), text, Timestamp::now());
        auto list = CommandStore::loadSynchronously(paths);
        list.push_back(command);
        CommandStore(paths).save(list, 1);
        return command;
    }
    // The settings file sits inside the isolated root. Monitoring starts at once, and the first
    // pass runs as the tests pump the default context.
    void startModel() {
        auto settings = std::make_shared<SettingsStore>(SettingsStore::kApplicationDomain, world.root() / "settings.json");
        model = CommandListModel::createForApplication(paths, std::make_shared<RecentCommandStore>(settings), runtime,
                                                       std::make_shared<FakeClipboard>());
        model->monitor(cancellation, [this] { ended = true; });
    }
    // A command with no entry reads as an empty list, so "not yet seen" and "no ports" compare the
    // same.
    std::vector<DetectedEndpoint> shownPorts(const SavedCommand& c) const {
        const auto& map = model->detectedEndpointsByCommandID().get();
        auto found = map.find(c.id);
        return found == map.end() ? std::vector<DetectedEndpoint>{} : found->second;
    }
    bool listed(const Uuid& id) const {
        const auto& list = model->commands().get();
        return std::any_of(list.begin(), list.end(), [&](const SavedCommand& c) { return c.id == id; });
    }
    // Gives an empty string when there is no alert, so the text can be streamed into assertion
    // messages and compared with "".
    std::string alertText() const {
        const auto& alert = model->alert().get();
        return alert ? alert->title + ": " + alert->message : "";
    }
};

TEST_F(CommandListModelLiveTest, ARunIsSeenWithItsPortThenStoppedAndAKilledSessionIsForgotten) {
    auto c = save("echo ready on http://localhost:4567/; sleep 60");
    startModel();
    // Waits for the first pass to learn the existing sessions before running, so the run is judged
    // against a known session set.
    ASSERT_TRUE(runDefaultContextUntil([&] { return CommandListModelProbe{*model}.knownSessions().has_value(); }));
    model->run(c);
    // The starting state is set by run itself, before any pass confirms the session.
    EXPECT_EQ(model->runtimeState(c), State::starting);
    // The port comes from the URL the command echoes, http on 4567.
    ASSERT_TRUE(runDefaultContextUntil([&] {
        return model->runtimeState(c) == State::running && shownPorts(c) == std::vector{DetectedEndpoint::make("http", 4567)};
    })) << alertText();
    // Written right after the ports are shown.
    std::optional<DetectedPortsSnapshot> snapshot;
    // The snapshot is written after the ports are shown, so it is polled for separately.
    ASSERT_TRUE(runDefaultContextUntil([&] {
        snapshot = DetectedPortsStore(paths).load(c);
        return snapshot && !snapshot->endpoints().empty();
    }));
    EXPECT_EQ(snapshot->endpoints(), shownPorts(c));
    EXPECT_TRUE(snapshot->logOffset());
    // Running the command records it as the only recent command.
    EXPECT_EQ(model->recentCommandIDs().get(), std::vector<Uuid>{c.id});

    model->stop(c);
    ASSERT_TRUE(runDefaultContextUntil([&] { return model->runtimeState(c) == State::idle; }, 5s));
    EXPECT_TRUE(shownPorts(c).empty());

    // Run again, then kill the session from outside.
    model->run(c);
    ASSERT_TRUE(runDefaultContextUntil([&] { return !shownPorts(c).empty(); })) << alertText();
    world.tmux({"kill-session", "-t", c.sessionName()});
    // A session killed from outside clears everything: the state goes idle, the ports go and the
    // snapshot file is deleted. The cached attach line is dropped too, as checked next, and no
    // alert is raised.
    ASSERT_TRUE(runDefaultContextUntil([&] {
        return model->runtimeState(c) == State::idle && shownPorts(c).empty() &&
               !fileExists(paths.detectedPortsFile(c));
    }));
    EXPECT_FALSE(CommandListModelProbe{*model}.cachedConfigurations().contains(c.id));
    EXPECT_EQ(alertText(), "");
}

TEST_F(CommandListModelLiveTest, CommandsTheServerProgramCreatesAndDeletesAppearAndGo) {
    startModel();
    // The built server program runs as a child and writes the same command store. The model only
    // learns of its changes through its own reload passes.
    ChildProcess server(builtServerExecutable(), ChildProcess::Options{});
    server.write(toolCall("create_command",
                          {{"workingDirectory", world.workingDirectory().string()}, {"command", "sleep 60"}}, 1)
                     .dump() +
                 "\n");
    // Reading the reply line waits until the server has handled the request.
    ASSERT_TRUE(server.readLine());
    ASSERT_TRUE(runDefaultContextUntil([&] { return model->commands().get().size() == 1; }, 5s));
    SavedCommand created = model->commands().get()[0];
    EXPECT_EQ(created.command, "sleep 60");

    // Started by the server: running here, its attach line cached.
    server.write(toolCall("run_command", {{"id", created.id.string()}}, 2).dump() + "\n");
    ASSERT_TRUE(server.readLine());
    ASSERT_TRUE(runDefaultContextUntil([&] {
        return model->runtimeState(created) == State::running &&
               CommandListModelProbe{*model}.cachedConfigurations().contains(created.id);
    }));

    server.write(toolCall("delete_command", {{"id", created.id.string()}}, 3).dump() + "\n");
    ASSERT_TRUE(server.readLine());
    ASSERT_TRUE(runDefaultContextUntil([&] { return !listed(created.id); }, 5s));
    EXPECT_FALSE(CommandListModelProbe{*model}.cachedConfigurations().contains(created.id));
    // Closing the server's input should let it exit on its own.
    server.closeInput();
    EXPECT_TRUE(server.waitForExit());
    EXPECT_EQ(alertText(), "");
}

TEST_F(CommandListModelLiveTest, AFolderDeletedBeforeARunIsReported) {
    // The quotes in the folder name check that the path is reported exactly as saved.
    auto gone = world.root() / "gone 'folder'";
    std::filesystem::create_directories(gone);
    auto c = SavedCommand::make(Uuid::random(), "web", gone.string(), "echo hi", Timestamp::now());
    CommandStore(paths).save({c}, 1);
    startModel();
    // The folder is removed after start-up but before the run, so only the check made at run time
    // can catch it.
    std::filesystem::remove(gone);
    ASSERT_TRUE(runDefaultContextUntil([&] { return CommandListModelProbe{*model}.knownSessions().has_value(); }));
    model->run(c);
    ASSERT_TRUE(runDefaultContextUntil([&] { return model->alert().get().has_value(); }));
    EXPECT_EQ(model->alert().get()->title, "Couldn’t run command");
    EXPECT_EQ(model->alert().get()->message, "The working directory does not exist or is not a folder: " + gone.string());
    // A failed start leaves no starting mark behind.
    EXPECT_EQ(model->runtimeState(c), State::idle);
}

TEST_F(CommandListModelLiveTest, AnEndedRunIsNotifiedOnceAndNeverByTheFirstPass) {
    Gio::init();
    const std::string& address = SessionBusEnvironment::address();
    NotificationServer notifications(address);
    // A counter keeps the application id distinct for each registration, in case the test runs
    // more than once in one process.
    static int applications = 0;
    auto app = Gio::Application::create("com.tavrin.ModelTest" + std::to_string(++applications),
                                        Gio::Application::Flags::DEFAULT_FLAGS);
    Gio::Application::set_default(app);
    ASSERT_TRUE(app->register_application());
    // Stops GDBus from exiting the test process when the bus connection closes.
    app->get_dbus_connection()->set_exit_on_close(false);

    // The folder is a repository, so that the first pass's end shows as a branch.
    ASSERT_EQ(CommandRuntimeProcessRunner::run("/usr/bin/git", {"init", "-q", world.workingDirectory().string()}).status, 0);
    // The command "true" ends at once, leaving a completion record.
    auto c = save("true");
    {
        // A run that ends before the loop starts.
        TmuxClient client(std::nullopt, paths, std::filesystem::path("/bin/zsh"), CommandListModel::kOpenFileLimit);
        // Started by a client outside the model, whose scope ends before the model exists.
        client.start(c);
    }
    auto completions = CommandCompletion::directory(paths);
    auto hasExitFile = [&] {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(completions, error)) {
            if (entry.path().extension() == ".exit") return true;
        }
        return false;
    };
    ASSERT_TRUE(eventually(hasExitFile, 10s));

    startModel();
    // A shown branch marks the end of the first pass. By then there is no notification yet, and
    // the exit file is still there: the first pass leaves it alone.
    ASSERT_TRUE(runDefaultContextUntil([&] { return !model->gitBranchesByCommandID().get().empty(); }));
    EXPECT_TRUE(notifications.calls().empty());
    EXPECT_TRUE(hasExitFile());
    // A later pass takes the completion and notifies exactly once, titled with the command.
    ASSERT_TRUE(runDefaultContextUntil([&] { return notifications.calls().size() == 1; }));
    EXPECT_EQ(notifications.calls()[0].summary, c.displayTitle());

    // A second run from the model: one more notification, and no repeat.
    model->run(c);
    ASSERT_TRUE(runDefaultContextUntil([&] { return notifications.calls().size() == 2; }));
    // Pumps 2.5 s with no stop condition, so a repeated notification would have time to arrive.
    runDefaultContextUntil([] { return false; }, 2500ms);
    EXPECT_EQ(notifications.calls().size(), 2u);

    // GLib's notification backend keeps a pointer to the application: it stays
    // until the process ends, as the real one does.
    static std::vector<Glib::RefPtr<Gio::Application>> kept;
    kept.push_back(app);
}

TEST(CommandListModelPassCost, APassCostsTheSameChildrenForOneAndManyIdleCommands) {
    IsolatedTmux world;
    ApplicationPaths paths(world.dataRoot());
    std::filesystem::create_directories(world.workingDirectory());
    // A lasting session keeps the tmux server up, so the listings succeed instead of failing.
    world.tmux({"new-session", "-d", "-s", "keeper"});  // a server that answers
    auto childrenPerPass = [&](int commandCount) {
        std::vector<SavedCommand> list;
        for (int i = 0; i < commandCount; ++i) {
            list.push_back(SavedCommand::make(Uuid::random(), "c" + std::to_string(i), world.workingDirectory().string(),
                                              "sleep 1", Timestamp::now()));
        }
        // Each call replaces the stored list with commandCount idle commands.
        CommandStore(paths).save(list, commandCount);
        auto runtime = std::make_shared<ManualMainLoopRuntime>();
        auto settings = std::make_shared<SettingsStore>(SettingsStore::kApplicationDomain, world.root() / "settings.json");
        auto model = CommandListModel::createForApplication(paths, std::make_shared<RecentCommandStore>(settings), runtime,
                                                            std::make_shared<FakeClipboard>());
        Cancellation cancellation;
        model->monitor(cancellation, [] {});
        // Runs the first pass before counting, so only a regular pass is measured.
        EXPECT_TRUE(runtime->runUntilIdle());
        // Counts the child processes launched during one timed pass.
        auto before = ProcessRunner::launchedChildCount();
        EXPECT_TRUE(runtime->advance(1s));
        auto children = ProcessRunner::launchedChildCount() - before;
        cancellation.cancel();
        // Drains the loop after cancelling, so the model and runtime can be dropped with no pass
        // left.
        EXPECT_TRUE(runtime->runUntilIdle());
        return children;
    };
    auto one = childrenPerPass(1);
    EXPECT_GE(one, 2u);  // the pane and session listings
    // Thirty idle commands cost as many children as one: the listings are shared across commands,
    // not made per command.
    EXPECT_EQ(childrenPerPass(30), one);
}

}  // namespace
}  // namespace tavrin::testing
