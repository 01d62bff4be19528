#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <giomm.h>

#include "app/services/open_in_application_catalog.h"
#include "app/services/open_in_folder_service.h"
#include "app/services/open_in_service_error.h"
#include "support/fresh_process.h"
#include "support/isolated_tmux.h"
#include "support/private_session_bus.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using testing::eventually;
using testing::readTextFile;
using testing::writeTextFile;

// What the recorder saw: its working directory and its arguments.
struct Record {
    std::string workingDirectory;
    std::vector<std::string> arguments;
};

// Desktop entries of the test's own in fresh XDG folders (set before GIO's
// first look), a private session bus, and a recorder program that every entry
// runs: it writes its working directory and arguments, NUL-separated, to the
// file named by TAVRIN_OPEN_IN_RECORD. The process works in the world's root,
// so a relative path or a stray `touch x` lands there.
class OpenInWorld {
public:
    OpenInWorld() {
        for (const char* folder : {"data/applications", "system", "config", "home", "bin"}) {
            fs::create_directories(dir_ / folder);
        }
        recorder_ = dir_ / "bin" / "recorder";
        writeTextFile(recorder_,
                      "#!/bin/sh\n"
                      "{ printf '%s\\0' \"$(pwd -P)\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } "
                      "> \"$TAVRIN_OPEN_IN_RECORD.tmp\" && mv \"$TAVRIN_OPEN_IN_RECORD.tmp\" \"$TAVRIN_OPEN_IN_RECORD\"\n");
        fs::permissions(recorder_, fs::perms::owner_all);
        bus_ = std::make_unique<testing::PrivateSessionBus>(dir_ / "bus");
        environment_.set("HOME", (dir_ / "home").string());
        environment_.set("XDG_DATA_HOME", (dir_ / "data").string());
        environment_.set("XDG_DATA_DIRS", (dir_ / "system").string());
        environment_.set("XDG_CONFIG_HOME", (dir_ / "config").string());
        environment_.set("XDG_CONFIG_DIRS", (dir_ / "system").string());
        environment_.set("XDG_CURRENT_DESKTOP", std::nullopt);
        environment_.set("DBUS_SESSION_BUS_ADDRESS", bus_->address());
        environment_.set("TAVRIN_OPEN_IN_RECORD", record().string());
        previousDirectory_ = fs::current_path();
        fs::current_path(dir_.path());
        Gio::init();
    }

    ~OpenInWorld() {
        std::error_code error;
        fs::current_path(previousDirectory_, error);
    }

    fs::path root() const { return dir_.path(); }
    fs::path home() const { return dir_ / "home"; }
    fs::path record() const { return dir_ / "record"; }

    // An entry whose Exec runs the recorder followed by `arguments`.
    void addEntry(const std::string& id, const std::string& arguments = "%F", const std::string& extraLines = "") {
        // Quoted as the entry format wants: the folder names hold a space and a quote.
        addRawEntry(id, "Exec=\"" + recorder_.string() + "\" " + arguments + "\n" + extraLines);
    }
    void addRawEntry(const std::string& id, const std::string& lines) {
        writeTextFile(applications() / id, "[Desktop Entry]\nType=Application\nName=" + id + "\n" + lines);
    }
    // An entry for folders, made the default for them as a user's choice is.
    void addFolderHandler(const std::string& id) {
        addEntry(id, "%U", "MimeType=inode/directory;\n");
        writeTextFile(dir_ / "config" / "mimeapps.list", "[Default Applications]\ninode/directory=" + id + ";\n");
    }
    void removeEntry(const std::string& id) { fs::remove(applications() / id); }

    // Polls the main loop until the recorder has written, for 5 seconds at most.
    std::optional<Record> waitForRecord() {
        if (!pump([&] { return fs::exists(record()); })) return std::nullopt;
        std::string bytes = readTextFile(record());
        fs::remove(record());
        Record result;
        std::vector<std::string> fields;
        for (std::size_t begin = 0, end; (end = bytes.find('\0', begin)) != std::string::npos; begin = end + 1) {
            fields.push_back(bytes.substr(begin, end - begin));
        }
        if (fields.empty()) return std::nullopt;
        result.workingDirectory = fields.front();
        result.arguments.assign(fields.begin() + 1, fields.end());
        return result;
    }

    // Opens and waits for the completion; the error, or null.
    std::exception_ptr open(const std::string& path, const OpenInApplication& application) {
        std::optional<std::exception_ptr> outcome;
        int calls = 0;
        OpenInFolderService::open(path, application, [&](std::exception_ptr error) {
            outcome = error;
            ++calls;
        });
        EXPECT_TRUE(pump([&] { return outcome.has_value(); }));
        EXPECT_EQ(calls, 1);
        return outcome.value_or(nullptr);
    }

    static bool pump(const std::function<bool()>& condition) {
        auto context = Glib::MainContext::get_default();
        return eventually([&] {
            while (context->iteration(false)) {
            }
            return condition();
        });
    }

private:
    fs::path applications() const { return dir_ / "data" / "applications"; }

    testing::TempDir dir_;
    testing::ScopedEnvironment environment_;
    std::unique_ptr<testing::PrivateSessionBus> bus_;
    fs::path recorder_;
    fs::path previousDirectory_;
};

std::vector<std::string> names(const std::vector<OpenInApplication>& applications) {
    std::vector<std::string> result;
    for (const auto& application : applications) result.push_back(application.name + " = " + application.bundleIdentifier);
    return result;
}

std::string errorText(std::exception_ptr error) {
    if (!error) return "(none)";
    try {
        std::rethrow_exception(error);
    } catch (const Glib::Error& e) {
        return "Glib::Error: " + std::string(e.what());
    } catch (const std::exception& e) {
        return e.what();
    }
}

const OpenInApplication kFileManager{"File Manager", "file-manager"};
const OpenInApplication kVSCode{"VS Code", "code.desktop"};
const OpenInApplication kZed{"Zed", "dev.zed.Zed.desktop"};
const OpenInApplication kTerminal{"Terminal", "org.gnome.Terminal.desktop"};

// ---- the catalog ----

TEST(OpenInCatalog, OnlyAFolderHandlerGivesTheFileManagerAlone) {
    TAVRIN_RUN_IN_FRESH_PROCESS();
    OpenInWorld world;
    world.addFolderHandler("files.desktop");
    world.addEntry("vim.desktop");  // installed, but not in the table
    EXPECT_EQ(names(OpenInApplicationCatalog::currentApplications()), std::vector<std::string>{"File Manager = file-manager"});
}

TEST(OpenInCatalog, ListsInstalledRowsInTableOrderUnderTheirFirstInstalledIdentifier) {
    TAVRIN_RUN_IN_FRESH_PROCESS();
    OpenInWorld world;
    world.addFolderHandler("files.desktop");
    // Written in another order than the table's, and both Zed entries present.
    world.addEntry("xfce4-terminal.desktop");
    world.addEntry("org.gnome.Console.desktop");
    world.addEntry("zed.desktop");
    world.addEntry("dev.zed.Zed.desktop");
    world.addEntry("code_code.desktop");
    world.addEntry("jetbrains-webstorm.desktop", "%F", "Hidden=true\n");  // removed by the user
    world.addRawEntry("cursor.desktop", "Exec=true\nTryExec=/nonexistent/cursor\n");  // program gone
    EXPECT_EQ(names(OpenInApplicationCatalog::currentApplications()),
              (std::vector<std::string>{"File Manager = file-manager", "VS Code = code_code.desktop",
                                        "Zed = dev.zed.Zed.desktop", "Terminal = org.gnome.Console.desktop"}));
}

TEST(OpenInCatalog, TheFileManagerComesFirstWithoutAFolderHandler) {
    TAVRIN_RUN_IN_FRESH_PROCESS();
    OpenInWorld world;
    world.addEntry("dev.warp.Warp.desktop");
    world.addEntry("sublime_text.desktop");
    EXPECT_EQ(names(OpenInApplicationCatalog::currentApplications()),
              (std::vector<std::string>{"File Manager = file-manager", "Sublime Text = sublime_text.desktop",
                                        "Warp = dev.warp.Warp.desktop"}));
}

TEST(OpenInCatalog, KeepsTheFirstListForTheRestOfTheProcess) {
    TAVRIN_RUN_IN_FRESH_PROCESS();
    OpenInWorld world;
    world.addEntry("zed.desktop");
    const std::vector<OpenInApplication> first = OpenInApplicationCatalog::currentApplications();
    ASSERT_EQ(names(first), (std::vector<std::string>{"File Manager = file-manager", "Zed = zed.desktop"}));

    world.removeEntry("zed.desktop");
    world.addEntry("code.desktop");
    // Wait until GIO itself sees the change, so the kept list is what differs.
    ASSERT_TRUE(OpenInWorld::pump([] {
        return names(OpenInApplicationCatalog::installedApplications()) ==
               std::vector<std::string>{"File Manager = file-manager", "VS Code = code.desktop"};
    }));
    EXPECT_EQ(OpenInApplicationCatalog::currentApplications(), first);
    EXPECT_EQ(&OpenInApplicationCatalog::currentApplications(), &OpenInApplicationCatalog::currentApplications());
}

TEST(OpenInCatalog, IconsAreTheApplicationsOwnOrAPlainFolder) {
    TAVRIN_RUN_IN_FRESH_PROCESS();
    OpenInWorld world;
    world.addEntry("dev.zed.Zed.desktop", "%F", "Icon=zed-editor\n");
    world.addEntry("code.desktop");
    EXPECT_EQ(kZed.icon()->to_string(), "zed-editor");
    EXPECT_EQ(kVSCode.icon()->to_string(), "folder");                     // installed, no icon of its own
    EXPECT_EQ(kTerminal.icon()->to_string(), "folder");                   // not installed
    EXPECT_EQ(OpenInApplication({"Evil", "evil.desktop"}).icon()->to_string(), "folder");  // outside the table
}

TEST(OpenInCatalog, PreferredApplication) {
    const OpenInApplication sublime{"Sublime Text", "sublime_text.desktop"};
    const std::vector<OpenInApplication> installed{kFileManager, kZed, sublime};
    const std::vector<OpenInApplication> withoutFileManager{kZed, sublime};
    struct Case {
        const char* what;
        std::vector<OpenInApplication> list;
        std::optional<std::string> preference;
        OpenInApplication expected;
    };
    const Case cases[] = {
        {"listed preference", installed, "sublime_text.desktop", sublime},
        {"no preference", installed, std::nullopt, kFileManager},
        {"preference not installed", installed, "code.desktop", kFileManager},
        {"case differs", installed, "Dev.Zed.Zed.desktop", kFileManager},
        {"empty preference", installed, "", kFileManager},
        {"garbage", installed, "\x01zed; rm -rf /\xff", kFileManager},
        {"very long", installed, std::string(10000, 'z'), kFileManager},
        {"outside the catalog", installed, "evil.desktop", kFileManager},
        {"empty list", {}, std::nullopt, kFileManager},
        {"empty list with preference", {}, "dev.zed.Zed.desktop", kFileManager},
        {"no file manager, no match", withoutFileManager, "code.desktop", kZed},
        {"no file manager, match", withoutFileManager, "sublime_text.desktop", sublime},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OpenInApplicationCatalog::preferred(c.list, c.preference), c.expected) << c.what;
    }
    // Two "Sublime Text" rows of other platforms would differ by identifier alone.
    EXPECT_NE((OpenInApplication{"Sublime Text", "a.desktop"}), (OpenInApplication{"Sublime Text", "b.desktop"}));
}

TEST(OpenInCatalog, OnlyTableIdentifiersAreLaunchable) {
    using Launch = OpenInApplicationCatalog::Launch;
    EXPECT_EQ(OpenInApplicationCatalog::launchFor("file-manager"), Launch::folderHandler);
    EXPECT_EQ(OpenInApplicationCatalog::launchFor("jetbrains-idea-ce.desktop"), Launch::folderArgument);
    EXPECT_EQ(OpenInApplicationCatalog::launchFor("org.kde.konsole.desktop"), Launch::workingDirectory);
    EXPECT_EQ(OpenInApplicationCatalog::launchFor("dev.warp.Warp.desktop"), Launch::workingDirectory);
    for (const char* outside : {"", "vim.desktop", "Code.desktop", "code", "/usr/share/applications/code.desktop"}) {
        EXPECT_EQ(OpenInApplicationCatalog::launchFor(outside), std::nullopt) << outside;
        EXPECT_FALSE(OpenInApplicationCatalog::locate(outside)) << outside;
    }
}

// ---- opening ----

TEST(OpenInFolderService, OpensTheStandardizedFolderInAnEditor) {
    TAVRIN_RUN_IN_FRESH_PROCESS();
    OpenInWorld world;
    world.addEntry("code.desktop");
    fs::create_directories(world.home() / "proj");
    EXPECT_EQ(errorText(world.open(" ~/proj/ \n", kVSCode)), "(none)");
    auto record = world.waitForRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->arguments, std::vector<std::string>{(world.home() / "proj").string()});
}

TEST(OpenInFolderService, HostileFolderNamesArriveAsOneArgumentEach) {
    TAVRIN_RUN_IN_FRESH_PROCESS();
    OpenInWorld world;
    world.addEntry("dev.zed.Zed.desktop");
    for (const std::string name : {"a b 'c' $(touch x);d", "-n", "`touch x`", "%F \"q\" \\"}) {
        fs::create_directory(world.root() / name);
        // Given relative: it is made absolute against the current folder.
        EXPECT_EQ(errorText(world.open(name, kZed)), "(none)") << name;
        auto record = world.waitForRecord();
        ASSERT_TRUE(record) << name;
        EXPECT_EQ(record->arguments, std::vector<std::string>{(world.root() / name).string()});
    }
    EXPECT_FALSE(fs::exists(world.root() / "x"));
    EXPECT_FALSE(fs::exists(world.home() / "x"));
}

TEST(OpenInFolderService, ATerminalStartsInTheFolder) {
    TAVRIN_RUN_IN_FRESH_PROCESS();
    OpenInWorld world;
    world.addEntry("org.gnome.Terminal.desktop", "--window %U \"two words\" 100%%");
    const fs::path folder = world.root() / "work 'dir' $(touch x)";
    fs::create_directory(folder);
    EXPECT_EQ(errorText(world.open(folder.string() + "/", kTerminal)), "(none)");
    auto record = world.waitForRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->workingDirectory, fs::canonical(folder).string());
    EXPECT_EQ(record->arguments, (std::vector<std::string>{"--window", "two words", "100%"}));
    EXPECT_FALSE(fs::exists(world.root() / "x"));
}

TEST(OpenInFolderService, TheFileManagerGetsTheFolderURIWhateverTheEntryIsNamed) {
    TAVRIN_RUN_IN_FRESH_PROCESS();
    OpenInWorld world;
    world.addFolderHandler("files.desktop");
    const fs::path folder = world.root() / "shared #1 100%";
    fs::create_directory(folder);
    for (const OpenInApplication& application : {kFileManager, OpenInApplication{"Finder", "file-manager"}}) {
        EXPECT_EQ(errorText(world.open(folder.string(), application)), "(none)");
        auto record = world.waitForRecord();
        ASSERT_TRUE(record);
        // As a URI or as its path, as GIO sees fit for a local folder.
        ASSERT_EQ(record->arguments.size(), 1u);
        EXPECT_EQ(Gio::File::create_for_commandline_arg(record->arguments[0])->get_path(), folder.string());
    }
}

TEST(OpenInFolderService, Failures) {
    TAVRIN_RUN_IN_FRESH_PROCESS();
    OpenInWorld world;
    world.addEntry("dev.zed.Zed.desktop");
    world.addEntry("evil.desktop");
    // Started over the private bus, where no such service exists.
    world.addEntry("com.visualstudio.code.desktop", "%F", "DBusActivatable=true\n");
    ASSERT_EQ(names(OpenInApplicationCatalog::currentApplications()),
              (std::vector<std::string>{"File Manager = file-manager", "VS Code = com.visualstudio.code.desktop",
                                        "Zed = dev.zed.Zed.desktop"}));
    writeTextFile(world.home() / "notes.txt", "");
    fs::create_directory(world.root() / "proj");

    // A file, or nothing: the normalized path is reported.
    EXPECT_EQ(errorText(world.open(" ~/notes.txt/ ", kZed)), "Folder not found: " + (world.home() / "notes.txt").string());
    EXPECT_EQ(errorText(world.open("~/gone/../gone", kZed)), "Folder not found: " + (world.home() / "gone").string());
    // No folder handler at all: the file manager cannot open anything.
    EXPECT_EQ(errorText(world.open("proj", kFileManager)), "File Manager is not available.");
    // An installed entry outside the catalog is never launched.
    EXPECT_EQ(errorText(world.open("proj", OpenInApplication{"Evil", "evil.desktop"})), "Evil is not available.");
    // A launch that fails is passed up as GIO reports it.
    EXPECT_EQ(errorText(world.open("proj", OpenInApplication{"VS Code", "com.visualstudio.code.desktop"})).rfind("Glib::Error: ", 0), 0u);
    // Removed after the list was made.
    world.removeEntry("dev.zed.Zed.desktop");
    EXPECT_EQ(errorText(world.open("proj", kZed)), "Zed is not available.");
    // Each failure was known before anything could be started.
    EXPECT_FALSE(fs::exists(world.record()));
}

TEST(OpenInFolderService, EveryFailureBeepsOnceAndSuccessNever) {
    TAVRIN_RUN_IN_FRESH_PROCESS();
    OpenInWorld world;
    world.addEntry("dev.zed.Zed.desktop");
    fs::create_directory(world.root() / "proj");
    struct RecordingBeep : SystemBeep {
        int count = 0;
        void beep() override { ++count; }
    };
    auto beep = std::make_shared<RecordingBeep>();
    auto openOrBeep = [&](const std::string& path, const OpenInApplication& application) {
        int finished = 0;
        OpenInFolderService::openOrBeep(path, application, beep, {}, [&] { ++finished; });
        EXPECT_TRUE(OpenInWorld::pump([&] { return finished > 0; }));
        EXPECT_EQ(finished, 1);
    };
    openOrBeep("proj", kZed);
    EXPECT_TRUE(world.waitForRecord());
    EXPECT_EQ(beep->count, 0);
    openOrBeep("missing", kZed);
    EXPECT_EQ(beep->count, 1);
    openOrBeep("proj", OpenInApplication{"Cursor", "cursor.desktop"});
    EXPECT_EQ(beep->count, 2);
}

}  // namespace
}  // namespace tavrin
