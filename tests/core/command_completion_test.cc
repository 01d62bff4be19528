/*
 * Tests for CommandCompletion, which records each run of a saved command so its exit status can be
 * read back later. prepare() writes a compact JSON record named after a fresh run id into the
 * completions folder and writes that id into the command's active marker file. It returns the
 * command wrapped in shell text that saves $? to a temporary file and then moves it onto the exit
 * file. exitStatus() and shouldNotify() read those files back, and markInterrupted() uses the
 * marker to find which run to flag.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/command_completion.h"
#include "core/command_runtime_process_runner.h"
#include "core/file_error.h"
#include "core/json_decoding.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

using testing::readTextFile;
using testing::TempDir;
using testing::writeTextFile;

class CommandCompletionTest : public ::testing::Test {
protected:
    TempDir dir;
    // The data root contains a space, so every generated path must be quoted in the wrapped line.
    ApplicationPaths paths{dir / "data root"};
    // The working directory contains a single quote to exercise quote escaping; it also serves as
    // the title when there is no alias, and only the real-shell test creates it.
    SavedCommand command = SavedCommand::make(Uuid::random(), std::nullopt, (dir / "it's here").string(), "echo hi",
                                              Timestamp::fromUnixSeconds(1700000000));

    std::filesystem::path completions() const { return paths.completionsDirectory(); }
    // The marker holds just the run id text; dereferencing assumes prepare already wrote a
    // well-formed one.
    Uuid activeRun() const {
        return *Uuid::parse(readTextFile(CommandCompletion::activeMarkerFile(command.id, paths)));
    }
    // Records live at <run id>.json in the completions folder.
    CommandCompletion recordOf(const Uuid& runID) const {
        return CommandCompletion::fromJson(parseJson(readTextFile(completions() / (runID.string() + ".json"))));
    }
};

TEST_F(CommandCompletionTest, PrepareWritesTheRecordAndTheMarkerAndWrapsTheCommand) {
    auto before = Timestamp::now();
    std::string line = CommandCompletion::prepare(command, paths);

    Uuid runID = activeRun();
    EXPECT_EQ(readTextFile(CommandCompletion::activeMarkerFile(command.id, paths)), runID.string());
    std::string stored = readTextFile(completions() / (runID.string() + ".json"));
    // Any newline would mean pretty-printed output; the record must be a single compact line.
    EXPECT_EQ(stored.find('\n'), std::string::npos) << "compact";
    CommandCompletion record = recordOf(runID);
    EXPECT_EQ(record.runID, runID);
    EXPECT_EQ(record.commandID, command.id);
    EXPECT_EQ(record.title, command.workingDirectory);
    // startedAt is taken during prepare, so it lies between the two clock readings around the
    // call.
    EXPECT_GE(record.startedAt, before);
    EXPECT_LE(record.startedAt, Timestamp::now());

    EXPECT_EQ(line, CommandCompletion::wrappedCommandLine("echo hi", record.temporaryExitFile(paths), record.exitFile(paths)));
    // Only running the wrapped line creates the exit file; prepare itself does not.
    EXPECT_FALSE(std::filesystem::exists(record.exitFile(paths)));
}

TEST_F(CommandCompletionTest, TheTitleIsTheAliasWhenPresentEvenEmpty) {
    SavedCommand aliased = command;
    aliased.alias = "Dev server";
    CommandCompletion::prepare(aliased, paths);
    EXPECT_EQ(recordOf(activeRun()).title, "Dev server");

    // An empty alias still replaces the working directory as the title; only a missing alias falls
    // back.
    aliased.alias = "";
    CommandCompletion::prepare(aliased, paths);
    EXPECT_EQ(recordOf(activeRun()).title, "");
}

TEST_F(CommandCompletionTest, ASecondRunRewritesTheMarkerAndKeepsTheFirstRecord) {
    CommandCompletion::prepare(command, paths);
    Uuid first = activeRun();
    // Each prepare draws a new run id and overwrites the marker, but leaves earlier records in
    // place.
    CommandCompletion::prepare(command, paths);
    Uuid second = activeRun();
    EXPECT_NE(first, second);
    EXPECT_TRUE(std::filesystem::exists(completions() / (first.string() + ".json")));
    EXPECT_TRUE(std::filesystem::exists(completions() / (second.string() + ".json")));
}

TEST(CommandCompletionLine, IsTheExactWrappedForm) {
    // Each argument is wrapped in single quotes, with an embedded quote written as '\'' (close,
    // escaped quote, reopen). The status goes to the temporary file first and is then renamed, so
    // the exit file is either absent or complete.
    EXPECT_EQ(CommandCompletion::wrappedCommandLine("npm run dev", "/d/R.tmp", "/d/R.exit"),
              "eval 'npm run dev'; printf '%s\\n' \"$?\" > '/d/R.tmp'; /bin/mv '/d/R.tmp' '/d/R.exit'");
    EXPECT_EQ(CommandCompletion::wrappedCommandLine("echo 'a'", "/it's/R.tmp", "/it's/R.exit"),
              "eval 'echo '\\''a'\\'''; printf '%s\\n' \"$?\" > '/it'\\''s/R.tmp'; /bin/mv '/it'\\''s/R.tmp' '/it'\\''s/R.exit'");
}

TEST_F(CommandCompletionTest, TheWrappedLineRecordsTheStatusInRealShells) {
    std::filesystem::create_directories(command.workingDirectory);
    struct Case {
        std::string commandText;
        std::int64_t status;
    };
    for (const char* shell : {"/bin/zsh", "/bin/bash", "/bin/sh"}) {
        for (const auto& [text, status] : {Case{"true", 0}, Case{"(exit 42)", 42},
                                           Case{"printf '%s' \"it's $((1+1))\" > 'out file'", 0}}) {
            SavedCommand c = command;
            c.command = text;
            std::string line = CommandCompletion::prepare(c, paths);
            // The working directory is passed as $0 and expanded inside double quotes, so its
            // apostrophe is never parsed as shell syntax; the same commands run under three
            // shells.
            auto result = CommandRuntimeProcessRunner::run(shell, {"-c", "cd -- \"$0\" && " + line, command.workingDirectory});
            EXPECT_EQ(result.error, "") << shell << " " << text;
            CommandCompletion record = recordOf(activeRun());
            EXPECT_EQ(readTextFile(record.exitFile(paths)), std::to_string(status) + "\n") << shell << " " << text;
            // After the move, only the exit file remains.
            EXPECT_FALSE(std::filesystem::exists(record.temporaryExitFile(paths)));
            EXPECT_EQ(record.exitStatus(paths), status);
        }
        // The third case wrote through nested quotes and arithmetic, which shows eval received the
        // command text unchanged.
        EXPECT_EQ(readTextFile(std::filesystem::path(command.workingDirectory) / "out file"), "it's 2");
    }
}

TEST_F(CommandCompletionTest, ExitStatusReadsOnlyATrimmedDecimalInteger) {
    std::filesystem::create_directories(completions());
    // The record is built in memory in the order run id, command id, title, start time; no files
    // are written for it.
    CommandCompletion record{Uuid::random(), command.id, "t", Timestamp::now()};
    EXPECT_EQ(record.exitStatus(paths), std::nullopt) << "no exit file yet";
    struct Case {
        std::string content;
        std::optional<std::int64_t> status;
    };
    // Surrounding spaces, tabs, CR and LF are trimmed and one sign is allowed. An inner space,
    // hex, a lone sign or empty content gives nullopt, as does anything outside int64:
    // 9223372036854775808 is one past INT64_MAX.
    for (const auto& [content, status] :
         {Case{"0\n", 0}, Case{" 42 ", 42}, Case{"+5", 5}, Case{"-1", -1}, Case{"\t7\r\n", 7}, Case{"abc", std::nullopt},
          Case{"", std::nullopt}, Case{"1 2", std::nullopt}, Case{"+", std::nullopt}, Case{"0x1", std::nullopt},
          Case{"9223372036854775807", INT64_MAX}, Case{"-9223372036854775808", INT64_MIN},
          Case{"9223372036854775808", std::nullopt}, Case{"99999999999999999999", std::nullopt}}) {
        writeTextFile(record.exitFile(paths), content);
        EXPECT_EQ(record.exitStatus(paths), status) << '"' << content << '"';
    }
}

TEST_F(CommandCompletionTest, ShouldNotifyUnlessSignalledOrInterrupted) {
    std::filesystem::create_directories(completions());
    CommandCompletion record{Uuid::random(), command.id, "t", Timestamp::now()};
    // These are 128 plus a signal number, the shell convention for a command ended by a signal, so
    // they never notify.
    for (std::int64_t status : {130, 137, 143}) EXPECT_FALSE(record.shouldNotify(status, paths)) << status;
    for (std::int64_t status : {0, 1}) EXPECT_TRUE(record.shouldNotify(status, paths)) << status;
    // Only the existence of <run id>.interrupted matters, and once it exists even statuses 0 and 1
    // no longer notify.
    std::filesystem::create_directory(record.interruptionFile(paths));  // any kind of file counts
    for (std::int64_t status : {0, 1}) EXPECT_FALSE(record.shouldNotify(status, paths)) << status;
}

TEST_F(CommandCompletionTest, MarkInterruptedMarksOnlyAWellFormedCurrentRun) {
    // With no marker nothing happens, and the completions folder is not even created.
    CommandCompletion::markInterrupted(command, paths);  // never started: nothing, no error
    EXPECT_FALSE(std::filesystem::exists(completions()));

    std::filesystem::create_directories(completions());
    Uuid runID = Uuid::random();
    auto marker = CommandCompletion::activeMarkerFile(command.id, paths);
    auto interruption = completions() / (runID.string() + ".interrupted");
    // The marker must hold exactly a run id: a trailing newline or a leading space is rejected,
    // not trimmed.
    for (std::string malformed : {runID.string() + "\n", " " + runID.string(), std::string("not a run")}) {
        writeTextFile(marker, malformed);
        CommandCompletion::markInterrupted(command, paths);
        EXPECT_FALSE(std::filesystem::exists(interruption)) << malformed;
    }
    // A lowercase id is accepted; the interruption file is created empty and the marker is left as
    // it was.
    writeTextFile(marker, runID.lowercaseString());
    CommandCompletion::markInterrupted(command, paths);
    EXPECT_EQ(readTextFile(interruption), "");
    EXPECT_EQ(readTextFile(marker), runID.lowercaseString()) << "the marker stays";
}

TEST_F(CommandCompletionTest, AFailedPrepareReportsTheErrorAndWritesNothing) {
    std::filesystem::create_directories(paths.rootDirectory());
    // A plain file where the completions folder belongs makes folder creation fail, so prepare
    // throws FileError and the file's content is untouched.
    writeTextFile(completions(), "a file where the folder belongs");
    EXPECT_THROW(CommandCompletion::prepare(command, paths), FileError);
    EXPECT_EQ(readTextFile(completions()), "a file where the folder belongs");
}

TEST(CommandCompletionJson, RequiresAllFourKeysWithTheirTypes) {
    // A fractional start time of 123.25 checks that sub-second precision survives the round trip.
    CommandCompletion record{Uuid::random(), Uuid::random(), "Title / with slash", Timestamp(123.25)};
    EXPECT_EQ(CommandCompletion::fromJson(parseJson(writeCompactJson(record.toJson()))), record);
    // Each of the four keys is required and a wrongly typed startedAt is rejected, while unknown
    // keys are ignored.
    for (const char* key : {"runID", "commandID", "title", "startedAt"}) {
        Json json = record.toJson();
        json.erase(key);
        EXPECT_THROW(CommandCompletion::fromJson(json), JsonDecodingError) << key;
    }
    Json wrong = record.toJson();
    wrong["startedAt"] = "yesterday";
    EXPECT_THROW(CommandCompletion::fromJson(wrong), JsonDecodingError);
    Json extra = record.toJson();
    extra["other"] = 1;
    EXPECT_EQ(CommandCompletion::fromJson(extra), record);
}

}  // namespace
}  // namespace tavrin
