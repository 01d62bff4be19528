// Outside input that reaches tmux and the shell through the server: folder and
// data-root names holding tmux formats, control characters, oversize commands
// and log paths that are not regular files. The built tavrin-mcp over pipes
// against real tmux and zsh.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>

#include "core/application_paths.h"
#include "core/command_store.h"
#include "core/typeable_command.h"
#include "mcp/mcp_process.h"
#include "support/hostile_names.h"
#include "support/isolated_tmux.h"

// The process environment, copied into each server's options.
extern char** environ;

namespace tavrin::testing {
namespace {

using namespace std::chrono_literals;

// Reads only regular files and returns empty text otherwise. Polling a log path that is missing or
// a FIFO therefore never opens it, and cannot block waiting for a writer.
std::string fileText(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return {};
    return readTextFile(file);
}

// Whether the log's current text shows `line`, as judged by the shared `printedLine` helper.
bool printedInLog(const std::filesystem::path& log, const std::string& line) { return printedLine(fileText(log), line); }

class HostileInputProcessTest : public ::testing::Test {
protected:
    IsolatedTmux world;

    // A server whose data root is `dataRoot` (the world's own by default).
    std::unique_ptr<ServerSession> startServer(const std::filesystem::path& dataRoot) {
        // Copies the environment without any TAVRIN_HOME entry (rfind at 0 tests the prefix), then
        // adds one for `dataRoot`, so the server sees exactly one.
        ChildProcess::Options options;
        for (char** entry = environ; *entry; ++entry) {
            if (std::string(*entry).rfind("TAVRIN_HOME=", 0) != 0) options.environment.emplace_back(*entry);
        }
        options.environment.push_back("TAVRIN_HOME=" + dataRoot.string());
        return std::make_unique<ServerSession>(builtServerExecutable(), options);
    }

    // Returns the JSON-RPC result of a tools/call sent to the running server.
    static Json call(ServerSession& server, const std::string& tool, const Json& arguments) {
        return server.request("tools/call", Json{{"name", tool}, {"arguments", arguments}})["result"];
    }
    static std::string errorText(ServerSession& server, const std::string& tool, const Json& arguments) {
        Json result = call(server, tool, arguments);
        EXPECT_EQ(result["isError"], true) << tool << ": " << result.dump();
        return result["content"][0]["text"];
    }
    // Creates a command that must succeed and returns the stored record.
    static Json created(ServerSession& server, const std::filesystem::path& folder, const std::string& command) {
        Json result = call(server, "create_command", {{"workingDirectory", folder.string()}, {"command", command}});
        EXPECT_EQ(result["isError"], false) << result.dump();
        return result["structuredContent"]["command"];
    }
    // Builds the log path as `<dataRoot>/Logs/<id>.log` by hand rather than through
    // ApplicationPaths, so the test also pins that layout.
    static std::filesystem::path logOf(const std::filesystem::path& dataRoot, const Json& command) {
        return dataRoot / "Logs" / (command["id"].get<std::string>() + ".log");
    }
};

TEST_F(HostileInputProcessTest, FolderAndDataRootNamesHoldingTmuxFormatsReachTmuxAsTheyAre) {
    // Each hostile name is used in both a data-root name and a folder name, with a fresh server
    // for each name.
    for (const auto& name : hostileTmuxNames()) {
        SCOPED_TRACE(name);
        auto dataRoot = world.root() / ("data " + name);
        auto folder = world.root() / "folders" / name;
        std::filesystem::create_directories(folder);
        auto server = startServer(dataRoot);
        Json command = created(*server, folder, "pwd");
        // The folder is stored exactly as given.
        EXPECT_EQ(command["workingDirectory"], folder.string());
        EXPECT_EQ(call(*server, "run_command", {{"id", command["id"]}})["isError"], false);

        // The folder's own line, byte for byte, printed in the pane and piped to the log.
        EXPECT_TRUE(eventually([&] { return printedInLog(logOf(dataRoot, command), folder.string()); }))
            << fileText(logOf(dataRoot, command));
        // The marker file named by `kFormatMarkerName` must not appear in the home directory.
        EXPECT_FALSE(std::filesystem::exists(world.home() / kFormatMarkerName));
    }
}

TEST_F(HostileInputProcessTest, ControlCharactersAreRefusedAtCreateAndEditLeavingTheStoreAlone) {
    auto server = startServer(world.dataRoot());
    std::filesystem::create_directories(world.workingDirectory());
    Json kept = created(*server, world.workingDirectory(), "echo kept");
    auto store = world.dataRoot() / "commands.json";
    const std::string before = readTextFile(store);

    // Every C0 control except LF (31 values), plus DEL, makes 32. LF is left out because
    // multi-line commands are accepted.
    std::vector<unsigned char> controls;
    for (unsigned char c = 0; c < 0x20; ++c) {
        if (c != '\n') controls.push_back(c);
    }
    controls.push_back(0x7F);
    ASSERT_EQ(controls.size(), 32u);  // C0 without LF, and DEL
    for (unsigned char c : controls) {
        char code[8];
        // Four uppercase hex digits for the U+ code in the message: 0x1B gives "001B".
        std::snprintf(code, sizeof code, "%04X", c);
        SCOPED_TRACE(code);
        // The control character sits between "echo a" and "b".
        std::string text = std::string("echo a") + static_cast<char>(c) + "b";
        std::string expected = std::string("The command contains a control character (U+") + code +
                               "), which cannot be typed into a shell.";
        EXPECT_EQ(errorText(*server, "create_command", {{"workingDirectory", world.workingDirectory().string()},
                                                        {"command", text}}),
                  expected);
        // Edit gives the same refusal as create, and neither touches the store.
        EXPECT_EQ(errorText(*server, "edit_command", {{"id", kept["id"]}, {"command", text}}), expected);
        EXPECT_EQ(readTextFile(store), before);
    }
}

TEST_F(HostileInputProcessTest, AStoredCommandHoldingAControlCharacterFailsToRunAndMultiLineCommandsRun) {
    std::filesystem::create_directories(world.workingDirectory());
    ApplicationPaths paths(world.dataRoot());
    auto folder = world.workingDirectory().string();
    // Saved straight to the store, bypassing create's check, to show that run and restart refuse
    // the control character on their own.
    auto broken = SavedCommand::make(Uuid::random(), std::nullopt, folder, "echo a\x01" "b", Timestamp::now());
    auto multiLine = SavedCommand::make(Uuid::random(), std::nullopt, folder, "echo first\necho second", Timestamp::now());
    CommandStore(paths).save({broken, multiLine}, 1);
    auto server = startServer(world.dataRoot());

    const std::string expected = "The command contains a control character (U+0001), which cannot be typed into a shell.";
    EXPECT_EQ(errorText(*server, "run_command", {{"id", broken.id.string()}}), expected);
    EXPECT_EQ(errorText(*server, "restart_command", {{"id", broken.id.string()}}), expected);
    // The refused run must not leave a tmux session behind.
    EXPECT_FALSE(world.hasSession(broken.sessionName()));

    // A command with an LF runs, and both of its lines print.
    EXPECT_EQ(call(*server, "run_command", {{"id", multiLine.id.string()}})["isError"], false);
    EXPECT_TRUE(eventually([&] {
        return printedInLog(paths.logFile(multiLine), "first") && printedInLog(paths.logFile(multiLine), "second");
    })) << fileText(paths.logFile(multiLine));
}

TEST_F(HostileInputProcessTest, ACommandAtTheLengthLimitRunsByteExactAndOneByteMoreIsRefused) {
    auto server = startServer(world.dataRoot());
    std::filesystem::create_directories(world.workingDirectory());
    auto output = world.workingDirectory() / "long-output";
    // Quotes and two-byte characters, so the typed line is far longer than the
    // command and its pieces meet inside characters.
    const std::string head = "printf '%s' '";
    const std::string tail = "' > long-output";
    std::string payload;
    std::string expected;
    while (head.size() + payload.size() + tail.size() + 6 <= kMaximumCommandBytes) {
        payload += "é'\\''x";
        expected += "é'x";
    }
    // Pads with single bytes until head, payload and tail together reach `kMaximumCommandBytes`.
    while (head.size() + payload.size() + tail.size() < kMaximumCommandBytes) {
        payload += "y";
        expected += "y";
    }
    std::string command = head + payload + tail;
    // The command is exactly at the limit; create must accept it and store it unchanged.
    ASSERT_EQ(command.size(), kMaximumCommandBytes);

    Json longest = created(*server, world.workingDirectory(), command);
    EXPECT_EQ(longest["command"], command);
    Json run = call(*server, "run_command", {{"id", longest["id"]}});
    EXPECT_EQ(run["isError"], false) << run.dump();
    // The file written by the shell must equal `expected` byte for byte. The wait is extended to
    // 60 s for the long typed line.
    EXPECT_TRUE(eventually([&] { return fileText(output) == expected; }, 60s))
        << fileText(output).size();

    // One byte over the limit is refused by both create and edit with the same message.
    const std::string refusal = "The command is longer than 16384 bytes, the most that can be typed into a shell.";
    EXPECT_EQ(errorText(*server, "create_command",
                        {{"workingDirectory", world.workingDirectory().string()}, {"command", command + "z"}}),
              refusal);
    EXPECT_EQ(errorText(*server, "edit_command", {{"id", longest["id"]}, {"command", command + "z"}}), refusal);
}

TEST_F(HostileInputProcessTest, ALinkAtTheLogPathIsReplacedAndItsTargetNeverWritten) {
    auto server = startServer(world.dataRoot());
    std::filesystem::create_directories(world.workingDirectory());
    Json command = created(*server, world.workingDirectory(), "echo through-the-log");
    auto outside = world.root() / "outside.txt";
    writeTextFile(outside, "precious\n");
    auto log = logOf(world.dataRoot(), command);
    std::filesystem::create_directories(log.parent_path());
    // The log path is a symlink to a file outside the data root.
    std::filesystem::create_symlink(outside, log);

    EXPECT_EQ(call(*server, "run_command", {{"id", command["id"]}})["isError"], false);
    EXPECT_TRUE(eventually([&] { return printedInLog(log, "through-the-log"); })) << fileText(log);
    // After the run the link is gone, replaced by a real file that holds the output, and the
    // link's target keeps its old contents.
    EXPECT_FALSE(std::filesystem::is_symlink(log));
    EXPECT_EQ(readTextFile(outside), "precious\n");
    struct stat info;
    // `lstat` inspects the log path itself, not any target; its permission bits must be 0600.
    ASSERT_EQ(::lstat(log.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(HostileInputProcessTest, AFifoAtTheLogPathNeitherBlocksTheServerNorTheRun) {
    auto server = startServer(world.dataRoot());
    std::filesystem::create_directories(world.workingDirectory());
    Json command = created(*server, world.workingDirectory(), "echo past-the-fifo");
    auto log = logOf(world.dataRoot(), command);
    std::filesystem::create_directories(log.parent_path());
    // A FIFO sits at the log path before the run.
    ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0);

    EXPECT_EQ(call(*server, "run_command", {{"id", command["id"]}})["isError"], false);
    // The server still answers a ping after the run, so the FIFO did not block it.
    EXPECT_TRUE(server->request("ping").contains("result"));
    // The output eventually appears in a readable log at that path; while the path is still a
    // FIFO, `fileText` reads it as empty.
    EXPECT_TRUE(eventually([&] { return printedInLog(log, "past-the-fifo"); })) << fileText(log);
}

}  // namespace
}  // namespace tavrin::testing
