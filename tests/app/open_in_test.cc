/*
 * Tests which folder-opening applications the catalog lists, in what order, with which icons, and
 * which one is preferred. It also tests how OpenInFolderService normalizes a path, hands it to an
 * editor, terminal or file manager, and reports failures. OpenInWorld writes desktop entries and a
 * folder handler for each test, and its waitForRecord reports the arguments and working directory
 * of what was launched. Tests that touch the catalog run in a fresh process because
 * currentApplications keeps its first list for the life of the process. openAndWait pumps events
 * until the completion arrives and checks that it arrived exactly once.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <giomm.h>

#include "app/services/open_in_application_catalog.h"
#include "app/services/open_in_folder_service.h"
#include "app/services/open_in_service_error.h"
#include "support/app/open_in_world.h"
#include "support/fresh_process.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using testing::OpenInWorld;
using testing::writeTextFile;

// Opens and waits for the completion; the error, or null.
std::exception_ptr openAndWait(const std::string& path, const OpenInApplication& application) {
    // The optional tells "not called yet" apart from "called with a null error".
    std::optional<std::exception_ptr> outcome;
    int calls = 0;
    OpenInFolderService::open(path, application, [&](std::exception_ptr error) {
        outcome = error;
        ++calls;
    });
    // If pumping gives up, the expectation fails and the caller receives a null error.
    EXPECT_TRUE(OpenInWorld::pump([&] { return outcome.has_value(); }));
    EXPECT_EQ(calls, 1);
    return outcome.value_or(nullptr);
}

std::vector<std::string> names(const std::vector<OpenInApplication>& applications) {
    std::vector<std::string> result;
    // Each row is rendered as "name = identifier", so list comparisons check both fields.
    for (const auto& application : applications) result.push_back(application.name + " = " + application.bundleIdentifier);
    return result;
}

// Returns "(none)" for a null error. Glib errors get a prefix so tests can tell GIO's launch
// failures from the service's own messages.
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

// The file manager's identifier is not a desktop file name. launchFor maps it to the folder
// handler, not to an entry.
const OpenInApplication kFileManager{"File Manager", "file-manager"};
const OpenInApplication kVSCode{"VS Code", "code.desktop"};
const OpenInApplication kZed{"Zed", "dev.zed.Zed.desktop"};
const OpenInApplication kTerminal{"Terminal", "org.gnome.Terminal.desktop"};

// ---- the catalog ----

TEST(OpenInCatalog, OnlyAFolderHandlerGivesTheFileManagerAlone) {
    // Needed in every test that lists applications, because the catalog keeps the first list it
    // builds.
    TAVRIN_RUN_IN_FRESH_PROCESS();
    OpenInWorld world;
    world.addFolderHandler("files.desktop");
    world.addEntry("vim.desktop");  // installed, but not in the table
    // Only rows of the catalog's own table are listed, and the File Manager row comes first.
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
    // A Hidden entry counts as not installed, and so does an entry whose TryExec program is
    // missing.
    world.addEntry("jetbrains-webstorm.desktop", "%F", "Hidden=true\n");  // removed by the user
    world.addRawEntry("cursor.desktop", "Exec=true\nTryExec=/nonexistent/cursor\n");  // program gone
    // Rows come out in the table's order, not the order the entries were written. Zed is listed as
    // dev.zed.Zed.desktop although zed.desktop was written first, and Terminal takes
    // org.gnome.Console.desktop over xfce4-terminal.desktop. VS Code is found under
    // code_code.desktop.
    EXPECT_EQ(names(OpenInApplicationCatalog::currentApplications()),
              (std::vector<std::string>{"File Manager = file-manager", "VS Code = code_code.desktop",
                                        "Zed = dev.zed.Zed.desktop", "Terminal = org.gnome.Console.desktop"}));
}

TEST(OpenInCatalog, TheFileManagerComesFirstWithoutAFolderHandler) {
    TAVRIN_RUN_IN_FRESH_PROCESS();
    OpenInWorld world;
    world.addEntry("dev.warp.Warp.desktop");
    world.addEntry("sublime_text.desktop");
    // The File Manager row is listed even with no folder handler. Such a row only fails later,
    // when opening, as the Failures test shows.
    EXPECT_EQ(names(OpenInApplicationCatalog::currentApplications()),
              (std::vector<std::string>{"File Manager = file-manager", "Sublime Text = sublime_text.desktop",
                                        "Warp = dev.warp.Warp.desktop"}));
}

TEST(OpenInCatalog, KeepsTheFirstListForTheRestOfTheProcess) {
    TAVRIN_RUN_IN_FRESH_PROCESS();
    OpenInWorld world;
    world.addEntry("zed.desktop");
    // This first call fixes the list for the rest of the process.
    const std::vector<OpenInApplication> first = OpenInApplicationCatalog::currentApplications();
    ASSERT_EQ(names(first), (std::vector<std::string>{"File Manager = file-manager", "Zed = zed.desktop"}));

    world.removeEntry("zed.desktop");
    world.addEntry("code.desktop");
    // Wait until GIO itself sees the change, so the kept list is what differs.
    ASSERT_TRUE(OpenInWorld::pump([] {
        return names(OpenInApplicationCatalog::installedApplications()) ==
               std::vector<std::string>{"File Manager = file-manager", "VS Code = code.desktop"};
    }));
    // installedApplications already reflects the change, yet currentApplications still returns the
    // first list.
    EXPECT_EQ(OpenInApplicationCatalog::currentApplications(), first);
    // Both calls return the same object, not a fresh copy.
    EXPECT_EQ(&OpenInApplicationCatalog::currentApplications(), &OpenInApplicationCatalog::currentApplications());
}

TEST(OpenInCatalog, IconsAreTheApplicationsOwnOrAPlainFolder) {
    TAVRIN_RUN_IN_FRESH_PROCESS();
    OpenInWorld world;
    world.addEntry("dev.zed.Zed.desktop", "%F", "Icon=zed-editor\n");
    world.addEntry("code.desktop");
    // An entry's Icon key supplies the icon. A missing icon, an uninstalled row, or an identifier
    // outside the table all fall back to "folder".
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
    // Only an exact, case-sensitive match of an identifier in the list counts as a preference.
    // Without a match, the result is kFileManager when it is in the list or the list is empty.
    // Otherwise the list's first row is chosen, which is kZed here.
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
    // Each table identifier carries a launch kind. The file manager goes to the folder handler,
    // editors get the folder as an argument, and terminals start in the folder.
    EXPECT_EQ(OpenInApplicationCatalog::launchFor("file-manager"), Launch::folderHandler);
    EXPECT_EQ(OpenInApplicationCatalog::launchFor("jetbrains-idea-ce.desktop"), Launch::folderArgument);
    EXPECT_EQ(OpenInApplicationCatalog::launchFor("org.kde.konsole.desktop"), Launch::workingDirectory);
    EXPECT_EQ(OpenInApplicationCatalog::launchFor("dev.warp.Warp.desktop"), Launch::workingDirectory);
    // Anything but an exact table identifier is refused, including an empty string, a
    // differently-cased name, a name without ".desktop", and a full path. locate finds nothing for
    // these either.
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
    // Surrounding spaces and the newline are trimmed, the tilde becomes the home folder, and the
    // trailing slash is dropped. The editor gets the single absolute path.
    EXPECT_EQ(errorText(openAndWait(" ~/proj/ \n", kVSCode)), "(none)");
    auto record = world.waitForRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->arguments, std::vector<std::string>{(world.home() / "proj").string()});
}

TEST(OpenInFolderService, HostileFolderNamesArriveAsOneArgumentEach) {
    TAVRIN_RUN_IN_FRESH_PROCESS();
    OpenInWorld world;
    world.addEntry("dev.zed.Zed.desktop");
    // Names with quotes, command substitution, backticks, a leading dash and Exec-style % codes
    // each reach the program as one absolute argument. The "-n" name therefore never starts with a
    // dash.
    for (const std::string name : {"a b 'c' $(touch x);d", "-n", "`touch x`", "%F \"q\" \\"}) {
        fs::create_directory(world.root() / name);
        // Given relative: it is made absolute against the current folder.
        EXPECT_EQ(errorText(openAndWait(name, kZed)), "(none)") << name;
        auto record = world.waitForRecord();
        ASSERT_TRUE(record) << name;
        EXPECT_EQ(record->arguments, std::vector<std::string>{(world.root() / name).string()});
    }
    // The touch commands never ran, so no shell interpreted the names.
    EXPECT_FALSE(fs::exists(world.root() / "x"));
    EXPECT_FALSE(fs::exists(world.home() / "x"));
}

TEST(OpenInFolderService, ATerminalStartsInTheFolder) {
    TAVRIN_RUN_IN_FRESH_PROCESS();
    OpenInWorld world;
    // The Exec line's %U is dropped, the quoted words stay as one argument, and %% becomes a
    // single %.
    world.addEntry("org.gnome.Terminal.desktop", "--window %U \"two words\" 100%%");
    const fs::path folder = world.root() / "work 'dir' $(touch x)";
    fs::create_directory(folder);
    EXPECT_EQ(errorText(openAndWait(folder.string() + "/", kTerminal)), "(none)");
    auto record = world.waitForRecord();
    ASSERT_TRUE(record);
    // The terminal starts in the canonical folder path, even though the path was given with a
    // trailing slash.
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
    // The file manager is chosen by its identifier alone, so a row shown as "Finder" opens the
    // same handler.
    for (const OpenInApplication& application : {kFileManager, OpenInApplication{"Finder", "file-manager"}}) {
        EXPECT_EQ(errorText(openAndWait(folder.string(), application)), "(none)");
        auto record = world.waitForRecord();
        ASSERT_TRUE(record);
        // As a URI or as its path, as GIO sees fit for a local folder.
        ASSERT_EQ(record->arguments.size(), 1u);
        // The argument is accepted as either a URI or a path, provided it resolves back to the
        // folder. The folder's name contains # and % to test this.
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
    // The D-Bus entry is listed like any other installed row, so its failure happens only at
    // launch.
    ASSERT_EQ(names(OpenInApplicationCatalog::currentApplications()),
              (std::vector<std::string>{"File Manager = file-manager", "VS Code = com.visualstudio.code.desktop",
                                        "Zed = dev.zed.Zed.desktop"}));
    writeTextFile(world.home() / "notes.txt", "");
    fs::create_directory(world.root() / "proj");

    // A file, or nothing: the normalized path is reported.
    EXPECT_EQ(errorText(openAndWait(" ~/notes.txt/ ", kZed)), "Folder not found: " + (world.home() / "notes.txt").string());
    // The dot-dot step is resolved before the existence check, so the message names home/gone.
    EXPECT_EQ(errorText(openAndWait("~/gone/../gone", kZed)), "Folder not found: " + (world.home() / "gone").string());
    // No folder handler at all: the file manager cannot open anything.
    EXPECT_EQ(errorText(openAndWait("proj", kFileManager)), "File Manager is not available.");
    // An installed entry outside the catalog is never launched.
    EXPECT_EQ(errorText(openAndWait("proj", OpenInApplication{"Evil", "evil.desktop"})), "Evil is not available.");
    // A launch that fails is passed up as GIO reports it.
    EXPECT_EQ(errorText(openAndWait("proj", OpenInApplication{"VS Code", "com.visualstudio.code.desktop"})).rfind("Glib::Error: ", 0), 0u);
    // Removed after the list was made.
    world.removeEntry("dev.zed.Zed.desktop");
    // Availability is checked again at open time, so a row the kept list still shows fails once
    // its entry is gone.
    EXPECT_EQ(errorText(openAndWait("proj", kZed)), "Zed is not available.");
    // Each failure was known before anything could be started.
    EXPECT_FALSE(fs::exists(world.record()));
}

TEST(OpenInFolderService, EveryFailureBeepsOnceAndSuccessNever) {
    TAVRIN_RUN_IN_FRESH_PROCESS();
    OpenInWorld world;
    world.addEntry("dev.zed.Zed.desktop");
    fs::create_directory(world.root() / "proj");
    // Counts beep calls in place of a real system beep.
    struct RecordingBeep : SystemBeep {
        int count = 0;
        void beep() override { ++count; }
    };
    auto beep = std::make_shared<RecordingBeep>();
    auto openOrBeep = [&](const std::string& path, const OpenInApplication& application) {
        int finished = 0;
        // The completion must run exactly once, whether the open succeeds or fails.
        OpenInFolderService::openOrBeep(path, application, beep, {}, [&] { ++finished; });
        EXPECT_TRUE(OpenInWorld::pump([&] { return finished > 0; }));
        EXPECT_EQ(finished, 1);
    };
    openOrBeep("proj", kZed);
    EXPECT_TRUE(world.waitForRecord());
    EXPECT_EQ(beep->count, 0);
    // A missing folder beeps once.
    openOrBeep("missing", kZed);
    EXPECT_EQ(beep->count, 1);
    // An identifier that is not installed in this test also beeps once.
    openOrBeep("proj", OpenInApplication{"Cursor", "cursor.desktop"});
    EXPECT_EQ(beep->count, 2);
}

}  // namespace
}  // namespace tavrin
