/*
 * Tests the command store, which keeps a JSON list of saved commands in a data root, guarded by a
 * lock file and written through temporary copies. load reads under the lock. save writes a whole
 * list tagged with a revision and skips revisions below the highest one seen. update and
 * transaction read, change and write inside one held lock. A helper mode re-runs this test binary
 * as a second process that holds the lock, and a stopped-writer harness kills writers mid-save to
 * check which temporary copies are left behind.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "core/command_store.h"
#include "core/file_error.h"
#include "core/json_decoding.h"
#include "support/stopped_writer.h"
#include "support/temp_dir.h"

// environ is the process environment; it is copied into the helper's environment at spawn.
extern char** environ;

namespace tavrin {
namespace {

using namespace std::chrono_literals;

// Test commands share a fixed creation time, and their folder and text are derived from the name.
SavedCommand command(const std::string& name, std::optional<std::string> alias = std::nullopt) {
    return SavedCommand::make(Uuid::random(), std::move(alias), "/srv/" + name, "run " + name, Timestamp(100.25));
}

// Polls every 5 ms until the condition holds or the limit passes, then checks once more so a late
// success still counts.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = 20s) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return condition();
}

// Re-run as a helper process: hold the exclusive lock until told to let go,
// then leave one command behind.
const bool kLockHelper = [] {
    // The lambda runs during static initialisation, before any test starts, so a process spawned
    // with the variable set never reaches the tests.
    const char* root = std::getenv("TAVRIN_STORE_LOCK_HELPER");
    if (!root) return false;
    CommandStore store{ApplicationPaths(std::filesystem::path(root))};
    // The lock is held inside update: the held file signals the parent, and waiting for go keeps
    // the lock until the parent has begun its blocked load.
    store.update([&](CommandStore::List) {
        testing::writeTextFile(std::filesystem::path(root) / "held", "");
        waitFor([&] { return std::filesystem::exists(std::filesystem::path(root) / "go"); });
        return CommandStore::List{SavedCommand::make(Uuid::random(), "from helper", "/h", "true", Timestamp(1))};
    });
    // _Exit ends the process at once, without static destructors and without returning into test
    // start-up.
    std::_Exit(0);
}();

class CommandStoreTest : public ::testing::Test {
protected:
    // Each test gets a fresh temporary folder, and the data root inside it, whose name contains a
    // space, does not exist yet.
    testing::TempDir dir;
    ApplicationPaths paths{dir / "data root"};
    std::string commandsBytes() { return testing::readTextFile(paths.commandsFile()); }
};

TEST_F(CommandStoreTest, FirstLoadCreatesTheRootAndAPrivateLockFileOnly) {
    CommandStore store(paths);
    // Constructing the store touches nothing on disk.
    EXPECT_FALSE(std::filesystem::exists(paths.rootDirectory()));
    EXPECT_TRUE(store.load().empty());
    struct stat info;
    // load creates the root and an empty lock file with mode 0600, but no commands file.
    ASSERT_EQ(::stat(paths.commandsLockFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 0);
    ASSERT_EQ(::stat(paths.rootDirectory().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_FALSE(std::filesystem::exists(paths.commandsFile()));
}

TEST_F(CommandStoreTest, WritesSortedPrettyJsonWithEscapedSlashes) {
    CommandStore store(paths);
    auto a = SavedCommand::make(*Uuid::parse("7d44a1b2-0c3e-4f5a-9b6c-12d3e4f5a6b7"), "web", "/w/a", "npm run dev", Timestamp(10.5));
    auto b = SavedCommand::make(*Uuid::parse("00000000-0000-4000-8000-000000000001"), std::nullopt, "/w/b", "ls", Timestamp(2));
    store.save({a, b}, 1);
    // Keys are sorted, indentation is two spaces, ids are upper case, slashes are escaped as \/,
    // and a whole time is written as 2.0; the list keeps the given order a, b.
    EXPECT_EQ(commandsBytes(),
              "[\n"
              "  {\n"
              "    \"alias\": \"web\",\n"
              "    \"command\": \"npm run dev\",\n"
              "    \"createdAt\": 10.5,\n"
              "    \"id\": \"7D44A1B2-0C3E-4F5A-9B6C-12D3E4F5A6B7\",\n"
              "    \"workingDirectory\": \"\\/w\\/a\"\n"
              "  },\n"
              "  {\n"
              "    \"command\": \"ls\",\n"
              "    \"createdAt\": 2.0,\n"
              "    \"id\": \"00000000-0000-4000-8000-000000000001\",\n"
              "    \"workingDirectory\": \"\\/w\\/b\"\n"
              "  }\n"
              "]");
    EXPECT_EQ(store.load(), (CommandStore::List{a, b}));
    // An empty list is written as [] with no trailing newline.
    store.save({}, 1);
    EXPECT_EQ(commandsBytes(), "[]");
}

TEST_F(CommandStoreTest, OlderRevisionsAreSkippedEvenAfterAFailure) {
    CommandStore store(paths);
    auto a = command("a"), b = command("b"), c = command("c");
    store.save({a}, 3);
    // Revision 2 is below 3, so this save is skipped and a stays.
    store.save({b}, 2);
    EXPECT_EQ(store.load(), (CommandStore::List{a}));
    // An equal revision is applied.
    store.save({c}, 3);
    EXPECT_EQ(store.load(), (CommandStore::List{c}));

    // A failed save with revision 5 still raises the revision.
    testing::TempDir other;
    testing::writeTextFile(other / "file", "x");
    // A data root that is a regular file makes every save fail.
    CommandStore broken{ApplicationPaths(other / "file")};
    EXPECT_THROW(broken.save({a}, 5), FileError);
    std::filesystem::remove(other / "file");
    // Revision 4 is below the failed save's 5, so it is skipped; had it run, it would have created
    // the root at the removed path.
    broken.save({a}, 4);
    EXPECT_FALSE(std::filesystem::exists(other / "file"));
}

TEST_F(CommandStoreTest, UpdateAndTransactionWriteUnderTheLock) {
    CommandStore store(paths);
    auto a = command("a"), b = command("b");
    EXPECT_EQ(store.update([&](CommandStore::List list) { list.push_back(a); return list; }), (CommandStore::List{a}));
    // transaction writes the first member of the returned pair and hands back the second, here the
    // new list size of 2.
    int count = store.transaction<int>([&](CommandStore::List list) {
        list.push_back(b);
        return std::pair{list, static_cast<int>(list.size())};
    });
    EXPECT_EQ(count, 2);
    EXPECT_EQ(CommandStore::loadSynchronously(paths), (CommandStore::List{a, b}));

    // An unchanged list is rewritten too (same bytes).
    std::filesystem::last_write_time(paths.commandsFile(), std::filesystem::file_time_type::clock::now() - 1h);
    auto before = std::filesystem::last_write_time(paths.commandsFile());
    auto bytes = commandsBytes();
    store.transaction<bool>([](CommandStore::List list) { return std::pair{list, true}; });
    EXPECT_EQ(commandsBytes(), bytes);
    EXPECT_NE(std::filesystem::last_write_time(paths.commandsFile()), before);
}

TEST_F(CommandStoreTest, ThrowingBodyLeavesTheFileAndReleasesTheLock) {
    CommandStore store(paths);
    store.save({command("a")}, 1);
    auto bytes = commandsBytes();
    // The body throws before returning a list, so nothing is written.
    EXPECT_THROW(store.transaction<int>([](CommandStore::List) -> std::pair<CommandStore::List, int> {
        throw std::runtime_error("no");
    }),
                 std::runtime_error);
    EXPECT_EQ(commandsBytes(), bytes);
    // A second store on another thread loads within the limit, so the lock was released when the
    // exception left the transaction.
    auto loaded = std::async(std::launch::async, [&] { return CommandStore(paths).load(); });
    ASSERT_EQ(loaded.wait_for(20s), std::future_status::ready);
    EXPECT_EQ(loaded.get().size(), 1u);
}

TEST_F(CommandStoreTest, UndecodableFilesFailReadsAndAreNeverLost) {
    std::filesystem::create_directories(paths.rootDirectory());
    const std::string valid = R"({"id":"7D44A1B2-0C3E-4F5A-9B6C-12D3E4F5A6B7","workingDirectory":"/w","command":"ls","createdAt":1})";
    // Five bad contents: not JSON, an object instead of a list, an entry with a bad id, an entry
    // without createdAt, and a command that is a number.
    for (const std::string& bytes : {std::string("not json"), std::string("{}"), "[" + valid + ",{\"id\":\"x\"}]",
                                     std::string(R"([{"id":"7D44A1B2-0C3E-4F5A-9B6C-12D3E4F5A6B7","workingDirectory":"/w","command":"ls"}])"),
                                     std::string(R"([{"id":"7D44A1B2-0C3E-4F5A-9B6C-12D3E4F5A6B7","workingDirectory":"/w","command":1,"createdAt":1}])")}) {
        testing::writeTextFile(paths.commandsFile(), bytes);
        CommandStore store(paths);
        bool called = false;
        auto body = [&](CommandStore::List list) { called = true; return list; };
        EXPECT_THROW(store.load(), FileError) << bytes;
        EXPECT_THROW(store.update(body), FileError) << bytes;
        EXPECT_THROW(store.transaction<int>([&](CommandStore::List list) { called = true; return std::pair{list, 0}; }),
                     FileError);
        // No body ran, so a corrupt file is never handed to code that would write it back.
        EXPECT_FALSE(called);
        EXPECT_EQ(commandsBytes(), bytes);
        try {
            store.load();
        } catch (const FileError& error) {
            EXPECT_EQ(error.code(), FileError::Code::readCorrupt);
            // The error message names the commands file.
            EXPECT_NE(std::string(error.what()).find("commands.json"), std::string::npos) << error.what();
        }
    }

    // A whole-list save replaces it, keeping the old bytes beside it.
    CommandStore store(paths);
    auto a = command("a");
    // A whole-list save replaces the corrupt file and keeps its old bytes in a
    // commands.json.unreadable- file.
    store.save({a}, 1);
    EXPECT_EQ(store.load(), (CommandStore::List{a}));
    std::vector<std::filesystem::path> kept;
    for (const auto& entry : std::filesystem::directory_iterator(paths.rootDirectory())) {
        if (entry.path().filename().string().starts_with("commands.json.unreadable-")) kept.push_back(entry.path());
    }
    ASSERT_EQ(kept.size(), 1u);
    // The kept copy holds the last corrupt contents written by the loop, which begin with [{.
    EXPECT_EQ(testing::readTextFile(kept[0]).substr(0, 2), "[{");
    // A readable file is simply replaced.
    store.save({}, 2);
    // Still three entries, so saving over a readable file kept no second copy.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(paths.rootDirectory()), std::filesystem::directory_iterator()), 3);
}

TEST_F(CommandStoreTest, UnusableRootsGiveReadableErrorsAndKeepThePreviousFile) {
    testing::writeTextFile(dir / "plain file", "x");
    // A root that is a plain file fails the load with an error that names the path.
    CommandStore onFile{ApplicationPaths(dir / "plain file")};
    try {
        onFile.load();
        FAIL();
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("plain file"), std::string::npos) << error.what();
    }

    CommandStore store(paths);
    auto a = command("a");
    store.save({a}, 1);
    // Root writes into read-only folders, so the attempt runs as an unprivileged user.
    auto attempt = [&] {
        // The root becomes readable and searchable but not writable, so nothing can be created
        // inside it.
        std::filesystem::permissions(paths.rootDirectory(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        try {
            CommandStore(paths).save({command("b")}, 2);
            return false;
        } catch (const FileError& error) {
            return std::string(error.what()).find("commands.json") != std::string::npos;
        }
    };
    // As root, the tree is handed to uid and gid 65534, and a forked child drops to them before
    // the attempt.
    if (::geteuid() == 0) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
            ASSERT_EQ(::chown(entry.path().c_str(), 65534, 65534), 0);
        }
        ASSERT_EQ(::chown(dir.path().c_str(), 65534, 65534), 0);
        pid_t child = ::fork();
        if (child == 0) {
            // setgid comes before setuid, because once root is given up the process can no longer
            // change its group.
            bool refused = ::setgid(65534) == 0 && ::setuid(65534) == 0 && attempt();
            // The exit code carries the result back to the parent.
            std::_Exit(refused ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    } else {
        EXPECT_TRUE(attempt());
    }
    std::filesystem::permissions(paths.rootDirectory(), std::filesystem::perms::owner_all);
    // The failed save left the list with a in place.
    EXPECT_EQ(store.load(), (CommandStore::List{a}));
}

TEST_F(CommandStoreTest, LoadWaitsForAnotherProcessHoldingTheLock) {
    std::filesystem::create_directories(paths.rootDirectory());
    std::string variable = "TAVRIN_STORE_LOCK_HELPER=" + paths.rootDirectory().string();
    std::vector<char*> environment;
    // The child gets the current environment plus the helper variable, with the null terminator
    // posix_spawn needs.
    for (char** e = environ; *e; ++e) environment.push_back(*e);
    environment.push_back(variable.data());
    environment.push_back(nullptr);
    // /proc/self/exe is this test binary; a filter that matches no test is passed, but the helper
    // exits before any test runs.
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=None";
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environment.data()), 0);

    // held appears once the helper owns the lock.
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(paths.rootDirectory() / "held"); }));
    auto loaded = std::async(std::launch::async, [&] { return CommandStore(paths).load(); });
    // The load is still blocked after 300 ms.
    EXPECT_EQ(loaded.wait_for(300ms), std::future_status::timeout);
    // Creating go lets the helper finish its update and release the lock.
    testing::writeTextFile(paths.rootDirectory() / "go", "");
    ASSERT_EQ(loaded.wait_for(20s), std::future_status::ready);
    auto list = loaded.get();
    ASSERT_EQ(list.size(), 1u);
    // The load returns the helper's list, so it read only after the helper wrote.
    EXPECT_EQ(list[0].alias, "from helper");
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(CommandStoreTest, TwoDescriptorsInOneProcessExcludeEachOther) {
    // Two stores in one process each take the lock through their own descriptor, so they exclude
    // each other as separate processes would.
    CommandStore writer(paths), reader(paths);
    std::atomic<bool> held{false}, release{false};
    auto a = command("a");
    auto writing = std::async(std::launch::async, [&] {
        writer.update([&](CommandStore::List) {
            held = true;
            waitFor([&] { return release.load(); });
            return CommandStore::List{a};
        });
    });
    ASSERT_TRUE(waitFor([&] { return held.load(); }));
    auto loaded = std::async(std::launch::async, [&] { return reader.load(); });
    EXPECT_EQ(loaded.wait_for(300ms), std::future_status::timeout);
    release = true;
    ASSERT_EQ(loaded.wait_for(20s), std::future_status::ready);
    EXPECT_EQ(loaded.get(), (CommandStore::List{a}));
    writing.get();
}

TEST_F(CommandStoreTest, WritersKilledMidSaveLeaveNoTemporaryCopyAfterTheNextWrite) {
    auto kept = command("kept");
    CommandStore(paths).save({kept}, 1);
    for (int round = 0; round < 3; ++round) {
        // Each writer runs in a harness that stops it at the hook, which the store calls before
        // replacing the commands file.
        testing::StoppedWriter writer([&](testing::StoppedWriter::Hook hook) {
            CommandStore store(paths);
            store.setBeforeReplaceHook(std::move(hook));
            store.update([&](CommandStore::List list) {
                list.push_back(command("never saved"));
                return list;
            });
        });
        ASSERT_TRUE(writer.waitUntilStopped());
        // Each writer's save removed the copy the one killed before it left.
        EXPECT_EQ(testing::temporaryCopiesOf(paths.commandsFile()).size(), 1u) << "round " << round;
        writer.kill();
    }
    // After three killed writers, one temporary copy remains.
    ASSERT_EQ(testing::temporaryCopiesOf(paths.commandsFile()).size(), 1u);

    auto added = command("added");
    // A fresh store accepts revision 1; its normal save removes the leftover copy and writes the
    // new list.
    CommandStore(paths).save({kept, added}, 1);
    EXPECT_EQ(testing::temporaryCopiesOf(paths.commandsFile()), std::vector<std::string>{});
    EXPECT_EQ(CommandStore(paths).load(), (CommandStore::List{kept, added}));
}

TEST_F(CommandStoreTest, OnlyExactTemporaryCopyNamesAreRemoved) {
    const auto root = paths.rootDirectory();
    std::filesystem::create_directories(root);
    // A stale copy's name is .commands.json. followed by exactly six ASCII letters or digits, in
    // either case.
    const std::vector<std::string> stale = {".commands.json.Ab3xY9", ".commands.json.000000", ".commands.json.zzzzzz"};
    const std::vector<std::string> lookAlikes = {
        ".commands.json.abcde",     // five characters
        ".commands.json.abcdefg",   // seven
        ".commands.json.ab-def",    // not a letter or digit
        ".commands.json.ab.def",
        ".commands.json.abcd\xC3\xA9",  // five characters, six bytes
        "commands.json.abcdef",     // no leading dot
        "..commands.json.abcdef",
        ".commands.jsonXabcdef",
        ".Commands.json.abcdef",
        ".commands.lock.abcdef",
        ".commands.json.unreadable-20250101T000000.000Z.abcdef",
    };
    for (const auto& name : stale) testing::writeTextFile(root / name, "[]");
    for (const auto& name : lookAlikes) testing::writeTextFile(root / name, "mine");
    // Not regular files: never removed, never followed.
    std::filesystem::create_directory(root / ".commands.json.Dir001");
    testing::writeTextFile(root / ".commands.json.Dir001" / "inside", "x");
    testing::writeTextFile(dir / "outside", "outside");
    std::filesystem::create_symlink(dir / "outside", root / ".commands.json.Link01");
    ASSERT_EQ(::mkfifo((root / ".commands.json.Fifo01").c_str(), 0600), 0);

    CommandStore(paths).save({command("a")}, 1);

    // symlink_status checks the name itself, so a dangling symlink left in its place would still
    // count as existing.
    for (const auto& name : stale) EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(root / name))) << name;
    for (const auto& name : lookAlikes) EXPECT_EQ(testing::readTextFile(root / name), "mine") << name;
    EXPECT_TRUE(std::filesystem::is_directory(root / ".commands.json.Dir001"));
    EXPECT_TRUE(std::filesystem::is_symlink(root / ".commands.json.Link01"));
    EXPECT_TRUE(std::filesystem::is_fifo(root / ".commands.json.Fifo01"));
    // The symlink's target keeps its contents, so the link was not followed.
    EXPECT_EQ(testing::readTextFile(dir / "outside"), "outside");
}

}  // namespace
}  // namespace tavrin
