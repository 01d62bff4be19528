// The command tools in process, through the request handler's "tools/call",
// over a data root and tmux server of the test's own. The tail's sleeps go to
// a counting clock, so the number of polls is seen without waiting.
#include <gtest/gtest.h>

#include <functional>

#include "core/command_runtime_process_runner.h"
#include "core/detected_ports_snapshot.h"
#include "core/log_window.h"
#include "core/settings_store.h"
#include "mcp/mcp_request_handler.h"
#include "support/isolated_tmux.h"

namespace tavrin {
namespace {

using testing::readTextFile;
using testing::writeTextFile;

// Counts the tail's sleeps and lets a test act at a given one (output arriving
// during the wait) without sleeping at all.
class CountingClock final : public RuntimeClock {
public:
    // Every sleep must be exactly 50 ms, the tail's poll interval. The count is bumped before
    // `onSleep` runs, so the hook sees 1 on the first sleep, 2 on the second, and so on.
    void sleep(std::chrono::nanoseconds duration) override {
        EXPECT_EQ(duration, std::chrono::milliseconds(50));
        ++sleeps;
        if (onSleep) onSleep(sleeps);
    }
    // Tests reset this to zero before each call they measure. A null `onSleep` means sleeping has
    // no side effect.
    int sleeps = 0;
    std::function<void(int)> onSleep;
};

// The expected JSON for a stored record, used wherever a response must echo a command exactly as
// it was saved.
Json commandJson(const SavedCommand& command) { return command.toJson(); }

// Each test gets its own tmux server and data root from `world`. It also gets a handler whose
// tools share the fixture's counting clock.
class CommandToolsTest : public ::testing::Test {
protected:
    testing::IsolatedTmux world;
    // Members initialise in declaration order. `paths` reads `world`, and `handler` calls
    // `makeTools`, which reads `paths` and `clock`, so these members must stay above `handler`.
    ApplicationPaths paths{world.dataRoot()};
    std::shared_ptr<CountingClock> clock = std::make_shared<CountingClock>();
    // The default handler, over a runtime built with `std::nullopt` for its server and `/bin/zsh`
    // as the shell. Tests needing a different runtime build their own handler through `makeTools`.
    MCPRequestHandler handler{makeTools(std::make_shared<CommandRuntime>(std::nullopt, paths, std::filesystem::path("/bin/zsh"), 65536)),
                              std::nullopt};

    // Wraps a runtime in a command service over the fixture's paths. It hands every tool set the
    // same clock, so sleeps from any handler land in `clock->sleeps`.
    std::unique_ptr<MCPCommandTools> makeTools(std::shared_ptr<CommandRuntime> runtime) {
        return std::make_unique<MCPCommandTools>(MCPCommandService::make(paths, std::move(runtime)), clock);
    }

    std::string work() const { return world.workingDirectory().string(); }

    // The "result" of a tools/call through the whole frame.
    Json call(const std::string& tool, const Json& arguments, MCPRequestHandler* through = nullptr) {
        // A JSON-RPC 2.0 request with id 1, carrying the tool name and its arguments as the
        // "tools/call" params.
        Json request{{"jsonrpc", "2.0"}, {"id", 1}, {"method", "tools/call"},
                     {"params", Json{{"name", tool}, {"arguments", arguments}}}};
        // The handler's output callback may run more than once; each chunk is appended, and the
        // joined line is parsed as one response.
        std::string line;
        (through ? through : &handler)->handle(request.dump(), [&](std::string_view bytes) { line += bytes; });
        Json response = Json::parse(line);
        // A protocol-level error (no "result" key) fails the test. The caller then gets a null
        // `result` rather than a crash.
        EXPECT_TRUE(response.contains("result")) << line;
        return response["result"];
    }
    // A successful call's structured value; its text goes to `text`.
    Json succeed(const std::string& tool, const Json& arguments, std::string* text = nullptr) {
        Json result = call(tool, arguments);
        // A tool-level success has isError false. The human text, when asked for, is the first
        // content item's text.
        EXPECT_EQ(result["isError"], false) << result.dump();
        if (text) *text = result["content"][0]["text"];
        return result["structuredContent"];
    }
    std::string fail(const std::string& tool, const Json& arguments) {
        Json result = call(tool, arguments);
        // Compares the whole result, so a failure must be exactly one text item plus isError true,
        // with no structuredContent or other keys.
        EXPECT_EQ(result, (Json{{"content", Json::array({Json{{"type", "text"}, {"text", result["content"][0]["text"]}}})},
                                {"isError", true}}))
            << result.dump();
        return result["content"][0]["text"];
    }
    SavedCommand create(const Json& arguments) {
        // Round-trips the returned record through `SavedCommand::fromJson`, so later checks
        // compare typed records.
        return SavedCommand::fromJson(succeed("create_command", arguments)["command"]);
    }
};

// Listing wording depends on the count ("No commands saved.", singular, plural). Each command
// entry gains the ids of the workspaces that list it.
TEST_F(CommandToolsTest, ListTextsAndWorkspaceMembership) {
    std::string text;
    EXPECT_EQ(succeed("list_commands", Json::object(), &text), (Json{{"commands", Json::array()}, {"workspaces", Json::array()}}));
    EXPECT_EQ(text, "No commands saved.");

    // Three commands: `api` has an alias, while `web` and `lone` have none. `lone` is never placed
    // in a workspace.
    auto api = create({{"workingDirectory", work()}, {"command", "npm run dev"}, {"alias", "api"}});
    succeed("list_commands", Json::object(), &text);
    EXPECT_EQ(text, "Listed 1 saved command in workspace order.");
    auto web = create({{"workingDirectory", work()}, {"command", "make"}});
    auto lone = create({{"workingDirectory", work()}, {"command", "ls"}});

    // The second and the fourth workspace list "web", the fourth twice.
    auto w = [](const char* name, std::vector<Uuid> ids, std::optional<std::string> anchor = std::nullopt) {
        return SavedWorkspace{Uuid::random(), name, std::move(ids), std::move(anchor)};
    };
    // "Second" also lists a random id that matches no command, and nothing in the output refers to
    // it. "Fourth" lists `web` twice around `api`.
    std::vector<SavedWorkspace> workspaces{w("First", {api.id}, "/srv"), w("Second", {web.id, Uuid::random()}),
                                           w("Third", {api.id}), w("Fourth", {web.id, api.id, web.id})};
    // Writes the workspaces under the "workspaceData" setting that list_commands reads back.
    SettingsStore().setValue("workspaceData", encodeWorkspaces(workspaces));

    Json listed = succeed("list_commands", Json::object(), &text);
    EXPECT_EQ(text, "Listed 3 saved commands in workspace order.");
    auto entry = [](const SavedCommand& command, Json ids) {
        Json json = commandJson(command);
        json["workspaceIDs"] = std::move(ids);
        return json;
    };
    const std::string id0 = workspaces[0].id.string(), id1 = workspaces[1].id.string(), id2 = workspaces[2].id.string(),
                      id3 = workspaces[3].id.string();
    // Commands keep creation order. `workspaceIDs` has one entry per listing in workspace order,
    // with duplicates kept, so `web` gets id1, id3, id3 and `lone` gets an empty array.
    EXPECT_EQ(listed["commands"], Json::array({entry(api, {id0, id2, id3}), entry(web, {id1, id3, id3}),
                                               entry(lone, Json::array())}));
    ASSERT_EQ(listed["workspaces"].size(), 4u);
    // Each workspace is echoed as its own JSON plus an "order" field equal to its index, 0 to 3.
    for (int i = 0; i < 4; ++i) {
        Json expected = workspaces[i].toJson();
        expected["order"] = i;
        EXPECT_EQ(listed["workspaces"][i], expected);
    }
    // Optional fields are omitted rather than null: "Second" had no anchor and `web` no alias.
    EXPECT_FALSE(listed["workspaces"][1].contains("anchorDirectory"));
    EXPECT_FALSE(listed["commands"][1].contains("alias"));
    EXPECT_TRUE(listed["commands"][0]["createdAt"].is_number_float());
    // includeRuntime false gives the same result as leaving it out.
    EXPECT_EQ(succeed("list_commands", {{"includeRuntime", false}}), listed);

    // A workspace setting that does not decode hides the workspaces, nothing else.
    writeTextFile(SettingsStore().file(), R"({"workspaceData": [{"id": "x", "name": 1}]})");
    // The list still succeeds: workspaces come back empty and every command's `workspaceIDs` is
    // empty, while the commands themselves stay listed.
    Json withoutWorkspaces = succeed("list_commands", Json::object());
    EXPECT_EQ(withoutWorkspaces["workspaces"], Json::array());
    EXPECT_EQ(withoutWorkspaces["commands"][0]["workspaceIDs"], Json::array());
}

TEST_F(CommandToolsTest, ListWithRuntimeReportsEachCommandsStateOrItsError) {
    auto first = create({{"workingDirectory", work()}, {"command", "ls"}});
    auto second = create({{"workingDirectory", work()}, {"command", "ls"}, {"alias", "b"}});
    // Stores a detected-ports snapshot (port 3000) for `second`, to show that an idle command
    // still reports no endpoints.
    DetectedPortsStore(paths).save(DetectedPortsSnapshot::fromPorts({3000}, Timestamp::now(), 0), second);

    // Idle commands: a state and no endpoints, even beside a stored snapshot.
    Json listed = succeed("list_commands", {{"includeRuntime", true}});
    for (const Json& entry : listed["commands"]) {
        EXPECT_EQ(entry["state"], (Json{{"status", "idle"}, {"hasTerminalSession", false}}));
        EXPECT_EQ(entry["detectedEndpoints"], Json::array());
        EXPECT_FALSE(entry.contains("runtimeError"));
    }

    // Without tmux every command carries the runtime's error, and the list succeeds.
    MCPRequestHandler blind(makeTools(std::make_shared<CommandRuntime>(TmuxServer(std::nullopt), paths,
                                                                       std::filesystem::path("/bin/zsh"), 65536, nullptr)),
                            std::nullopt);
    // The runtime failure is per command and does not fail the call: each entry carries
    // `runtimeError` instead of `state` and `detectedEndpoints`, and the text still counts two
    // commands.
    Json result = call("list_commands", {{"includeRuntime", true}}, &blind);
    EXPECT_EQ(result["isError"], false);
    EXPECT_EQ(result["content"][0]["text"], "Listed 2 saved commands in workspace order.");
    for (const Json& entry : result["structuredContent"]["commands"]) {
        EXPECT_EQ(entry["runtimeError"], CommandRuntimeError::executableMissing().what());
        EXPECT_FALSE(entry.contains("state"));
        EXPECT_FALSE(entry.contains("detectedEndpoints"));
    }
    // Entries keep their order even when each one is an error.
    EXPECT_EQ(result["structuredContent"]["commands"][0]["id"], first.id.string());
}

TEST_F(CommandToolsTest, ListWithRuntimeAsksTmuxOnceWhateverTheNumberOfCommands) {
    std::vector<SavedCommand> commands;
    for (int index = 0; index < 6; ++index) {
        // Even indices run "sleep 60", which stays running; odd indices run "true", which exits
        // and leaves the command idle.
        commands.push_back(create({{"workingDirectory", work()}, {"command", index % 2 ? "true" : "sleep 60"}}));
    }
    for (const auto& command : commands) succeed("run_command", {{"id", command.id.string()}});

    // Counts child processes launched by the runtime's process runner. Listing six commands with
    // runtime state may launch at most two, so the cost does not grow with the number of commands.
    auto before = CommandRuntimeProcessRunner::launchedChildCount();
    Json listed = succeed("list_commands", {{"includeRuntime", true}});
    EXPECT_LE(CommandRuntimeProcessRunner::launchedChildCount() - before, 2u);
    // Each listed state must match what query_command_state reports for that command alone, and
    // even or odd indices must be running or idle.
    for (std::size_t index = 0; index < commands.size(); ++index) {
        Json state = succeed("query_command_state", {{"id", commands[index].id.string()}})["state"];
        EXPECT_EQ(listed["commands"][index]["state"], state) << index;
        EXPECT_EQ(state["status"], index % 2 ? "idle" : "running") << index;
    }
}

TEST_F(CommandToolsTest, CreateAndEditAnswerWithTheStoredRecord) {
    // The working directory "~/x/../x/app" is stored as the expanded, normalised `home/x/app`. The
    // command is trimmed of surrounding whitespace, and a non-string alias (42) is dropped.
    std::filesystem::create_directories(world.home() / "x" / "app");
    std::string text;
    Json created = succeed("create_command",
                           {{"workingDirectory", "~/x/../x/app"}, {"command", "\t npm run dev \n"}, {"alias", 42}}, &text);
    std::string folder = (world.home() / "x" / "app").string();
    EXPECT_EQ(text, "Created " + folder + ".");  // the stored folder, not the text sent
    auto command = SavedCommand::fromJson(created["command"]);
    EXPECT_EQ(command.workingDirectory, folder);
    EXPECT_EQ(command.command, "npm run dev");
    EXPECT_EQ(command.alias, std::nullopt);
    // The store holds exactly the one record the response returned.
    EXPECT_EQ(CommandStore::loadSynchronously(paths), CommandStore::List{command});
    EXPECT_EQ(created, (Json{{"command", commandJson(command)}}));
    EXPECT_TRUE(created["command"]["createdAt"].is_number_float());

    // The alias is trimmed to "api". The message names the alias when one exists and falls back to
    // the folder otherwise.
    succeed("create_command", {{"workingDirectory", work()}, {"command", "ls"}, {"alias", "  api  "}}, &text);
    EXPECT_EQ(text, "Created api.");

    // Ids are matched case-insensitively: the lowercase form finds the command. The alias "web "
    // is stored trimmed.
    Json edited = succeed("edit_command", {{"id", command.id.lowercaseString()}, {"alias", "web "}}, &text);
    EXPECT_EQ(text, "Updated web.");
    EXPECT_EQ(edited["command"]["alias"], "web");
    // A null alias removes the alias. A non-string command (5) is ignored here because another
    // field is valid, so the command text is unchanged and the message falls back to the folder.
    edited = succeed("edit_command", {{"id", command.id.string()}, {"alias", nullptr}, {"command", 5}}, &text);
    EXPECT_EQ(text, "Updated " + folder + ".");
    EXPECT_FALSE(edited["command"].contains("alias"));
    EXPECT_EQ(edited["command"]["command"], "npm run dev");
    // The store's first record matches the edited response exactly.
    EXPECT_EQ(CommandStore::loadSynchronously(paths)[0].toJson(), edited["command"]);
}

TEST_F(CommandToolsTest, BadInputIsAnErrorResultAndLeavesTheStoreAlone) {
    auto command = create({{"workingDirectory", work()}, {"command", "ls"}, {"alias", "api"}});
    // A regular file, used below as a working directory that exists but is not a directory.
    writeTextFile(world.root() / "plain", "x");
    const std::string id = command.id.string();
    const std::string unknown = Uuid::random().string();
    // The commands file before any bad call; every rejected call must leave it byte-identical.
    const std::string before = readTextFile(paths.commandsFile());

    struct Case {
        std::string tool;
        Json arguments;
        std::string message;
    };
    // Range error text for maximumBytes, whose allowed range is 1 to 98304. A non-integer number
    // gets this text, while a non-number gets the shorter "must be an integer."
    const std::string bytesRange = "maximumBytes must be an integer from 1 to 98304.";
    // Ids are not trimmed, so a leading space is "id must be a UUID." A numeric id counts as
    // missing, while the string "7" is a malformed UUID. Both cursor and maximumBytes separate
    // type errors from range errors. Argument errors outrank unknown ids, and a bad id outranks a
    // bad maximumBytes.
    const std::vector<Case> cases{
        {"list_commands", {{"includeRuntime", 1}}, "includeRuntime must be a boolean."},
        {"list_commands", {{"includeRuntime", "true"}}, "includeRuntime must be a boolean."},
        {"create_command", Json::object(), "workingDirectory is required."},
        {"create_command", {{"workingDirectory", ""}, {"command", "ls"}}, "workingDirectory is required."},
        {"create_command", {{"workingDirectory", work()}}, "command is required."},
        {"create_command", {{"workingDirectory", (world.root() / "plain").string()}, {"command", "ls"}},
         "The working directory does not exist: " + (world.root() / "plain").string()},
        {"create_command", {{"workingDirectory", work()}, {"command", " \n "}}, "Command must not be empty."},
        {"edit_command", {{"id", "not-a-uuid"}}, "id must be a UUID."},
        {"edit_command", {{"id", " " + id}, {"alias", "x"}}, "id must be a UUID."},
        {"edit_command", {{"id", id}}, "Provide alias, workingDirectory, or command."},
        {"edit_command", {{"id", id}, {"workingDirectory", 3}}, "Provide alias, workingDirectory, or command."},
        {"edit_command", {{"id", unknown}, {"alias", "x"}}, "No command exists with ID " + unknown + "."},
        {"edit_command", {{"id", id}, {"command", ""}}, "Command must not be empty."},
        {"delete_command", {{"id", unknown}}, "No command exists with ID " + unknown + "."},
        {"delete_command", Json::object(), "id is required."},
        {"run_command", {{"id", unknown}}, "No command exists with ID " + unknown + "."},
        {"stop_command", {{"id", 7}}, "id is required."},
        {"restart_command", {{"id", "7"}}, "id must be a UUID."},
        {"query_command_state", {{"id", unknown}}, "No command exists with ID " + unknown + "."},
        {"get_command_log", {{"id", id}, {"maximumBytes", 0}}, bytesRange},
        {"get_command_log", {{"id", id}, {"maximumBytes", 98305}}, bytesRange},
        {"get_command_log", {{"id", id}, {"maximumBytes", 750.5}}, bytesRange},
        {"get_command_log", {{"id", id}, {"maximumBytes", "5"}}, "maximumBytes must be an integer."},
        {"get_command_log", {{"id", id}, {"maximumBytes", true}}, "maximumBytes must be an integer."},
        {"get_command_log", {{"id", "x"}, {"maximumBytes", 0}}, "id must be a UUID."},  // the id first
        {"tail_command_log", {{"id", id}, {"cursor", -1}}, "cursor must be an integer from 0 to 18446744073709551615."},
        {"tail_command_log", {{"id", id}, {"cursor", 0.5}}, "cursor must be an integer from 0 to 18446744073709551615."},
        {"tail_command_log", {{"id", id}, {"cursor", "12"}}, "cursor must be an integer."},
        {"tail_command_log", {{"id", id}, {"cursor", nullptr}}, "cursor must be an integer."},
        {"tail_command_log", {{"id", id}, {"waitMilliseconds", 2001}}, "waitMilliseconds must be an integer from 0 to 2000."},
        {"tail_command_log", {{"id", unknown}, {"maximumBytes", 98305}}, bytesRange},  // arguments before the lookup
        {"tail_command_log", {{"id", unknown}}, "No command exists with ID " + unknown + "."},
    };
    // `fail` checks the exact error shape, and each case's tool and arguments are printed when its
    // message differs.
    for (const auto& c : cases) {
        EXPECT_EQ(fail(c.tool, c.arguments), c.message) << c.tool << " " << c.arguments.dump();
    }
    // No rejected call wrote the store or slept, so every check happens before any wait begins.
    EXPECT_EQ(readTextFile(paths.commandsFile()), before);
    EXPECT_EQ(clock->sleeps, 0);
}

TEST_F(CommandToolsTest, GetCommandLogReadsTheNewestBytes) {
    auto command = create({{"workingDirectory", work()}, {"command", "ls"}, {"alias", "api"}});
    std::string text;
    // With no log file, the log is empty with cursor 0 and not truncated. The command is idle with
    // no endpoints.
    Json log = succeed("get_command_log", {{"id", command.id.string()}}, &text);
    EXPECT_EQ(text, "Read 0 log bytes from api.");
    EXPECT_EQ(log, (Json{{"command", commandJson(command)},
                         {"state", Json{{"status", "idle"}, {"hasTerminalSession", false}}},
                         {"log", Json{{"text", ""}, {"cursor", 0}, {"truncated", false}}},
                         {"detectedEndpoints", Json::array()}}));

    std::filesystem::create_directories(paths.logsDirectory());
    // 29 bytes: "first line\n" (11), "second line\n" (12) and "third\n" (6).
    writeTextFile(paths.logFile(command), "first line\nsecond line\nthird\n");
    // The newest 16 bytes start inside "second line\n", so the text is cut at the next line start
    // to "third\n" and prefixed with the omission marker. The cursor is still the end, 29.
    log = succeed("get_command_log", {{"id", command.id.string()}, {"maximumBytes", 16}}, &text);
    const std::string expected = std::string(kLogOmissionMarker) + "third\n";
    EXPECT_EQ(log["log"], (Json{{"text", expected}, {"cursor", 29}, {"truncated", true}}));
    // The byte count in the message includes the marker's bytes, not only log bytes.
    EXPECT_EQ(text, "Read " + std::to_string(expected.size()) + " log bytes from api.");  // the marker counts
}

TEST_F(CommandToolsTest, TailPollsABoundedNumberOfTimesFromOneCursor) {
    auto command = create({{"workingDirectory", work()}, {"command", "ls"}, {"alias", "api"}});
    const std::string id = command.id.string();
    auto logFile = paths.logFile(command);
    std::filesystem::create_directories(paths.logsDirectory());
    // "old output\n" is 11 bytes; without a cursor the tail starts at the log's end, 11.
    writeTextFile(logFile, "old output\n");
    // Appends by rewriting the whole file with the old text plus the new bytes.
    auto append = [&](const std::string& bytes) { writeTextFile(logFile, readTextFile(logFile) + bytes); };

    // Nothing new: polls = ceil(wait / 50), the cursor is the log's end.
    struct Wait {
        Json wait;
        int sleeps;
    };
    // Sleeps are ceil(wait / 50): 0 gives 0, 1 through 50 give 1, 51 gives 2 and 2000 gives 40. A
    // null wait means the argument is left out, which gives 15 sleeps.
    for (const Wait& c : std::vector<Wait>{{0, 0}, {1, 1}, {30, 1}, {50, 1}, {51, 2}, {nullptr, 15}, {2000, 40}}) {
        clock->sleeps = 0;
        Json arguments{{"id", id}};
        if (!c.wait.is_null()) arguments["waitMilliseconds"] = c.wait;
        std::string text;
        Json tail = succeed("tail_command_log", arguments, &text);
        EXPECT_EQ(clock->sleeps, c.sleeps) << c.wait;
        EXPECT_EQ(text, "No new log output from api before the bounded wait ended.");
        EXPECT_EQ(tail["timedOut"], true);
        // A timed-out tail returns empty text, the cursor at the log's end and no truncation,
        // along with the command, its idle state and no endpoints.
        EXPECT_EQ(tail["log"], (Json{{"text", ""}, {"cursor", 11}, {"truncated", false}}));
        EXPECT_EQ(tail["state"]["status"], "idle");
        EXPECT_EQ(tail["command"], commandJson(command));
        EXPECT_EQ(tail["detectedEndpoints"], Json::array());
    }

    // Output that arrives during the wait ends it at the next poll.
    clock->sleeps = 0;
    // Appends during the third sleep, so the poll after it finds the output and the wait stops at
    // three sleeps.
    clock->onSleep = [&](int sleep) {
        if (sleep == 3) append("ready on 3000\n");
    };
    std::string text;
    Json tail = succeed("tail_command_log", {{"id", id}}, &text);
    EXPECT_EQ(clock->sleeps, 3);
    EXPECT_EQ(text, "Read new log output from api.");
    EXPECT_EQ(tail["timedOut"], false);
    // "ready on 3000\n" is 14 bytes, so the cursor moves from 11 to 25.
    EXPECT_EQ(tail["log"], (Json{{"text", "ready on 3000\n"}, {"cursor", 25}, {"truncated", false}}));
    clock->onSleep = nullptr;

    // Pending output and a cursor beyond the end both answer without sleeping.
    clock->sleeps = 0;
    // Cursor 4 points just past "old ", so the answer is "output\n" plus the new line, returned at
    // once with no sleep.
    tail = succeed("tail_command_log", {{"id", id}, {"cursor", 4}});
    EXPECT_EQ(tail["log"], (Json{{"text", "output\nready on 3000\n"}, {"cursor", 25}, {"truncated", false}}));
    // A cursor beyond the end is answered at once with empty text, the cursor clamped to 25, not
    // timed out, and the "Read new log output" wording.
    tail = succeed("tail_command_log", {{"id", id}, {"cursor", 1000}}, &text);
    EXPECT_EQ(text, "Read new log output from api.");
    EXPECT_EQ(tail["log"], (Json{{"text", ""}, {"cursor", 25}, {"truncated", false}}));
    EXPECT_EQ(tail["timedOut"], false);
    EXPECT_EQ(clock->sleeps, 0);

    // More than maximumBytes pending: the newest bytes, cut at a line, marked.
    std::string burst;
    for (int i = 0; i < 100; ++i) burst += "line " + std::to_string(i) + "\n";
    append(burst);
    tail = succeed("tail_command_log", {{"id", id}, {"cursor", 25}, {"maximumBytes", 20}});
    EXPECT_EQ(tail["log"], (Json{{"text", std::string(kLogOmissionMarker) + "line 98\nline 99\n"},
                                 {"cursor", 25 + burst.size()},
                                 {"truncated", true}}));
    EXPECT_EQ(clock->sleeps, 0);
}

}  // namespace
}  // namespace tavrin
