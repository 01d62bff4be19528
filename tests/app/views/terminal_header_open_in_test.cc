// The terminal header's open-in button under a real X server, over desktop
// entries of the test's own whose program records how it was started: it
// opens the shown command's folder, follows the selection and a choice made in
// another button, and drops its label at the narrowest density.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <glibmm/miscutils.h>
#include <gtkmm.h>

#include "app/viewmodels/glib_main_loop_runtime.h"
#include "app/views/common/application_style.h"
#include "app/views/common/open_in_folder_button.h"
#include "app/views/terminal/terminal_command_header_view.h"
#include "support/app/no_clipboard.h"
#include "support/app/open_in_world.h"
#include "support/app/real_command_list_model.h"
#include "support/display/test_display.h"
#include "support/display/ui_driver.h"
#include "support/fresh_process.h"
#include "support/isolated_tmux.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using namespace std::chrono_literals;

// The folder a recorded start was given, as a path or as a file URI.
std::string openedFolder(const OpenInRecord& record) {
    if (record.arguments.size() != 1) return "(" + std::to_string(record.arguments.size()) + " arguments)";
    return Gio::File::create_for_commandline_arg(record.arguments[0])->get_path();
}

TEST(TerminalHeaderOpenIn, OpensTheShownCommandsFolderAndFollowsEveryChoice) {
    TAVRIN_RUN_IN_FRESH_PROCESS();
    // tmux's world first: the desktop entries' world then takes HOME and the XDG folders.
    IsolatedTmux tmux;
    OpenInWorld world;
    world.addFolderHandler("files.desktop");
    world.addEntry("dev.zed.Zed.desktop", "%F", "Icon=accessories-text-editor\n");
    for (const char* shared : {"icons", "mime"}) {
        fs::create_directory_symlink(fs::path("/usr/share") / shared, world.root() / "system" / shared);
    }
    TestDisplay::current().startWindowManager();
    ASSERT_TRUE(installApplicationStyle(Gdk::Display::get_default()));
    const fs::path first = fs::path(Glib::get_home_dir()) / "proj";
    const fs::path second = fs::path(Glib::get_home_dir()) / "other proj";
    fs::create_directories(first);
    fs::create_directories(second);

    ApplicationPaths paths(tmux.dataRoot());
    auto model = makeRealCommandListModel(paths, std::make_shared<GlibMainLoopRuntime>(),
                                          tmux.root() / "settings.json", std::make_shared<NoClipboard>());
    // The recorder copies the settings file when it starts.
    auto settings = std::make_shared<ObservedSettingsStore>(
        std::make_shared<SettingsStore>(SettingsStore::kApplicationDomain, world.snapshotSource()));
    auto a = SavedCommand::make(Uuid::random(), "web", first.string(), "npm run dev", Timestamp::now());
    auto b = SavedCommand::make(Uuid::random(), "api", second.string(), "make serve", Timestamp::now());

    Gtk::Window window;
    Gtk::Box column(Gtk::Orientation::VERTICAL, 12);
    TerminalCommandHeaderView header(model, a, settings, [] {});
    // Another open-in button of the process, sharing the stored choice.
    OpenInFolderButton other(OpenInFolderButton::makeState(first.string(), true, settings));
    column.append(header);
    column.append(other);
    window.set_child(column);
    window.set_default_size(1000, 110);
    showAndWait(window);
    auto& button = header.openIn();
    ASSERT_TRUE(iterateUntil([&] { return button.state().isLoaded() && other.state().isLoaded(); }));

    EXPECT_TRUE(button.primarySegment().get_sensitive());
    EXPECT_EQ(button.primarySegment().get_tooltip_text(), "Open ~/proj in File Manager");
    EXPECT_TRUE(button.primaryLabel().get_mapped());
    EXPECT_EQ(button.primaryLabel().get_text(), "Open");
    // Beside the identity, before the command line.
    EXPECT_GT(screenPoint(button, 0, 0).x, screenPoint(header.identity(), header.identity().get_width(), 0).x - 1);
    EXPECT_LT(screenPoint(button, button.get_width(), 0).x, screenPoint(header.commandLine(), 0, 0).x);
    screenshot("header with open-in");

    click(centreOf(button.primarySegment()));
    auto record = world.waitForRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(openedFolder(*record), first.string());

    // Another command shown: the same button opens its folder.
    header.setCommand(b);
    EXPECT_EQ(button.primarySegment().get_tooltip_text(), "Open ~/other proj in File Manager");
    click(centreOf(button.primarySegment()));
    record = world.waitForRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(openedFolder(*record), second.string());

    // A choice in the other button: the header's follows it.
    click(centreOf(other.menuSegment()));
    ASSERT_TRUE(iterateUntil([&] { return other.menuSegment().menu().get_mapped(); }));
    ASSERT_EQ(other.menuSegment().menuRows().size(), 2u);
    click(centreOf(*other.menuSegment().menuRows()[1]));
    record = world.waitForRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->arguments, std::vector<std::string>{first.string()});
    ASSERT_TRUE(iterateUntil([&] {
        return button.primarySegment().get_tooltip_text() == "Open ~/other proj in Zed";
    }));
    click(centreOf(button.primarySegment()));
    record = world.waitForRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->arguments, std::vector<std::string>{second.string()}) << "opened in Zed, as a path";

    // The narrowest header keeps the button, icon only.
    resizeAndWait(window, 460, 110);
    ASSERT_TRUE(iterateUntil([&] { return header.density() == TerminalHeaderDensity::minimal; }));
    ASSERT_TRUE(iterateUntil([&] { return !button.primaryLabel().get_mapped(); }));
    EXPECT_TRUE(button.get_mapped());
    EXPECT_TRUE(button.primarySegment().get_sensitive());
    iterateFor(100ms);
    screenshot("minimal header");

    window.unset_child();
    iterateFor(20ms);
}

}  // namespace
}  // namespace tavrin
