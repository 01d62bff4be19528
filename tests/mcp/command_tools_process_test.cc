// The command tools end to end: the built tavrin-mcp over pipes against real
// tmux and zsh. The server inherits the test's isolated world (data root,
// HOME, ZDOTDIR, XDG_*, TMUX_TMPDIR; TMUX unset).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>

#include "core/application_paths.h"
#include "core/command_store.h"
#include "core/settings_store.h"
#include "mcp/mcp_process.h"
#include "support/isolated_tmux.h"

// Declared for inheritingOptions, which copies the process environment entry by entry.
extern char** environ;

namespace tavrin::testing {
namespace {

using namespace std::chrono_literals;

// Passes the test's whole environment, as the isolated world set it up, on to a child server.
ChildProcess::Options inheritingOptions() {
    ChildProcess::Options options;
    for (char** entry = environ; *entry; ++entry) options.environment.emplace_back(*entry);
    return options;
}

// Builds a raw JSON-RPC 2.0 tools/call request. It is used by tests that write requests straight
// to a child's input instead of going through a ServerSession.
Json toolCall(const std::string& tool, const Json& arguments, const Json& id = 1) {
    return Json{{"jsonrpc", "2.0"}, {"id", id}, {"method", "tools/call"},
                {"params", Json{{"name", tool}, {"arguments", arguments}}}};
}

// world is declared before server, so the isolated environment is in place when inheritingOptions
// copies it and the server starts.
class CommandToolsProcessTest : public ::testing::Test {
protected:
    IsolatedTmux world;
    ApplicationPaths paths{world.dataRoot()};
    ServerSession server{builtServerExecutable(), inheritingOptions()};

    // A call's result; its text goes to `text`.
    Json call(const std::string& tool, const Json& arguments, std::string* text = nullptr) {
        Json response = server.request("tools/call", Json{{"name", tool}, {"arguments", arguments}});
        Json result = response["result"];
        // The message text is the text of the first content item.
        if (text) *text = result["content"][0]["text"];
        return result;
    }
    // Checks that the tool reported no error, then returns only its structured part.
    Json succeed(const std::string& tool, const Json& arguments, std::string* text = nullptr) {
        Json result = call(tool, arguments, text);
        EXPECT_EQ(result["isError"], false) << tool << ": " << result.dump();
        return result["structuredContent"];
    }
};

TEST_F(CommandToolsProcessTest, ACommandsWholeLifeThroughTheTools) {
    std::filesystem::create_directories(world.home() / "x" / "app");
    const std::string folder = (world.home() / "x" / "app").string();
    std::string text;
    // The folder goes through ~ and .. and comes back normalized. Command and alias are trimmed,
    // and the reply names the command by its alias.
    Json created = succeed("create_command",
                           {{"workingDirectory", "~/x/../x/app"},
                            {"command", " printf 'tavrin-%s\\n' ready; sleep 60 \n"},
                            {"alias", " demo "}},
                           &text);
    EXPECT_EQ(text, "Created demo.");
    EXPECT_EQ(created["command"]["workingDirectory"], folder);
    EXPECT_EQ(created["command"]["command"], "printf 'tavrin-%s\\n' ready; sleep 60");
    const std::string id = created["command"]["id"];
    // The stored record's JSON is exactly what the tool returned.
    EXPECT_EQ(CommandStore::loadSynchronously(paths).at(0).toJson(), created["command"]);

    Json log = succeed("get_command_log", {{"id", id}}, &text);
    EXPECT_EQ(text, "Read 0 log bytes from demo.");
    EXPECT_EQ(log["log"], (Json{{"text", ""}, {"cursor", 0}, {"truncated", false}}));
    // A zero wait returns at once with timedOut set, since nothing has run yet.
    Json tail = succeed("tail_command_log", {{"id", id}, {"waitMilliseconds", 0}}, &text);
    EXPECT_EQ(text, "No new log output from demo before the bounded wait ended.");
    EXPECT_EQ(tail["timedOut"], true);

    const Json running{{"status", "running"}, {"hasTerminalSession", true}};
    const Json idle{{"status", "idle"}, {"hasTerminalSession", true}};
    Json run = succeed("run_command", {{"id", id}}, &text);
    EXPECT_EQ(text, "Started demo.");
    EXPECT_EQ(run, (Json{{"command", created["command"]}, {"state", running}}));
    EXPECT_EQ(succeed("query_command_state", {{"id", id}}, &text)["state"], running);
    EXPECT_EQ(text, "demo is running.");

    // Tail from the start, passing each returned cursor on, until the line is there.
    std::string seen;
    // Each reply's cursor is passed to the next call, so every pass returns only output written
    // since the last one. The ten-second deadline bounds the loop.
    std::uint64_t cursor = 0;
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (seen.find("tavrin-ready") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        tail = succeed("tail_command_log", {{"id", id}, {"cursor", cursor}, {"waitMilliseconds", 500}});
        seen += tail["log"]["text"].get<std::string>();
        cursor = tail["log"]["cursor"];
        EXPECT_EQ(tail["state"], running);
    }
    EXPECT_NE(seen.find("tavrin-ready"), std::string::npos) << seen;
    // The byte count in the message equals the length of the returned text.
    log = succeed("get_command_log", {{"id", id}, {"maximumBytes", 98304}}, &text);
    EXPECT_EQ(text, "Read " + std::to_string(log["log"]["text"].get<std::string>().size()) + " log bytes from demo.");
    EXPECT_NE(log["log"]["text"].get<std::string>().find("tavrin-ready"), std::string::npos);

    // After SIGTERM the state is idle, while the terminal session remains.
    EXPECT_EQ(succeed("stop_command", {{"id", id}}, &text)["state"], idle);
    EXPECT_EQ(text, "Sent SIGTERM to demo.");
    EXPECT_EQ(succeed("query_command_state", {{"id", id}}, &text)["state"], idle);
    EXPECT_EQ(text, "demo is idle.");
    EXPECT_EQ(succeed("stop_command", {{"id", id}}, &text)["state"], idle);  // nothing to stop: same answer
    EXPECT_EQ(text, "Sent SIGTERM to demo.");
    // Restart from idle brings the command back to running.
    EXPECT_EQ(succeed("restart_command", {{"id", id}}, &text)["state"], running);
    EXPECT_EQ(text, "Restarted demo.");

    // includeRuntime adds each command's state and detected endpoints. With one command, the
    // message uses the singular.
    Json listed = succeed("list_commands", {{"includeRuntime", true}}, &text);
    EXPECT_EQ(text, "Listed 1 saved command in workspace order.");
    EXPECT_EQ(listed["commands"][0]["state"], running);
    EXPECT_EQ(listed["commands"][0]["detectedEndpoints"], Json::array());

    // Deleting a running command ends it with its session and removes its files.
    auto command = CommandStore::loadSynchronously(paths).at(0);
    // The favicon and ports files are written by hand so the delete can be checked against all
    // four kinds of file.
    std::filesystem::create_directories(paths.faviconsDirectory());
    std::filesystem::create_directories(paths.detectedPortsDirectory());
    writeTextFile(paths.faviconFile(command.id), "icon");
    writeTextFile(paths.detectedPortsFile(command), R"({"endpoints": [], "lastDetectedAt": 0})");
    const std::vector<std::filesystem::path> files{paths.logFile(command), paths.runnerFile(command),
                                                   paths.faviconFile(command.id), paths.detectedPortsFile(command)};
    for (const auto& file : files) ASSERT_TRUE(std::filesystem::exists(file)) << file;
    ASSERT_TRUE(world.hasSession(command.sessionName()));

    // The reply carries only the deleted command, with no state.
    EXPECT_EQ(succeed("delete_command", {{"id", id}}, &text), (Json{{"command", created["command"]}}));
    EXPECT_EQ(text, "Deleted demo.");
    for (const auto& file : files) EXPECT_FALSE(std::filesystem::exists(file)) << file;
    EXPECT_FALSE(world.hasSession(command.sessionName()));
    EXPECT_TRUE(CommandStore::loadSynchronously(paths).empty());
    succeed("list_commands", Json::object(), &text);
    EXPECT_EQ(text, "No commands saved.");
}

TEST_F(CommandToolsProcessTest, WorkspacesComeFromTheApplicationsSettings) {
    std::string text;
    auto a = succeed("create_command", {{"workingDirectory", world.workingDirectory().string()}, {"command", "ls"}});
    const std::string id = a["command"]["id"];
    const std::string web = "11111111-2222-4333-8444-555555555555", ops = "66666666-7777-4888-8999-AAAAAAAAAAAA";
    // SettingsStore here writes the same settings the server reads. Web lists the command twice
    // and ops lists it once.
    SettingsStore().setValue("workspaceData", Json::array({
                                                  Json{{"id", web}, {"name", "Web"}, {"commandIDs", {id, id}}},
                                                  Json{{"id", ops}, {"name", "Ops"}, {"commandIDs", {id}}, {"anchorDirectory", "/srv"}},
                                              }));
    Json listed = succeed("list_commands", Json::object());
    // A command's workspace ids follow workspace order and keep repeats: web twice, then ops.
    EXPECT_EQ(listed["commands"][0]["workspaceIDs"], Json::array({web, web, ops}));
    // order is the workspace's index in the stored list.
    EXPECT_EQ(listed["workspaces"][0]["order"], 0);
    EXPECT_EQ(listed["workspaces"][1]["order"], 1);
    EXPECT_EQ(listed["workspaces"][1]["anchorDirectory"], "/srv");

    // An id that is not a UUID drops the whole workspace list. The listing still succeeds, with no
    // workspace ids on the command.
    writeTextFile(SettingsStore().file(), R"({"workspaceData": [{"id": "nope", "name": "Web", "commandIDs": []}]})");
    Json result = call("list_commands", Json::object(), &text);
    EXPECT_EQ(result["isError"], false);
    EXPECT_EQ(text, "Listed 1 saved command in workspace order.");
    EXPECT_EQ(result["structuredContent"]["workspaces"], Json::array());
    EXPECT_EQ(result["structuredContent"]["commands"][0]["workspaceIDs"], Json::array());
}

TEST_F(CommandToolsProcessTest, ACorruptCommandListStaysByteIdentical) {
    // The data root must exist before the corrupt file can be written into it.
    std::filesystem::create_directories(world.dataRoot());
    const std::string corrupt = "[{\"id\": 1}";
    writeTextFile(paths.commandsFile(), corrupt);
    const std::string id = "11111111-2222-4333-8444-555555555555";
    for (const auto& [tool, arguments] : std::vector<std::pair<std::string, Json>>{
             {"create_command", {{"workingDirectory", world.workingDirectory().string()}, {"command", "ls"}}},
             {"edit_command", {{"id", id}, {"alias", "x"}}},
             {"delete_command", {{"id", id}}},
             {"list_commands", Json::object()},
         }) {
        Json result = call(tool, arguments);
        // Even list_commands fails on the unreadable list, and no structured content comes with
        // the error.
        EXPECT_EQ(result["isError"], true) << tool;
        EXPECT_FALSE(result.contains("structuredContent"));
        EXPECT_EQ(readTextFile(paths.commandsFile()), corrupt) << tool;
    }
}

TEST(CommandToolsProcesses, ConcurrentServersLoseNoCreatedCommand) {
    IsolatedTmux world;
    // Eight servers each creating 50 commands should leave 8 × 50 = 400 records.
    constexpr int kServers = 8, kCommandsEach = 50;
    std::vector<std::unique_ptr<ChildProcess>> servers;
    for (int i = 0; i < kServers; ++i) {
        servers.push_back(std::make_unique<ChildProcess>(builtServerExecutable(), inheritingOptions()));
    }
    // Each server gets its whole burst at once; all of them then race for the lock.
    for (int i = 0; i < kServers; ++i) {
        std::string burst;
        for (int j = 0; j < kCommandsEach; ++j) {
            // Request ids repeat across servers, since each server answers on its own pipe.
            burst += toolCall("create_command",
                              {{"workingDirectory", world.workingDirectory().string()},
                               {"command", "echo " + std::to_string(i) + "-" + std::to_string(j)}},
                              j)
                         .dump() +
                     "\n";
        }
        // The whole burst is written at once, so the servers' creates overlap in time.
        servers[i]->write(burst);
    }
    for (auto& server : servers) {
        for (int j = 0; j < kCommandsEach; ++j) {
            // One reply is read per request, each waited for up to sixty seconds. Standard error
            // is shown if a reply never comes.
            auto line = server->readLine(60s);
            ASSERT_TRUE(line) << server->standardError();
            Json response = Json::parse(*line);
            ASSERT_EQ(response["result"]["isError"], false) << *line;
        }
        // Closing input lets the server exit once it has answered everything.
        server->closeInput();
        EXPECT_TRUE(server->waitForExit());
    }

    auto commands = CommandStore::loadSynchronously(ApplicationPaths(world.dataRoot()));
    EXPECT_EQ(commands.size(), static_cast<std::size_t>(kServers * kCommandsEach));
    std::set<std::string> texts;
    for (const auto& command : commands) texts.insert(command.command);
    // "echo i-j" is distinct for every request, so 400 distinct texts means no create was lost or
    // overwritten by another.
    EXPECT_EQ(texts.size(), static_cast<std::size_t>(kServers * kCommandsEach));
}

}  // namespace
}  // namespace tavrin::testing
