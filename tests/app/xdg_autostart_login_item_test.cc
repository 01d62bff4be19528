/*
 * Tests for a login item that starts a program at session login through a desktop entry in an
 * autostart folder. Each test builds an XdgAutostartLoginItem over a temporary tree with one user
 * folder and two system folders. It then writes or inspects entries there and checks status(),
 * registerItem() and unregisterItem() against the files. A user entry with the same file name as a
 * system-wide one takes its place. The last test launches the written entry through GIO and has a
 * shell script report its own path, so the quoting of unusual paths is checked end to end.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <giomm/desktopappinfo.h>
#include <giomm/init.h>
#include <sys/stat.h>

#include "app/services/xdg_autostart_login_item.h"
#include "app/utilities/desktop_entry_exec.h"
#include "core/file_system.h"
#include "support/read_only_folder.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

// The identifier also names the entry file: userEntry() appends ".desktop" to this exact text.
constexpr const char* kID = "com.tavrin.app";

class XdgAutostartLoginItemTest : public ::testing::Test {
protected:
    testing::TempDir dir;
    // The user folder comes first, then the list of system folders, all inside the temporary
    // directory; the first system folder's name contains a space.
    XdgAutostartLoginItem::Folders folders{dir / "config" / "autostart", {dir / "system one" / "autostart",
                                                                         dir / "system two" / "autostart"}};
    // This path is never created; only the launch test makes real executables.
    std::filesystem::path executable = dir / "bin" / "tavrin";

    // Builds a fresh item on each call; with std::nullopt the item has no program of its own,
    // which the tests expect to report notFound and to refuse registration.
    XdgAutostartLoginItem item(std::optional<std::filesystem::path> program) {
        return XdgAutostartLoginItem(kID, std::move(program), folders);
    }
    std::filesystem::path userEntry() const { return folders.user / "com.tavrin.app.desktop"; }
    // Parent folders are created first, so entries can be placed in system folders that do not
    // exist yet; the fixed keys form a valid application entry and extra lines follow them.
    void writeEntry(const std::filesystem::path& file, const std::string& extra) {
        std::filesystem::create_directories(file.parent_path());
        testing::writeTextFile(file, "[Desktop Entry]\nType=Application\nName=Tavrin\nExec=/bin/true\n" + extra);
    }
};

TEST_F(XdgAutostartLoginItemTest, StatusFollowsTheEntryThatApplies) {
    auto login = item(executable);
    EXPECT_EQ(login.status(), LoginItemStatus::notRegistered);

    struct Case {
        std::string contents;
        LoginItemStatus expected;
    };
    // Every case overwrites the same user entry and reuses one item, so status() must reread the
    // file on each call. Hidden=true and X-GNOME-Autostart-enabled=false both disable the entry,
    // while an unparsable file or one without a [Desktop Entry] group counts as no entry.
    for (const auto& c : std::vector<Case>{
             {"[Desktop Entry]\nType=Application\nExec=/bin/true\n", LoginItemStatus::enabled},
             {"[Desktop Entry]\nExec=/bin/true\nHidden=true\n", LoginItemStatus::notRegistered},
             {"[Desktop Entry]\nExec=/bin/true\nHidden=false\n", LoginItemStatus::enabled},
             {"[Desktop Entry]\nExec=/bin/true\nX-GNOME-Autostart-enabled=false\n", LoginItemStatus::notRegistered},
             {"[Desktop Entry]\nExec=/bin/true\nX-GNOME-Autostart-enabled=true\n", LoginItemStatus::enabled},
             {"not a key file at all\n", LoginItemStatus::notRegistered},
             {"[Other Group]\nExec=/bin/true\n", LoginItemStatus::notRegistered},
         }) {
        // Only the first pass needs this; once the folder exists create_directories does nothing.
        std::filesystem::create_directories(folders.user);
        testing::writeTextFile(userEntry(), c.contents);
        EXPECT_EQ(login.status(), c.expected) << c.contents;
    }

    // Without a program of its own to start, there is no login item.
    EXPECT_EQ(item(std::nullopt).status(), LoginItemStatus::notFound);
}

TEST_F(XdgAutostartLoginItemTest, RegisterWritesAnEntryAndUnregisterRemovesIt) {
    auto login = item(executable);
    login.registerItem();
    EXPECT_EQ(login.status(), LoginItemStatus::enabled);
    struct stat info{};
    ASSERT_EQ(::stat(folders.user.c_str(), &info), 0);
    // Masking with 0777 keeps only the permission bits, so registering must have created the user
    // folder as owner-only (read, write, search).
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A hidden entry of the user's is replaced by an active one.
    writeEntry(userEntry(), "Hidden=true\n");
    // Registering again rewrites the user's file even though one already exists, turning a hidden
    // entry active.
    login.registerItem();
    EXPECT_EQ(login.status(), LoginItemStatus::enabled);

    login.unregisterItem();
    EXPECT_FALSE(fileExists(userEntry()));
    EXPECT_EQ(login.status(), LoginItemStatus::notRegistered);
    login.unregisterItem();  // nothing to remove is no failure
    EXPECT_EQ(login.status(), LoginItemStatus::notRegistered);

    // With no program, registering throws LoginItemError instead of writing an entry.
    EXPECT_THROW(item(std::nullopt).registerItem(), LoginItemError);
}

TEST_F(XdgAutostartLoginItemTest, ASystemWideEntryCountsAndIsHiddenByTheUsersEntry) {
    // The entry is only in the second system folder, so status() must look past the first one,
    // which does not exist.
    auto systemEntry = folders.system[1] / "com.tavrin.app.desktop";
    writeEntry(systemEntry, "");
    auto login = item(executable);
    EXPECT_EQ(login.status(), LoginItemStatus::enabled);

    // A system file is not deleted: the checks below show that unregistering writes a user entry
    // that hides it and leaves the system file without any Hidden key.
    login.unregisterItem();
    EXPECT_EQ(login.status(), LoginItemStatus::notRegistered);
    EXPECT_TRUE(fileExists(userEntry()));
    EXPECT_EQ(testing::readTextFile(systemEntry).find("Hidden"), std::string::npos);

    // Registering replaces that hiding user entry, so the item is enabled again.
    login.registerItem();
    EXPECT_EQ(login.status(), LoginItemStatus::enabled);
}

TEST_F(XdgAutostartLoginItemTest, AnUnwritableFolderIsAFailureWithItsText) {
    std::filesystem::create_directories(folders.user);
    testing::ReadOnlyFolder readOnly(folders.user);
    // When permissions do not bind the current user, the folder stays writable and the case cannot
    // be checked, so it is skipped.
    if (!readOnly.effective()) GTEST_SKIP() << "the folder stays writable here";
    auto login = item(executable);
    // The failure must surface as LoginItemError with a non-empty message, and the later status
    // check shows no entry was left behind.
    try {
        login.registerItem();
        FAIL() << "registered into a read-only folder";
    } catch (const LoginItemError& error) {
        EXPECT_NE(std::string(error.what()), "");
    }
    EXPECT_EQ(login.status(), LoginItemStatus::notRegistered);
}

// The session starts exactly the program, whatever its path holds: the entry
// is launched the way a session launches it and the program reports its path.
TEST_F(XdgAutostartLoginItemTest, TheEntryStartsExactlyTheProgramWhateverItsPath) {
    // GIO must be initialised before DesktopAppInfo can be used.
    Gio::init();
    auto marker = dir / "started";
    // The environment is restored when the object goes out of scope; the launched script inherits
    // the variable and writes its report to that file.
    testing::ScopedEnvironment environment;
    environment.set("TAVRIN_TEST_MARKER", marker.string());
    // Each name puts characters that shells or desktop entries treat specially into a folder of
    // the path: quotes, dollar signs, backticks, backslashes, separators, redirections, glob
    // characters and a tab. The program file itself, "tavrin app", contains a space.
    for (const std::string& name : {std::string("plain"), std::string("with space"),
                                    std::string("q\"uote $HOME `id` back\\slash"), std::string("semi;amp&pipe|<>'#~*?()"),
                                    std::string("tab\there")}) {
        auto program = dir / "programs" / name / "tavrin app";
        std::filesystem::create_directories(program.parent_path());
        // The script writes $0 and its argument count joined by a bar, so "path|0" proves the
        // session found the program by exactly that path and passed no extra arguments.
        testing::writeTextFile(program, "#!/bin/sh\nprintf '%s|%s' \"$0\" \"$#\" > \"$TAVRIN_TEST_MARKER\"\n");
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        // The previous name's marker is removed so the waits below only see this launch's output.
        std::filesystem::remove(marker);

        auto login = item(program);
        login.registerItem();
        // Parsing the written entry with GLib and launching it with no files is how a session
        // would start it.
        auto info = Gio::DesktopAppInfo::create_from_filename(userEntry().string());
        ASSERT_TRUE(info) << name;
        ASSERT_TRUE(info->launch(std::vector<Glib::RefPtr<Gio::File>>{})) << name;

        // Launching is asynchronous, so this loop polls every 20 ms for up to ten seconds until
        // the marker appears.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!fileExists(marker) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(fileExists(marker)) << name;
        // The file can exist before printf has finished writing into it, so the content is reread
        // until it matches or a second deadline passes.
        deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::string reported;
        while (std::chrono::steady_clock::now() < deadline) {
            reported = testing::readTextFile(marker);
            if (reported == program.string() + "|0") break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_EQ(reported, program.string() + "|0") << name;
    }

    // A percent sign is doubled, so no field code is read. (GLib's own loader
    // cannot start such a path: it looks the program up before expanding.)
    EXPECT_EQ(desktopEntryExecValue({"/opt/100% %f/tavrin"}), "\"/opt/100%% %%f/tavrin\"");
}

}  // namespace
}  // namespace tavrin
