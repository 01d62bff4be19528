// The command service, the artifact cleaner and the workspace reader in
// process, over a data root and tmux server of the test's own.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "core/detected_ports_snapshot.h"
#include "core/file_error.h"
#include "core/settings_store.h"
#include "mcp/mcp_command_service.h"
#include "mcp/mcp_server_error.h"
#include "support/isolated_tmux.h"

namespace tavrin {
namespace {

using testing::readTextFile;
using testing::writeTextFile;

// Members are built in declaration order. The isolated world therefore exists before paths reads
// its data root, and paths exists before the service made from it.
class CommandServiceTest : public ::testing::Test {
protected:
    testing::IsolatedTmux world;
    ApplicationPaths paths{world.dataRoot()};
    MCPCommandService service = MCPCommandService::make(
        paths, std::make_shared<CommandRuntime>(std::nullopt, paths, std::filesystem::path("/bin/zsh"), 65536));

    std::string work() const { return world.workingDirectory().string(); }
    CommandStore::List stored() { return CommandStore::loadSynchronously(paths); }

    // Runs the operation and returns the MCPServerError it throws, while other exceptions pass
    // through. If nothing is thrown, it records a failure and returns a placeholder so the
    // caller's checks still run.
    MCPServerError serverError(const std::function<void()>& operation) {
        try {
            operation();
        } catch (const MCPServerError& error) {
            return error;
        }
        ADD_FAILURE() << "expected an MCPServerError";
        return MCPServerError::commandRequired();
    }
};

TEST_F(CommandServiceTest, FoldersAreExpandedMadeAbsoluteAndStandardized) {
    auto home = world.home().string();
    std::filesystem::create_directories(world.home() / "src" / "app");
    std::filesystem::create_symlink(world.home() / "src", world.root() / "link");

    // Relative inputs resolve against the current folder, so the test moves into home first.
    ASSERT_EQ(::chdir(world.home().c_str()), 0);
    struct Case {
        std::string given, stored;
    };
    // The tilde is expanded, relative paths are made absolute, and ".", ".." and repeated or
    // trailing slashes are removed lexically. The empty string gives the current folder, and ".."
    // above the root stays at "/".
    for (const Case& c : std::vector<Case>{
             {"~/src/../src/app", home + "/src/app"},
             {"~", home},
             {"~/", home},
             {"src/app/", home + "/src/app"},
             {"./src//app/.", home + "/src/app"},
             {"", home},
             {home + "/src/app/../../src", home + "/src"},
             {"/../..", "/"},
             // A link to a folder counts and is kept as written.
             {(world.root() / "link" / "app").string(), (world.root() / "link" / "app").string()},
         }) {
        EXPECT_EQ(MCPCommandService::validatedDirectory(c.given), c.stored) << c.given;
    }
    // "~name" is that user's home from the password entry, whatever HOME says.
    if (const passwd* me = ::getpwuid(::getuid()); me && std::filesystem::is_directory(me->pw_dir)) {
        EXPECT_EQ(MCPCommandService::validatedDirectory(std::string("~") + me->pw_name + "/."),
                  std::filesystem::path(me->pw_dir).lexically_normal().string());
    }

    writeTextFile(world.home() / "file", "x");
    struct Failure {
        std::string given, reported;
    };
    // The failing inputs are a file instead of a folder, a missing folder, an unknown user, and a
    // path with an embedded NUL. The unknown user's "~name" is not expanded, so it is taken
    // relative to the current folder. The reported path is the normalized one.
    for (const Failure& c : std::vector<Failure>{
             {"~/file", home + "/file"},
             {"~/src/../missing/", home + "/missing"},
             {"~no-such-user-here/x", home + "/~no-such-user-here/x"},
             {home + std::string("\0/x", 3), home + std::string("\0/x", 3)},
         }) {
        auto error = serverError([&] { MCPCommandService::validatedDirectory(c.given); });
        EXPECT_EQ(error.kind(), MCPServerError::Kind::invalidWorkingDirectory);
        // A message holding a NUL reads up to it.
        EXPECT_STREQ(error.what(), ("The working directory does not exist: " + c.reported).c_str()) << c.given;
    }
    ::chdir("/");
}

TEST_F(CommandServiceTest, CreateTrimsAndAppendsUnderTheLock) {
    // Alias and command lose surrounding spaces, tabs and newlines, and the folder is stored as
    // validatedDirectory returns it.
    auto first = service.create(std::string("  api \t"), work(), " npm run dev\n");
    EXPECT_EQ(first.alias, "api");
    EXPECT_EQ(first.command, "npm run dev");
    EXPECT_EQ(first.workingDirectory, work());
    // A whitespace-only alias becomes no alias, and the trailing slash on the folder is dropped.
    auto second = service.create(std::string("   "), work() + "/", "ls");
    EXPECT_EQ(second.alias, std::nullopt);
    EXPECT_EQ(second.workingDirectory, work());
    EXPECT_EQ(stored(), (CommandStore::List{first, second}));

    // The folder is checked first, so it is what a doubly bad call reports.
    auto error = serverError([&] { service.create(std::nullopt, work() + "/missing", "   "); });
    EXPECT_EQ(error.kind(), MCPServerError::Kind::invalidWorkingDirectory);
    // The command holds only whitespace, including a Unicode line separator, so it counts as
    // empty.
    error = serverError([&] { service.create(std::nullopt, work(), " \n\t\xE2\x80\xA8"); });
    EXPECT_EQ(error.kind(), MCPServerError::Kind::commandRequired);
    // Neither failed call added a record.
    EXPECT_EQ(stored().size(), 2u);
}

TEST_F(CommandServiceTest, EditChangesOnlyWhatIsGivenAndChecksInOrder) {
    auto command = service.create(std::string("api"), work(), "npm run dev");
    auto other = service.create(std::nullopt, work(), "ls");

    // Nothing to change fails before the store is read, even for an unknown id.
    writeTextFile(paths.commandsFile(), "not json");
    auto error = serverError([&] { service.edit(Uuid::random(), false, std::nullopt, std::nullopt, std::nullopt); });
    EXPECT_EQ(error.kind(), MCPServerError::Kind::invalidArguments);
    EXPECT_STREQ(error.what(), "Provide alias, workingDirectory, or command.");
    CommandStore(paths).save({command, other}, 1);

    // The boolean marks the alias as given, so true with no alias clears it. Command and createdAt
    // stay, and the other record keeps its place.
    auto cleared = service.edit(command.id, true, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(cleared.alias, std::nullopt);
    EXPECT_EQ(cleared.command, "npm run dev");
    EXPECT_EQ(cleared.createdAt, command.createdAt);
    EXPECT_EQ(stored(), (CommandStore::List{cleared, other}));

    auto renamed = service.edit(command.id, true, std::string(" web "), std::nullopt, std::string(" make \n"));
    EXPECT_EQ(renamed.alias, "web");
    EXPECT_EQ(renamed.command, "make");
    // A whitespace-only alias clears the alias just as an absent one does.
    EXPECT_EQ(service.edit(command.id, true, std::string("  "), std::nullopt, std::nullopt).alias, std::nullopt);

    // A bad folder beside a good command changes nothing on disk.
    writeTextFile(world.root() / "plain", "x");
    auto before = readTextFile(paths.commandsFile());
    error = serverError([&] {
        // The folder is a plain file, so the call fails even though alias and command are valid.
        service.edit(command.id, true, std::string("new"), (world.root() / "plain").string(), std::string("echo"));
    });
    EXPECT_EQ(error.kind(), MCPServerError::Kind::invalidWorkingDirectory);
    error = serverError([&] { service.edit(command.id, false, std::nullopt, std::nullopt, std::string(" ")); });
    EXPECT_EQ(error.kind(), MCPServerError::Kind::commandRequired);
    auto missing = Uuid::random();
    error = serverError([&] { service.edit(missing, false, std::nullopt, std::nullopt, std::string("ls")); });
    EXPECT_EQ(std::string(error.what()), "No command exists with ID " + missing.string() + ".");
    // None of the three failed edits changed the file.
    EXPECT_EQ(readTextFile(paths.commandsFile()), before);
}

TEST_F(CommandServiceTest, DeleteRemovesTheRecordThenItsFilesAndSession) {
    auto command = service.create(std::string("api"), work(), "sleep 60");
    auto kept = service.create(std::nullopt, work(), "ls");
    // Running the command creates its session, log and runner files, which the checks below rely
    // on.
    service.runtime->run(command);
    ASSERT_TRUE(world.hasSession(command.sessionName()));
    std::filesystem::create_directories(paths.faviconsDirectory());
    writeTextFile(paths.faviconFile(command.id), "icon");
    // Saving a ports snapshot creates this command's detected-ports file.
    service.detectedPortsStore->save(DetectedPortsSnapshot::fromPorts({3000}, Timestamp::now(), 0), command);
    const std::vector<std::filesystem::path> files{paths.logFile(command), paths.runnerFile(command),
                                                   paths.faviconFile(command.id), paths.detectedPortsFile(command)};
    for (const auto& file : files) ASSERT_TRUE(std::filesystem::exists(file)) << file;

    EXPECT_EQ(service.remove(command.id), command);
    EXPECT_EQ(stored(), CommandStore::List{kept});
    for (const auto& file : files) EXPECT_FALSE(std::filesystem::exists(file)) << file;
    EXPECT_FALSE(world.hasSession(command.sessionName()));

    // An id that is not there: nothing written, no files touched.
    writeTextFile(paths.logFile(kept), "kept");
    // The record is already gone, so the same id is not found, and the other command's log
    // survives.
    auto error = serverError([&] { service.remove(command.id); });
    EXPECT_EQ(error.kind(), MCPServerError::Kind::commandNotFound);
    EXPECT_EQ(readTextFile(paths.logFile(kept)), "kept");

    // Without any reachable tmux, and without files, a deletion still stands.
    testing::ScopedEnvironment environment;
    // With an empty PATH and no runtime tmux, the cleaner finds no tmux at all. The kept command
    // also has no files on disk.
    environment.set("PATH", "");
    service.artifactCleaner.runtimeTmux.reset();
    ASSERT_EQ(service.artifactCleaner.locateTmux(), std::nullopt);
    EXPECT_EQ(service.remove(kept.id), kept);
    EXPECT_TRUE(stored().empty());
}

TEST_F(CommandServiceTest, ACorruptListIsNeverOverwritten) {
    // The id is not a UUID, so the list cannot be decoded.
    const std::string corrupt = "[{\"id\": \"not a uuid\"}]";
    writeTextFile(paths.commandsFile(), corrupt);
    auto id = Uuid::random();
    std::vector<std::function<void()>> operations{
        [&] { service.create(std::nullopt, work(), "ls"); },
        [&] { service.edit(id, true, std::string("x"), std::nullopt, std::nullopt); },
        [&] { service.remove(id); },
        [&] { service.command(id); },
    };
    // Each operation, including the read-only lookup, fails with FileError and leaves the corrupt
    // bytes as they were.
    for (const auto& operation : operations) {
        EXPECT_THROW(operation(), FileError);
        EXPECT_EQ(readTextFile(paths.commandsFile()), corrupt);
    }
}

TEST_F(CommandServiceTest, LogAndEndpointsOfACommandThatNeverRan) {
    auto command = service.create(std::nullopt, work(), "ls");
    // 49152 is the byte limit for the read. A command that never ran reports the default state and
    // an empty log.
    auto log = service.log(command.id, 49152);
    EXPECT_EQ(log.command, command);
    EXPECT_EQ(log.state, CommandRuntimeState{});
    EXPECT_EQ(log.log, (CommandLogReader::Snapshot{"", 0, false}));
    EXPECT_TRUE(log.detectedEndpoints.empty());

    // Endpoints are reported only while the command runs, and only as stored.
    auto snapshot = DetectedPortsSnapshot({DetectedEndpoint::make("https", 8443), DetectedEndpoint::make("", 3000)},
                                          Timestamp::now(), std::nullopt);
    const CommandRuntimeState running{CommandRuntimeState::Status::running, true};
    // No snapshot is saved yet, so even a running command has no endpoints.
    EXPECT_TRUE(service.detectedEndpoints(command, running).empty());
    service.detectedPortsStore->save(snapshot, command);
    // A saved snapshot is ignored while the command is idle.
    EXPECT_TRUE(service.detectedEndpoints(command, CommandRuntimeState{CommandRuntimeState::Status::idle, true}).empty());
    EXPECT_EQ(service.detectedEndpoints(command, running), snapshot.endpoints());
    // A malformed ports file makes the call throw rather than report no endpoints.
    writeTextFile(paths.detectedPortsFile(command), "{");
    EXPECT_ANY_THROW(service.detectedEndpoints(command, running));

    // A runtime that cannot find tmux fails the log before anything is read.
    auto blind = MCPCommandService::make(
        paths, std::make_shared<CommandRuntime>(TmuxServer(std::nullopt), paths, std::filesystem::path("/bin/zsh"), 65536, nullptr));
    // The command exists in the store, so the error comes from the runtime, not from a missing
    // record.
    EXPECT_THROW(blind.log(command.id, 10), CommandRuntimeError);
}

TEST(MCPCommandArtifactCleaner, SearchesTheRuntimesTmuxThenBesideTheServerThenAbsolutePathEntries) {
    using Paths = std::vector<std::filesystem::path>;
    // Empty and relative entries of the PATH-like string are skipped, leaving only /usr/bin.
    EXPECT_EQ(MCPCommandArtifactCleaner::tmuxCandidates(std::nullopt, std::nullopt, ":/usr/bin::"),
              Paths{"/usr/bin/tmux"});
    // The order is the runtime's tmux, then tmux in the given server folder, then absolute PATH
    // entries. Relative entries such as bin, ./tools and ../b are dropped, and the trailing slash
    // of /c/ still gives /c/tmux.
    EXPECT_EQ(MCPCommandArtifactCleaner::tmuxCandidates(std::filesystem::path("/opt/t/tmux"), std::filesystem::path("/srv/bin"),
                                                        "bin:./tools:/a:../b:/c/"),
              (Paths{"/opt/t/tmux", "/srv/bin/tmux", "/a/tmux", "/c/tmux"}));
    EXPECT_TRUE(MCPCommandArtifactCleaner::tmuxCandidates(std::nullopt, std::nullopt, "").empty());
}

TEST(MCPCommandArtifactCleaner, NeverRunsATmuxOfTheCurrentFolder) {
    testing::IsolatedTmux world;
    // A planted "tmux" that would leave a trace if it ever ran.
    std::filesystem::create_directories(world.root() / "bin");
    auto planted = world.root() / "bin" / "tmux";
    // The script creates a file named ran beside itself whenever it runs.
    writeTextFile(planted, "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n");
    ::chmod(planted.c_str(), 0755);

    testing::ScopedEnvironment environment;
    // Every entry is relative and the current folder holds bin/tmux, so a lookup that honoured
    // these entries would find the planted script.
    environment.set("PATH", "bin:.:./bin");
    ASSERT_EQ(::chdir(world.root().c_str()), 0);
    MCPCommandArtifactCleaner cleaner{ApplicationPaths(world.dataRoot()), std::nullopt};
    EXPECT_EQ(cleaner.locateTmux(), std::nullopt);
    // With no tmux found, removing artifacts must not fall back to running the planted one.
    cleaner.removeArtifacts(SavedCommand::make(Uuid::random(), std::nullopt, "/", "ls", Timestamp::now()));
    EXPECT_FALSE(std::filesystem::exists(world.root() / "bin" / "ran"));

    // The same file named by an absolute entry is found; the runtime's comes first.
    environment.set("PATH", (world.root() / "bin").string());
    EXPECT_EQ(cleaner.locateTmux(), planted);
    // A runtime tmux takes precedence over a PATH match.
    cleaner.runtimeTmux = "/usr/bin/tmux";
    EXPECT_EQ(cleaner.locateTmux(), std::filesystem::path("/usr/bin/tmux"));
    ::chdir("/");
}

TEST(MCPWorkspaceStore, ReadsTheApplicationsWorkspacesOrNothing) {
    testing::TempDir dir;
    testing::ScopedEnvironment environment;
    // The store reads settings under this config folder, which holds nothing at first.
    environment.set("XDG_CONFIG_HOME", (dir / "config").string());
    MCPWorkspaceStore store{"com.tavrin.app", "workspaceData"};
    EXPECT_TRUE(store.load().empty());  // no domain at all

    SettingsStore settings("com.tavrin.app");
    auto a = Uuid::random(), b = Uuid::random();
    // Web lists command a twice, and load keeps the repeat.
    auto web = SavedWorkspace{Uuid::random(), "Web", {a, b, a}, "/srv/web"};
    auto ops = SavedWorkspace{Uuid::random(), "Ops", {}, std::nullopt};
    settings.setValue("other", 1);
    EXPECT_TRUE(store.load().empty());  // no key
    settings.setValue("workspaceData", encodeWorkspaces({web, ops}));
    EXPECT_EQ(store.load(), (std::vector<SavedWorkspace>{web, ops}));  // repeats kept as stored

    Json oneBad = encodeWorkspaces({web, ops});
    // One unreadable command id in the second workspace empties the whole result, not just that
    // entry.
    oneBad[1]["commandIDs"] = Json::array({"nope"});
    // Json("[]") is a JSON string, not an array, so it fails just as the number and the object do.
    for (const Json& value : {oneBad, Json("[]"), Json(3), Json::object()}) {
        settings.setValue("workspaceData", value);
        EXPECT_TRUE(store.load().empty()) << value.dump();
    }
    // A truncated settings file also reads as no workspaces.
    writeTextFile(settings.file(), "{\"workspaceData\": [");
    EXPECT_TRUE(store.load().empty());
}

}  // namespace
}  // namespace tavrin
