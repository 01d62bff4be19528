// The model and several server processes changing one command list at once,
// on a real GLib main loop with the real store and tmux client.
#include <gtest/gtest.h>

#include <glibmm/main.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/viewmodels/command_list_model.h"
#include "app/viewmodels/command_list_model_fixture.h"
#include "app/viewmodels/glib_main_loop_runtime.h"
#include "core/command_store.h"
#include "mcp/mcp_process.h"
#include "support/isolated_tmux.h"

namespace tavrin::testing {
namespace {

using namespace std::chrono_literals;

Json toolCall(const std::string& tool, const Json& arguments, int id) {
    return Json{{"jsonrpc", "2.0"}, {"id", id}, {"method", "tools/call"},
                {"params", Json{{"name", tool}, {"arguments", arguments}}}};
}

TEST(CommandListModelSharedState, ChangesOfServersAndOfTheModelAllReachTheDisk) {
    IsolatedTmux world;
    ApplicationPaths paths(world.dataRoot());
    std::filesystem::create_directories(world.workingDirectory());
    std::vector<SavedCommand> initial;
    for (int i = 1; i <= 10; ++i) {
        initial.push_back(SavedCommand::make(Uuid::random(), "initial " + std::to_string(i),
                                             world.workingDirectory().string(), "echo " + std::to_string(i),
                                             Timestamp::now()));
    }
    CommandStore(paths).save(initial, 1);

    auto context = Glib::MainContext::create();
    auto loop = Glib::MainLoop::create(context);
    auto runtime = std::make_shared<GlibMainLoopRuntime>(context->gobj());
    auto settings = std::make_shared<SettingsStore>(SettingsStore::kApplicationDomain, world.root() / "settings.json");
    auto model = CommandListModel::createForApplication(paths, std::make_shared<RecentCommandStore>(settings), runtime,
                                                        std::make_shared<FakeClipboard>());
    ASSERT_EQ(model->commands().get().size(), 10u);

    constexpr int kServers = 4, kCreatesEach = 25, kModelAdds = 25;
    std::vector<std::unique_ptr<ChildProcess>> servers;
    for (int i = 0; i < kServers; ++i) {
        servers.push_back(std::make_unique<ChildProcess>(builtServerExecutable(), ChildProcess::Options{}));
        std::string burst;
        for (int j = 0; j < kCreatesEach; ++j) {
            burst += toolCall("create_command",
                              {{"workingDirectory", world.workingDirectory().string()},
                               {"command", "echo server " + std::to_string(i) + "-" + std::to_string(j)}},
                              j)
                         .dump() +
                     "\n";
            if (i == 0 && j == kCreatesEach / 2) {
                burst += toolCall("edit_command", {{"id", initial[2].id.string()}, {"command", "edited by agent"}}, 1000)
                             .dump() +
                         "\n";
            }
        }
        servers[i]->write(burst);
        servers[i]->closeInput();
    }

    // The model's changes, spread over the time the servers write.
    for (int j = 0; j < kModelAdds; ++j) {
        runtime->postAfter(std::chrono::milliseconds(4 * j), [&, j] {
            EXPECT_TRUE(model->add(world.workingDirectory().string(), "echo model " + std::to_string(j), ""));
            if (j == 5) {
                EXPECT_TRUE(model->update(model->commands().get()[0], world.workingDirectory().string(),
                                          "edited by user", "first"));
            }
            if (j == 10) model->deleteCommand(model->commands().get()[1]);
        });
    }

    // Done once every server ended and the model saved all it changed.
    std::vector<bool> ended(kServers, false);
    bool timedOut = false;
    auto check = Glib::TimeoutSource::create(20);
    check->connect([&] {
        for (int i = 0; i < kServers; ++i) {
            if (!ended[i]) ended[i] = servers[i]->waitForExit(0ms).has_value();
        }
        bool serversDone = std::all_of(ended.begin(), ended.end(), [](bool e) { return e; });
        if (serversDone && model->revision() == kModelAdds + 2 && !CommandListModelProbe{*model}.saving()) loop->quit();
        return true;
    });
    check->attach(context);
    auto deadline = Glib::TimeoutSource::create(60000);
    deadline->connect([&] {
        timedOut = true;
        loop->quit();
        return false;
    });
    deadline->attach(context);
    loop->run();
    check->destroy();
    deadline->destroy();
    ASSERT_FALSE(timedOut);
    EXPECT_FALSE(model->alert().get()) << model->alert().get()->message;

    auto disk = CommandStore::loadSynchronously(paths);
    EXPECT_EQ(disk.size(), 134u);
    auto find = [&](const Uuid& id) { return std::find_if(disk.begin(), disk.end(), [&](auto& c) { return c.id == id; }); };
    ASSERT_NE(find(initial[0].id), disk.end());
    EXPECT_EQ(find(initial[0].id)->command, "edited by user");
    EXPECT_EQ(find(initial[0].id)->alias, "first");
    EXPECT_EQ(find(initial[1].id), disk.end());
    ASSERT_NE(find(initial[2].id), disk.end());
    EXPECT_EQ(find(initial[2].id)->command, "edited by agent");
    auto count = [&](const std::string& prefix) {
        return std::count_if(disk.begin(), disk.end(), [&](auto& c) { return c.command.rfind(prefix, 0) == 0; });
    };
    EXPECT_EQ(count("echo server "), kServers * kCreatesEach);
    EXPECT_EQ(count("echo model "), kModelAdds);
    // The model's own additions keep their order.
    std::vector<std::string> added;
    for (const auto& c : disk) {
        if (c.command.rfind("echo model ", 0) == 0) added.push_back(c.command);
    }
    for (int j = 0; j < kModelAdds; ++j) EXPECT_EQ(added[j], "echo model " + std::to_string(j));
}

}  // namespace
}  // namespace tavrin::testing
