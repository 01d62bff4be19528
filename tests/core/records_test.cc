/*
 * Tests the records layer. ApplicationPaths picks its root from an explicit path or the
 * environment and names each per-command file under that root. SavedCommand trims its alias,
 * derives a session name, round-trips through JSON and compares on every field. SavedWorkspace
 * drops repeated IDs when made but keeps them when decoded. CommandRuntimeState decodes strictly,
 * and CommandRuntimeError formats its messages. The fixed kId and the sample helper let expected
 * names and paths be written out literally.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "core/application_paths.h"
#include "core/command_runtime_error.h"
#include "core/command_runtime_state.h"
#include "core/json_decoding.h"
#include "core/saved_command.h"
#include "core/saved_workspace.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

// Its uppercase hyphenated text reappears verbatim in the expected log, runner and favicon names.
// Its lowercase, hyphen-free form appears in the session name and the ports file.
const Uuid kId = *Uuid::parse("7D44A1B2-0C3E-4F5A-9B6C-12D3E4F5A6B7");

SavedCommand sample(std::optional<std::string> alias = "api") {
    // Only the alias varies. The timestamp carries a fraction so a later test can change createdAt
    // by a quarter second and still expect inequality.
    return SavedCommand::make(kId, std::move(alias), "/Users/me/web", "npm run dev", Timestamp(787654321.5));
}

TEST(ApplicationPaths, ChoosesTheRoot) {
    testing::TempDir dir;
    testing::ScopedEnvironment env;
    auto cwd = std::filesystem::current_path();
    // A relative TAVRIN_HOME resolves against the working directory, so the test moves into the
    // temporary directory and saves the old one for restoring.
    std::filesystem::current_path(dir.path());

    env.set("TAVRIN_HOME", "/tmp/x");
    // An explicit path wins over TAVRIN_HOME. commands.json and Logs sit directly under whichever
    // root is chosen.
    EXPECT_EQ(ApplicationPaths(std::filesystem::path("/explicit")).rootDirectory(), "/explicit");
    EXPECT_EQ(ApplicationPaths().commandsFile(), "/tmp/x/commands.json");
    EXPECT_EQ(ApplicationPaths().logsDirectory(), "/tmp/x/Logs");

    env.set("TAVRIN_HOME", "data");
    // A relative value is joined to the current directory, giving the temporary directory plus
    // data.
    EXPECT_EQ(ApplicationPaths().rootDirectory(), dir.path() / "data");

    env.set("TAVRIN_HOME", "");
    // An empty TAVRIN_HOME does not fall through to XDG_DATA_HOME; it resolves to the current
    // directory itself.
    EXPECT_EQ(ApplicationPaths().rootDirectory(), dir.path());

    env.set("TAVRIN_HOME", std::nullopt);
    env.set("XDG_DATA_HOME", "/xdg/data");
    // With TAVRIN_HOME unset, an absolute XDG_DATA_HOME gets a Tavrin folder appended.
    EXPECT_EQ(ApplicationPaths().rootDirectory(), "/xdg/data/Tavrin");
    env.set("XDG_DATA_HOME", "relative");  // not absolute: ignored
    env.set("HOME", "/home/someone");
    // A relative XDG_DATA_HOME is rejected, so the root falls back to HOME plus
    // .local/share/Tavrin.
    EXPECT_EQ(ApplicationPaths().rootDirectory(), "/home/someone/.local/share/Tavrin");

    // The environment is read once, when the value is made.
    ApplicationPaths made;
    env.set("TAVRIN_HOME", "/elsewhere");
    EXPECT_EQ(made.rootDirectory(), "/home/someone/.local/share/Tavrin");

    // The working directory is put back before the final check so the process is left as it was
    // found.
    std::filesystem::current_path(cwd);
    // Nothing was created by any of it.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(ApplicationPaths, NamesEveryPerCommandFile) {
    ApplicationPaths paths(std::filesystem::path("/root"));
    auto command = sample();
    EXPECT_EQ(paths.logFile(command), "/root/Logs/7D44A1B2-0C3E-4F5A-9B6C-12D3E4F5A6B7.log");
    EXPECT_EQ(paths.runnerFile(command), "/root/Runners/7D44A1B2-0C3E-4F5A-9B6C-12D3E4F5A6B7.zsh");
    EXPECT_EQ(paths.faviconFile(kId), "/root/Favicons/7D44A1B2-0C3E-4F5A-9B6C-12D3E4F5A6B7.image");
    // The ports file is named by the session name, not the hyphenated ID.
    EXPECT_EQ(paths.detectedPortsFile(command), "/root/Ports/tavrin-7d44a1b20c3e4f5a9b6c12d3e4f5a6b7.json");
    EXPECT_EQ(paths.commandsLockFile(), "/root/commands.lock");
    EXPECT_EQ(paths.runnersDirectory(), "/root/Runners");
    EXPECT_EQ(paths.faviconsDirectory(), "/root/Favicons");
    EXPECT_EQ(paths.detectedPortsDirectory(), "/root/Ports");
    EXPECT_EQ(paths.completionsDirectory(), "/root/Completions");
}

// Trimming removes ASCII and multibyte blanks alike, and an alias left empty becomes nullopt. The
// working directory and command line are never trimmed.
TEST(SavedCommand, InitializerTrimsTheAliasOnly) {
    EXPECT_EQ(sample("  api  ").alias, "api");
    EXPECT_EQ(sample(" \t\r\n\xE2\x80\xA8 ").alias, std::nullopt);
    EXPECT_EQ(sample(std::nullopt).alias, std::nullopt);
    auto command = SavedCommand::make(kId, "x", "  /a  ", "  ls ", Timestamp(1));
    EXPECT_EQ(command.workingDirectory, "  /a  ");
    EXPECT_EQ(command.command, "  ls ");

    command.alias = "  ";  // assignment keeps the text exactly
    // displayTitle returns an alias whenever one is set, even a blank one, and falls back to the
    // working directory only when the alias is absent.
    EXPECT_EQ(command.displayTitle(), "  ");
    command.alias.reset();
    EXPECT_EQ(command.displayTitle(), "  /a  ");
}

// The name is "tavrin-" followed by the 32 lowercase hex digits of the ID, 39 characters in all.
// The loop confirms random IDs keep that form.
TEST(SavedCommand, SessionNameIsLowerHexWithoutHyphens) {
    EXPECT_EQ(sample().sessionName(), "tavrin-7d44a1b20c3e4f5a9b6c12d3e4f5a6b7");
    for (int i = 0; i < 100; ++i) {
        auto name = SavedCommand::make(Uuid::random(), {}, "/", "x", Timestamp()).sessionName();
        ASSERT_EQ(name.size(), 39u);
        // substr(7) skips the seven-character prefix so only the hex digits are checked.
        EXPECT_EQ(name.substr(7).find_first_not_of("0123456789abcdef"), std::string::npos) << name;
    }
}

// Decoding keeps the alias exactly as written: an absent or null alias gives nullopt, and "" or "
// x " stay untrimmed. Unknown members are ignored, and an integer createdAt is accepted.
TEST(SavedCommand, JsonAliasRulesAndRoundTrip) {
    auto decode = [](const std::string& text) { return SavedCommand::fromJson(parseJson(text)); };
    // base carries every required member but no alias, so each case appends only what it tests.
    const std::string base = R"("id":"7d44a1b2-0c3e-4f5a-9b6c-12d3e4f5a6b7","workingDirectory":"/w","command":"ls","createdAt":12)";
    EXPECT_EQ(decode("{" + base + "}").alias, std::nullopt);
    EXPECT_EQ(decode("{" + base + R"(,"alias":null})").alias, std::nullopt);
    auto empty = decode("{" + base + R"(,"alias":""})");
    EXPECT_EQ(empty.alias, "");
    EXPECT_EQ(empty.displayTitle(), "");
    EXPECT_EQ(decode("{" + base + R"(,"alias":" x "})").alias, " x ");
    auto integer = decode("{" + base + R"(,"extra":true})");
    EXPECT_EQ(integer.createdAt.secondsSinceReference(), 12.0);
    EXPECT_EQ(integer.id, kId);
    // A lowercase ID decodes equal to kId, but encoding always writes it back in uppercase.
    EXPECT_EQ(integer.toJson()["id"], "7D44A1B2-0C3E-4F5A-9B6C-12D3E4F5A6B7");

    // A missing alias is omitted from the encoded object rather than written as null.
    EXPECT_FALSE(sample(std::nullopt).toJson().contains("alias"));
    for (auto command : {sample(), sample(std::nullopt)}) {
        EXPECT_EQ(SavedCommand::fromJson(parseJson(writePrettyJson(command.toJson()))), command);
    }
}

// Each text removes or mistypes exactly one thing: createdAt missing, createdAt as a string, a bad
// ID, a numeric workingDirectory, a numeric alias, or an array at the top level. Every one must
// raise JsonDecodingError specifically.
TEST(SavedCommand, DecodingFailsOnMissingOrMistypedMembers) {
    for (const char* text : {
             R"({"id":"7D44A1B2-0C3E-4F5A-9B6C-12D3E4F5A6B7","workingDirectory":"/w","command":"ls"})",
             R"({"id":"7D44A1B2-0C3E-4F5A-9B6C-12D3E4F5A6B7","workingDirectory":"/w","command":"ls","createdAt":"1"})",
             R"({"id":"not-a-uuid","workingDirectory":"/w","command":"ls","createdAt":1})",
             R"({"id":"7D44A1B2-0C3E-4F5A-9B6C-12D3E4F5A6B7","workingDirectory":3,"command":"ls","createdAt":1})",
             R"({"id":"7D44A1B2-0C3E-4F5A-9B6C-12D3E4F5A6B7","workingDirectory":"/w","command":"ls","createdAt":1,"alias":4})",
             R"([])",
         }) {
        EXPECT_THROW(SavedCommand::fromJson(parseJson(text)), JsonDecodingError) << text;
    }
}

// Equal copies must hash alike. Changing only the fraction of createdAt, or only clearing the
// alias, must break equality.
TEST(SavedCommand, EqualityAndHashCoverEveryField) {
    auto a = sample();
    auto b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<SavedCommand>{}(a), std::hash<SavedCommand>{}(b));
    b.createdAt = Timestamp(787654321.25);
    EXPECT_NE(a, b);
    b = a;
    b.alias.reset();
    EXPECT_NE(a, b);
}

// make keeps the first occurrence of each ID in order, so {a, b, a, c, b} becomes {a, b, c}.
// fromJson keeps repeats and maps a lowercase ID string to the same Uuid.
TEST(SavedWorkspace, InitializerDropsRepeatsDecodingKeepsThem) {
    Uuid a = Uuid::random(), b = Uuid::random(), c = Uuid::random();
    auto workspace = SavedWorkspace::make(Uuid::random(), "Web", {a, b, a, c, b}, std::nullopt);
    EXPECT_EQ(workspace.commandIDs, (std::vector<Uuid>{a, b, c}));

    Json json = workspace.toJson();
    // A missing anchorDirectory is left out of the JSON.
    EXPECT_FALSE(json.contains("anchorDirectory"));
    json["commandIDs"] = {a.string(), b.string(), a.lowercaseString(), c.string(), b.string()};
    auto decoded = SavedWorkspace::fromJson(parseJson(writeCompactJson(json)));
    EXPECT_EQ(decoded.commandIDs, (std::vector<Uuid>{a, b, a, c, b}));

    // addCommand refuses an ID already present and reports false without changing the list.
    EXPECT_FALSE(decoded.addCommand(b));
    EXPECT_EQ(decoded.commandIDs.size(), 5u);
    // Every copy of a is removed, while b's repeat is left alone, giving {b, c, b}.
    decoded.removeCommand(a);
    EXPECT_EQ(decoded.commandIDs, (std::vector<Uuid>{b, c, b}));
    // A new ID is appended at the end and addCommand reports true.
    EXPECT_TRUE(decoded.addCommand(a));
    EXPECT_EQ(decoded.commandIDs.back(), a);
    EXPECT_TRUE(decoded.contains(c));
}

TEST(CommandRuntimeState, JsonIsStrict) {
    CommandRuntimeState running{CommandRuntimeState::Status::running, true};
    // The compact output lists hasTerminalSession before status.
    EXPECT_EQ(writeCompactJson(running.toJson()), R"({"hasTerminalSession":true,"status":"running"})");
    EXPECT_EQ(CommandRuntimeState::fromJson(running.toJson()), running);
    // Status names are lowercase and case-sensitive, "stopped" is not a status, and
    // hasTerminalSession is required.
    for (const char* text : {R"({"status":"Running","hasTerminalSession":true})",
                             R"({"status":"stopped","hasTerminalSession":true})", R"({"status":"idle"})"}) {
        EXPECT_THROW(CommandRuntimeState::fromJson(parseJson(text)), JsonDecodingError) << text;
    }
    EXPECT_EQ(CommandRuntimeState::statusFromRawValue("idle"), CommandRuntimeState::Status::idle);
    EXPECT_EQ(CommandRuntimeState::statusFromRawValue("IDLE"), std::nullopt);
}

// Each factory puts a fixed sentence before its detail. failedCallDetail trims the error text, and
// when nothing is left it reports the exit status instead.
TEST(CommandRuntimeError, Texts) {
    EXPECT_STREQ(CommandRuntimeError::invalidWorkingDirectory("~/missing").what(),
                 "The working directory does not exist or is not a folder: ~/missing");
    EXPECT_STREQ(CommandRuntimeError::commandFailed("That terminal is already running a foreground process.").what(),
                 "tmux could not complete the request. That terminal is already running a foreground process.");
    EXPECT_STREQ(CommandRuntimeError::signalFailed("No foreground process group was available.").what(),
                 "The command could not be stopped with SIGTERM. No foreground process group was available.");
    EXPECT_STREQ(CommandRuntimeError::executableMissing().what(),
                 "tmux is unavailable. Reinstall Tavrin, or install tmux with `sudo apt install tmux`.");
    EXPECT_EQ(CommandRuntimeError::failedCallDetail(" \n", 1), "tmux exited with status 1.");
    EXPECT_EQ(CommandRuntimeError::failedCallDetail("no server running\n", 1), "no server running");
}

}  // namespace
}  // namespace tavrin
