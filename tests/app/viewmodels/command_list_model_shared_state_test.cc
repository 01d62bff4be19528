// The model and server processes changing one command list at once: many
// writers on a real GLib main loop with the real store and tmux client, and
// the model's edits beside an agent's, where each side's change of its own
// fields survives.
#include <gtest/gtest.h>

#include <glibmm/main.h>

#include <algorithm>
#include <functional>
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

// Builds one JSON-RPC 2.0 tools/call request with the given tool, arguments and id, ready to be
// serialized as one input line for a server.
Json toolCall(const std::string& tool, const Json& arguments, int id) {
    return Json{{"jsonrpc", "2.0"}, {"id", id}, {"method", "tools/call"},
                {"params", Json{{"name", tool}, {"arguments", arguments}}}};
}

// Ten commands are saved at revision 1. Four server processes each get 25 create_command lines in
// one burst, with one edit of the third command halfway through server 0's burst. Meanwhile the
// model adds 25 commands every 4 ms, edits the first command and deletes the second. The test
// passes only if every change from every writer ends up in the stored file on a real GLib loop.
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
            // With 25 creates this is j == 12. The id 1000 keeps the edit's response apart from
            // the creates' ids 0 to 24.
            if (i == 0 && j == kCreatesEach / 2) {
                burst += toolCall("edit_command", {{"id", initial[2].id.string()}, {"command", "edited by agent"}}, 1000)
                             .dump() +
                         "\n";
            }
        }
        // The whole burst is written before the input is closed, so each server reaches end of
        // input, handles every line and then exits, which the check below waits for.
        servers[i]->write(burst);
        servers[i]->closeInput();
    }

    // The model's changes, spread over the time the servers write.
    for (int j = 0; j < kModelAdds; ++j) {
        // The adds fire at 0, 4, ... 96 ms, while the servers are writing.
        runtime->postAfter(std::chrono::milliseconds(4 * j), [&, j] {
            EXPECT_TRUE(model->add(world.workingDirectory().string(), "echo model " + std::to_string(j), ""));
            if (j == 5) {
                // The model's first listed command is initial[0], as the disk checks below expect.
                // At j == 10, index 1 is initial[1], which gets deleted.
                EXPECT_TRUE(model->update(model->commands().get()[0], world.workingDirectory().string(),
                                          "edited by user", "first"));
            }
            if (j == 10) model->deleteCommand(model->commands().get()[1]);
        });
    }

    // Done once every server ended and the model saved all it changed.
    std::vector<bool> ended(kServers, false);
    bool timedOut = false;
    // Polls every 20 ms, and returning true keeps the poll alive until the loop quits.
    auto check = Glib::TimeoutSource::create(20);
    check->connect([&] {
        for (int i = 0; i < kServers; ++i) {
            // A zero wait only polls, and a server once seen ended stays counted as ended.
            if (!ended[i]) ended[i] = servers[i]->waitForExit(0ms).has_value();
        }
        bool serversDone = std::all_of(ended.begin(), ended.end(), [](bool e) { return e; });
        // The model made 25 adds, one update and one delete, so its revision reaches 25 + 2 = 27.
        // Its last save must also be finished before the loop stops.
        if (serversDone && model->revision() == kModelAdds + 2 && !CommandListModelProbe{*model}.saving()) loop->quit();
        return true;
    });
    check->attach(context);
    // A 60 s limit, and returning false removes this source after it fires once.
    auto deadline = Glib::TimeoutSource::create(60000);
    deadline->connect([&] {
        timedOut = true;
        loop->quit();
        return false;
    });
    deadline->attach(context);
    loop->run();
    // Both sources are destroyed so that neither fires after the loop has returned.
    check->destroy();
    deadline->destroy();
    ASSERT_FALSE(timedOut);
    EXPECT_FALSE(model->alert().get()) << model->alert().get()->message;

    auto disk = CommandStore::loadSynchronously(paths);
    // 10 initial commands, minus 1 deleted, plus 4 × 25 server creates, plus 25 model adds, gives
    // 134.
    EXPECT_EQ(disk.size(), 134u);
    auto find = [&](const Uuid& id) { return std::find_if(disk.begin(), disk.end(), [&](auto& c) { return c.id == id; }); };
    ASSERT_NE(find(initial[0].id), disk.end());
    EXPECT_EQ(find(initial[0].id)->command, "edited by user");
    EXPECT_EQ(find(initial[0].id)->alias, "first");
    EXPECT_EQ(find(initial[1].id), disk.end());
    ASSERT_NE(find(initial[2].id), disk.end());
    EXPECT_EQ(find(initial[2].id)->command, "edited by agent");
    auto count = [&](const std::string& prefix) {
        // rfind from position 0 matches only at the start, so this counts commands that begin with
        // the prefix.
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

class CommandListAgentEditsTest : public CommandListModelTest {
protected:
    // The agent is the built server started with serverEnvironment(dir), and the tests expect its
    // edits to show in realDisk().
    ServerSession agent{builtServerExecutable(), ChildProcess::Options{{}, serverEnvironment(dir), false}};

    CommandListAgentEditsTest() { std::filesystem::create_directories(otherFolder()); }

    // The folder name has a space and quotes in it.
    std::filesystem::path otherFolder() const { return dir / "other 'dir'"; }

    // Stores these aliases at revision 1 and then makes the model over the real store, so the
    // model and the agent share one file.
    void start(std::initializer_list<const char*> names) {
        CommandStore(paths).save(commands(names), 1);
        makeModelOverRealStore();
    }
    // An acknowledged tool call of the agent.
    void agentCalls(const std::string& tool, const Json& arguments) {
        Json response = agent.request("tools/call", Json{{"name", tool}, {"arguments", arguments}});
        // isError false means the server reported the tool call as successful.
        ASSERT_EQ(response["result"]["isError"], false) << tool << ": " << response.dump();
    }
    // One monitoring pass, which shows the stored list.
    void reload() {
        probe().pass(false);
        idle();
    }
    SavedCommand listed(const std::string& alias) const {
        for (const auto& c : model->commands().get()) {
            if (c.alias == alias) return c;
        }
        // Records the failure and returns a fresh command so the caller can still go on.
        ADD_FAILURE() << alias << " is not listed";
        return command(alias);
    }
    std::optional<SavedCommand> stored(const Uuid& id) const {
        for (const auto& c : realDisk()) {
            if (c.id == id) return c;
        }
        return std::nullopt;
    }
    // The sheet's three texts as it shows `command`.
    struct Sheet {
        std::string folder, line, alias;
    };
    // A missing alias shows as empty text.
    static Sheet sheetOf(const SavedCommand& c) { return {c.workingDirectory, c.command, c.alias.value_or("")}; }
    // The command the sheet opened with goes in as the base, so the model can tell which fields
    // the user actually changed.
    bool save(const SavedCommand& openedWith, const Sheet& sheet) {
        return model->update(openedWith, sheet.folder, sheet.line, sheet.alias);
    }
};

// For each case the agent changes one field through the server. The user's sheet, opened on the
// command as listed before that edit, changes another field. After the save, both the stored
// command and the reloaded list must hold both changes.
TEST_F(CommandListAgentEditsTest, AnAgentsEditOfOneFieldAndTheUsersEditOfAnotherBothStay) {
    struct Case {
        const char* name;
        Json agentChange;
        std::function<void(Sheet&)> userChange;
        bool reloadBeforeSaving;  // the model already shows the agent's edit; the sheet does not
        std::function<void(SavedCommand&)> expected;
    };
    std::vector<Case> cases{
        {"A", {{"command", "edited by agent"}}, [](Sheet& s) { s.alias = "renamed"; }, false,
         [](SavedCommand& c) { c.command = "edited by agent", c.alias = "renamed"; }},
        {"B", {{"command", "edited by agent"}}, [](Sheet& s) { s.alias = "renamed"; }, true,
         [](SavedCommand& c) { c.command = "edited by agent", c.alias = "renamed"; }},
        {"C", {{"alias", "by agent"}}, [&](Sheet& s) { s.folder = otherFolder().string(); }, false,
         [&](SavedCommand& c) { c.alias = "by agent", c.workingDirectory = otherFolder().string(); }},
        {"D", {{"workingDirectory", otherFolder().string()}}, [](Sheet& s) { s.line = "make serve"; }, true,
         [&](SavedCommand& c) { c.workingDirectory = otherFolder().string(), c.command = "make serve"; }},
        // The user cleared the alias: that is a change of its own.
        {"E", {{"command", "edited by agent"}}, [](Sheet& s) { s.alias = " "; }, false,
         [](SavedCommand& c) { c.command = "edited by agent", c.alias.reset(); }},
        // Both changed the command: the user's save comes last and wins.
        {"F", {{"command", "edited by agent"}, {"alias", "by agent"}}, [](Sheet& s) { s.line = "by user"; }, false,
         [](SavedCommand& c) { c.command = "by user", c.alias = "by agent"; }},
    };
    start({"A", "B", "C", "D", "E", "F"});
    std::int64_t revision = 0;
    for (const auto& [name, agentChange, userChange, reloadBeforeSaving, expectedChange] : cases) {
        SCOPED_TRACE(name);
        auto opened = listed(name);  // the sheet opens on the command as listed now
        auto arguments = agentChange;
        arguments["id"] = opened.id.string();
        agentCalls("edit_command", arguments);
        if (reloadBeforeSaving) reload();
        auto sheet = sheetOf(opened);
        userChange(sheet);
        ASSERT_TRUE(save(opened, sheet));
        // Each save is one model edit, so the revision counts 1 through 6 across the cases.
        EXPECT_EQ(model->revision(), ++revision);
        idle();
        auto expected = opened;
        expectedChange(expected);
        EXPECT_EQ(stored(opened.id), expected);
        reload();
        const auto& list = model->commands().get();
        auto shownNow = std::find_if(list.begin(), list.end(), [&](const SavedCommand& c) { return c.id == opened.id; });
        ASSERT_NE(shownNow, list.end());
        EXPECT_EQ(*shownNow, expected);
    }
    // A and B were renamed, C took the agent's alias, D kept "D", E's cleared alias is shown as
    // "?" by aliases, and F took the agent's alias.
    EXPECT_EQ(aliases(realDisk()), "renamedrenamedby agentD?by agent");
    EXPECT_EQ(realDisk(), model->commands().get());
    EXPECT_FALSE(model->alert().get());
}

TEST_F(CommandListAgentEditsTest, ASheetSavedAfterTheAgentDeletedItsCommandBringsNothingBack) {
    using Texts = std::pair<std::string, std::string>;
    const Texts notFound{"Command not found", "The command may have been deleted."};
    start({"A", "B", "C"});

    // Not reloaded yet: the sheet closes, the save finds nothing to change
    // and says so; the next reload takes the command off the list.
    auto a = listed("A");
    agentCalls("delete_command", {{"id", a.id.string()}});
    auto sheet = sheetOf(a);
    sheet.alias = "renamed";
    // The model still lists A, so update accepts the save. The missing command only shows up in
    // the background save, and its alert comes after idle.
    EXPECT_TRUE(save(a, sheet));
    EXPECT_FALSE(model->alert().get());
    idle();
    EXPECT_EQ(alertTexts(), notFound);
    EXPECT_EQ(stored(a.id), std::nullopt);
    EXPECT_EQ(aliases(realDisk()), "BC");
    model->setAlert(std::nullopt);
    reload();
    EXPECT_EQ(shown(), "BC");
    EXPECT_FALSE(model->alert().get());

    // Reloaded first: the sheet stays open with the alert, nothing is saved.
    auto b = listed("B");
    agentCalls("delete_command", {{"id", b.id.string()}});
    reload();
    // After the reload B is no longer listed, so update refuses the save and alerts at once.
    EXPECT_FALSE(save(b, sheetOf(b)));
    EXPECT_EQ(alertTexts(), notFound);
    idle();
    EXPECT_EQ(aliases(realDisk()), "C");
    // Only A's accepted save counted as an edit, so the revision is still 1.
    EXPECT_EQ(model->revision(), 1);

    // A duplicate is the user's own add: the copy is stored.
    auto c = listed("C");
    agentCalls("delete_command", {{"id", c.id.string()}});
    model->setAlert(std::nullopt);
    // The copy of the deleted C is a new command, so after the save it is the only command stored.
    auto copy = model->duplicate(c);
    ASSERT_TRUE(copy);
    idle();
    EXPECT_FALSE(model->alert().get());
    EXPECT_EQ(realDisk(), std::vector<SavedCommand>{*copy});
}

// A move carries only the order. The agent's changes to C's command and alias survive both moves.
// A command the agent deleted does not come back on disk, even though the model shows it moved
// until the next reload.
TEST_F(CommandListAgentEditsTest, AMoveCarriesOnlyTheOrderAndNeverBringsBackADeletedCommand) {
    start({"A", "B", "C", "D"});
    auto c = listed("C");
    agentCalls("edit_command", {{"id", c.id.string()}, {"command", "edited by agent"}, {"alias", "agent's"}});

    // A drop at an index and a drop onto a row, both from the list the model
    // read before the agent's edit.
    model->moveCommands(std::vector<std::string>{c.id.string()}, 0);
    idle();
    auto disk = realDisk();
    EXPECT_EQ(aliases(disk), "agent'sABD");
    EXPECT_EQ(disk[0].command, "edited by agent");
    // Dropped onto B's row, C goes right after B: "agent'sABD" becomes "ABagent'sD".
    model->moveCommands(std::vector<std::string>{c.id.string()}, listed("B").id);
    idle();
    EXPECT_EQ(aliases(realDisk()), "ABagent'sD");
    EXPECT_EQ(stored(c.id)->command, "edited by agent");

    // A drag of a command the agent deleted meanwhile moves nothing on disk.
    auto d = listed("D");
    agentCalls("delete_command", {{"id", d.id.string()}});
    model->moveCommands(std::vector<std::string>{d.id.string()}, 0);
    // The model reorders its own list at once, with D first, before the save finds D gone from
    // disk.
    EXPECT_EQ(shown(), "DABC");
    idle();
    EXPECT_EQ(aliases(realDisk()), "ABagent's");
    EXPECT_FALSE(model->alert().get());
    reload();
    EXPECT_EQ(shown(), "ABagent's");
}

}  // namespace
}  // namespace tavrin::testing
