// The open-in split button and the "Open in" submenu under a real X server,
// over desktop entries of the test's own whose program records how it was
// started: what each segment shows and opens, the chevron's menu and keys,
// the shared stored choice, and the busy flag.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glibmm/miscutils.h>
#include <gtkmm.h>

#include "app/services/open_in_application_catalog.h"
#include "app/viewmodels/open_in_folder_menu.h"
#include "app/views/common/application_style.h"
#include "app/views/common/desktop_open_in_launcher.h"
#include "app/views/common/item_menu.h"
#include "app/views/common/open_in_folder_button.h"
#include "support/app/open_in_world.h"
#include "support/display/test_display.h"
#include "support/display/ui_driver.h"
#include "support/fresh_process.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// Counts beeps instead of sounding them, so failures can be checked.
struct RecordingBeep : SystemBeep {
    int count = 0;
    void beep() override { ++count; }
};

// Searches depth-first for the first label below `row` and returns its text; a label with empty
// text ends the search with "", and "" also means no label was found.
std::string labelOf(Gtk::Widget& row) {
    for (auto* child = row.get_first_child(); child; child = child->get_next_sibling()) {
        if (auto* label = dynamic_cast<Gtk::Label*>(child)) return label->get_text();
        if (auto text = labelOf(*child); !text.empty()) return text;
    }
    return "";
}

// Names the image's icon by its string form; "(none)" when the image has no icon set.
std::string iconName(Gtk::Image& image) {
    auto icon = image.get_gicon();
    return icon ? icon->to_string() : std::string("(none)");
}

// The world of one test: desktop entries of its own (a folder handler, Zed
// and VS Code), the settings file the recorder copies when it starts, a
// folder under the home folder, and a window holding what the test shows.
// Made first thing in a fresh process, before GIO looks at anything.
class OpenInView {
public:
    // The desktop entries and the folder are made before any button exists; the Zed and VS Code
    // entries take the folder through %F.
    OpenInView() {
        world_.addFolderHandler("files.desktop");
        world_.addEntry("dev.zed.Zed.desktop", "%F", "Icon=accessories-text-editor\n");
        world_.addEntry("code.desktop", "%F", "Icon=text-x-generic\n");
        // The folder sits directly under the home folder, which tooltips show as "~/proj".
        folder_ = fs::path(Glib::get_home_dir()) / "proj";
        fs::create_directories(folder_);
        TestDisplay::current().startWindowManager();
        // The system's icon themes and its MIME database (by which images are
        // read), without its applications.
        for (const char* shared : {"icons", "mime"}) {
            // Only the system's icon themes and MIME data are linked into the test's own "system"
            // folder, so the system's own applications stay out of the catalog.
            fs::create_directory_symlink(fs::path("/usr/share") / shared, world_.root() / "system" / shared);
        }
        EXPECT_TRUE(installApplicationStyle(Gdk::Display::get_default()));
        window_.set_decorated(false);
        window_.set_default_size(360, 120);
        column_.set_margin(16);
        column_.set_spacing(12);
        window_.set_child(column_);
    }
    // The column and its buttons are detached from the window, and the loop runs for 20ms before
    // members are destroyed.
    ~OpenInView() {
        window_.unset_child();
        iterateFor(std::chrono::milliseconds(20));
    }

    OpenInWorld& world() { return world_; }
    const fs::path& folder() const { return folder_; }
    std::shared_ptr<SettingsStore> store() const { return store_; }
    std::shared_ptr<ObservedSettingsStore> settings() const { return settings_; }
    Gtk::Window& window() { return window_; }

    // Each button is held by unique_ptr, so the returned reference stays valid as the vector
    // grows.
    OpenInFolderButton& add(std::shared_ptr<OpenInFolderButtonState> state) {
        buttons_.push_back(std::make_unique<OpenInFolderButton>(std::move(state)));
        column_.append(*buttons_.back());
        return *buttons_.back();
    }
    OpenInFolderButton& addDesktopButton(bool showsLabel) {
        // Every desktop button is made over the same observed settings, which is how a stored
        // choice reaches all of them.
        return add(OpenInFolderButton::makeState(folder_.string(), showsLabel, settings_));
    }
    Gtk::Box& column() { return column_; }

    // Shows the window and waits until every button has loaded its list.
    void show() {
        showAndWait(window_);
        ASSERT_TRUE(iterateUntil([&] {
            for (auto& button : buttons_) {
                if (!button->state().isLoaded()) return false;
            }
            return true;
        }));
    }

private:
    // Declared before store_, so it is built first; store_'s initializer reads its snapshot
    // source.
    OpenInWorld world_;
    fs::path folder_;
    // The recorder copies this file when it starts: what was stored by then.
    std::shared_ptr<SettingsStore> store_ =
        std::make_shared<SettingsStore>(SettingsStore::kApplicationDomain, world_.snapshotSource());
    // Wraps store_, so it must be declared after it.
    std::shared_ptr<ObservedSettingsStore> settings_ = std::make_shared<ObservedSettingsStore>(store_);
    Gtk::Window window_;
    Gtk::Box column_{Gtk::Orientation::VERTICAL};
    // Declared last, so the buttons are destroyed before the column and window that held them.
    std::vector<std::unique_ptr<OpenInFolderButton>> buttons_;
};

// True once the popover has been mapped, within the iteration bound.
bool opens(Gtk::Popover& menu) { return iterateUntil([&] { return menu.get_mapped(); }); }

TEST(OpenInButtonView, LooksAndOpensInThePreferredApplication) {
    TAVRIN_RUN_IN_FRESH_PROCESS();
    OpenInView view;
    auto& labelled = view.addDesktopButton(true);
    auto& iconOnly = view.addDesktopButton(false);
    view.show();
    // Three applications: the folder handler, Zed and VS Code.
    EXPECT_EQ(labelled.state().applications().size(), 3u);

    EXPECT_TRUE(labelled.primarySegment().get_sensitive());
    // With nothing stored, the primary segment opens the folder handler, named File Manager.
    EXPECT_EQ(labelled.primarySegment().get_tooltip_text(), "Open ~/proj in File Manager");
    EXPECT_EQ(labelled.menuSegment().get_tooltip_text(), "Choose an app");
    EXPECT_TRUE(labelled.primaryLabel().get_mapped());
    EXPECT_EQ(labelled.primaryLabel().get_text(), "Open");
    EXPECT_FALSE(iconOnly.primaryLabel().get_mapped());
    EXPECT_EQ(labelled.get_height(), 28);
    EXPECT_EQ(labelled.menuSegment().get_width(), 24);
    EXPECT_EQ(labelled.primaryIcon().get_pixel_size(), 14);
    EXPECT_GT(labelled.get_width(), iconOnly.get_width());
    screenshot("label on and off");

    movePointer(centreOf(labelled.primarySegment()));
    // Hovering the primary segment highlights the whole button but marks only that segment as
    // hovered.
    ASSERT_TRUE(iterateUntil([&] { return labelled.has_css_class("highlighted"); }));
    EXPECT_TRUE(labelled.primarySegment().has_css_class("hovered"));
    EXPECT_FALSE(labelled.menuSegment().has_css_class("hovered"));
    iterateFor(std::chrono::milliseconds(200));  // past the tint's fade
    screenshot("primary hovered");
    movePointer(centreOf(iconOnly.menuSegment()));
    ASSERT_TRUE(iterateUntil([&] { return iconOnly.menuSegment().has_css_class("hovered"); }));
    // Moving onto the other button's chevron clears the first button's highlight.
    EXPECT_FALSE(labelled.has_css_class("highlighted"));
    iterateFor(std::chrono::milliseconds(200));
    screenshot("chevron hovered");

    click(centreOf(labelled.primarySegment()));
    auto record = view.world().waitForRecord();
    ASSERT_TRUE(record);
    ASSERT_EQ(record->arguments.size(), 1u);
    // The recorder's only argument, taken as a command-line argument, must resolve to the folder's
    // path.
    EXPECT_EQ(Gio::File::create_for_commandline_arg(record->arguments[0])->get_path(), view.folder().string());
    // The primary segment never writes the choice.
    EXPECT_FALSE(record->snapshot);
    // No settings file exists, and the recorder found none to copy when it started.
    EXPECT_FALSE(fs::exists(view.world().snapshotSource()));
}

TEST(OpenInButtonView, OffUntilLoadedAndItsChevronSwallowsKeysThen) {
    TAVRIN_RUN_IN_FRESH_PROCESS();
    OpenInView view;
    bool loaded = false;
    OpenInFolderButtonState::Seams seams;
    // The catalog seam returns nothing until `loaded` is set, leaving this button without
    // applications after its first load while the other loads normally.
    seams.applications = [&]() -> std::vector<OpenInApplication> {
        if (!loaded) return {};
        return OpenInApplicationCatalog::currentApplications();
    };
    seams.launcher = desktopOpenInLauncher();
    auto& button = view.add(OpenInFolderButtonState::create(view.folder().string(), true, view.settings(), seams));
    auto& other = view.addDesktopButton(true);
    view.show();

    auto& chevron = button.menuSegment();
    // Before applications are loaded the primary segment is off, though its tooltip already names
    // the folder handler.
    EXPECT_FALSE(button.primarySegment().get_sensitive());
    EXPECT_EQ(button.primarySegment().get_tooltip_text(), "Open ~/proj in File Manager");
    EXPECT_FALSE(chevron.isEnabled());
    screenshot("disabled before load");
    click(centreOf(chevron));
    iterateFor(std::chrono::milliseconds(150));
    EXPECT_FALSE(chevron.menu().get_mapped());
    chevron.grab_focus();
    ASSERT_TRUE(iterateUntil([&] { return chevron.has_focus(); }));
    // While disabled, the chevron takes these keys without opening its menu or giving up focus,
    // Tab and shift+Tab included.
    for (const char* key : {"Return", "space", "Down", "Tab", "shift+Tab"}) {
        pressKey(key);
        iterateFor(std::chrono::milliseconds(100));
        EXPECT_FALSE(chevron.menu().get_mapped()) << key;
        EXPECT_TRUE(chevron.has_focus()) << key;
    }

    loaded = true;
    // Reloading with applications present enables the primary segment at once, without iterating
    // the loop.
    button.state().load();
    EXPECT_TRUE(button.primarySegment().get_sensitive());
    for (const char* key : {"Return", "space", "Down"}) {
        pressKey(key);
        ASSERT_TRUE(opens(chevron.menu())) << key;
        pressKey("Escape");
        // Each of the three keys opens the menu; Escape closes it and focus is put back on the
        // chevron before the next key.
        ASSERT_TRUE(iterateUntil([&] { return !chevron.menu().get_mapped(); })) << key;
        chevron.grab_focus();
        ASSERT_TRUE(iterateUntil([&] { return chevron.has_focus(); }));
    }
    // Tab goes on to the next control while enabled.
    pressKey("Tab");
    ASSERT_TRUE(iterateUntil([&] { return !chevron.has_focus(); }));
    EXPECT_FALSE(chevron.menu().get_mapped());
    // Focus moved on to one of the other button's two segments.
    EXPECT_TRUE(other.primarySegment().has_focus() || other.menuSegment().has_focus());
}

TEST(OpenInButtonView, AChevronChoiceIsStoredBeforeTheLaunchAndEveryButtonFollowsIt) {
    TAVRIN_RUN_IN_FRESH_PROCESS();
    OpenInView view;
    auto& chooser = view.addDesktopButton(true);
    auto& other = view.addDesktopButton(false);
    view.show();

    auto& chevron = chooser.menuSegment();
    click(centreOf(chevron));
    ASSERT_TRUE(opens(chevron.menu()));
    std::vector<std::string> rows;
    for (auto* row : chevron.menuRows()) rows.push_back(labelOf(*row));
    // The menu lists the folder handler first, then VS Code and Zed.
    EXPECT_EQ(rows, (std::vector<std::string>{"File Manager", "VS Code", "Zed"}));
    EXPECT_GE(chevron.menu().get_width(), 220);
    // Drops down from the chevron's lower-left corner.
    const ScreenPoint corner = screenPoint(chevron, 0, chevron.get_height());
    const ScreenPoint firstRow = screenPoint(*chevron.menuRows().front(), 0, 0);
    EXPECT_GE(firstRow.x, corner.x);
    EXPECT_LT(firstRow.x, corner.x + 24);
    EXPECT_GE(firstRow.y, corner.y);
    EXPECT_LT(firstRow.y, corner.y + 24);
    // The third row is Zed; its icon is the first child of the row's content, shown at 18px.
    auto* zedIcon = dynamic_cast<Gtk::Image*>(chevron.menuRows()[2]->get_child()->get_first_child());
    ASSERT_NE(zedIcon, nullptr);
    EXPECT_EQ(zedIcon->get_pixel_size(), 18);
    EXPECT_EQ(iconName(*zedIcon), "accessories-text-editor");
    screenshot("chevron menu");

    click(centreOf(*chevron.menuRows()[2]));
    auto record = view.world().waitForRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->arguments, std::vector<std::string>{view.folder().string()});
    ASSERT_TRUE(record->snapshot);
    // The recorder copied the settings file as it started, and the copy already holds Zed's entry
    // id, so the choice was written before the launch.
    EXPECT_NE(record->snapshot->find("\"openInPreferredBundleIdentifier\": \"dev.zed.Zed.desktop\""), std::string::npos)
        << *record->snapshot;

    for (OpenInFolderButton* button : {&chooser, &other}) {
        // The button that wasn't used follows the stored choice too: both primary segments now
        // name and show Zed.
        EXPECT_EQ(button->primarySegment().get_tooltip_text(), "Open ~/proj in Zed");
        EXPECT_EQ(iconName(button->primaryIcon()), "accessories-text-editor");
    }
    screenshot("both follow the choice");
    // The primary segment now opens Zed.
    click(centreOf(other.primarySegment()));
    record = view.world().waitForRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->arguments, std::vector<std::string>{view.folder().string()});
}

TEST(OpenInButtonView, AnOpenInFlightIgnoresMoreClicksAndAFailureOnlyBeeps) {
    TAVRIN_RUN_IN_FRESH_PROCESS();
    OpenInView view;
    auto beep = std::make_shared<RecordingBeep>();
    std::vector<OpenInFolderService::Completion> held;
    OpenInFolderButtonState::Seams seams;
    seams.launcher.beep = beep;
    // The launch seam holds each completion instead of finishing it, so the open stays in flight
    // until the test calls it.
    seams.launcher.open = [&](const std::string&, const OpenInApplication&, const Glib::RefPtr<Gio::AppLaunchContext>&,
                              OpenInFolderService::Completion completion) { held.push_back(std::move(completion)); };
    auto& button = view.add(OpenInFolderButtonState::create(view.folder().string(), true, view.settings(), seams));
    view.show();

    click(centreOf(button.primarySegment()));
    ASSERT_TRUE(iterateUntil([&] { return held.size() == 1; }));
    // While an open is in flight the primary segment is off.
    EXPECT_FALSE(button.primarySegment().get_sensitive());
    click(centreOf(button.primarySegment()));
    click(centreOf(button.menuSegment()));
    iterateFor(std::chrono::milliseconds(150));
    // The extra clicks on both segments started no second open, and the chevron's menu stayed
    // closed.
    EXPECT_EQ(held.size(), 1u);
    EXPECT_FALSE(button.menuSegment().menu().get_mapped());

    // Failing the held open produces exactly one beep and enables both segments again, and nothing
    // is written to settings.
    held[0](std::make_exception_ptr(std::runtime_error("launch failed")));
    EXPECT_EQ(beep->count, 1);
    EXPECT_TRUE(button.primarySegment().get_sensitive());
    EXPECT_TRUE(button.menuSegment().isEnabled());
    EXPECT_FALSE(fs::exists(view.world().snapshotSource()));
}

TEST(OpenInButtonView, TheOpenInSubmenuListsTheCatalogWritesNothingAndBeepsForAMissingFolder) {
    TAVRIN_RUN_IN_FRESH_PROCESS();
    OpenInView view;
    auto beep = std::make_shared<RecordingBeep>();
    // The desktop launcher is used with the beep swapped for the recording one.
    OpenInLauncher launcher = desktopOpenInLauncher();
    launcher.beep = beep;
    Gtk::Label anchor("Right-click target");
    view.column().append(anchor);
    ItemMenu menu;
    menu.set_parent(anchor);
    // The guard is declared after the menu, so it is destroyed first and unparents the menu from
    // the anchor before the menu is destroyed.
    struct Unparent {
        ItemMenu& menu;
        ~Unparent() { menu.unparent(); }
    } unparent{menu};
    view.show();

    auto openSubmenu = [&](const std::string& folder) {
        // The open-in entry sits between two inert items, so it is item button 1.
        menu.setItems({MenuItemDescriptor{"Shell", "rectangle.split.2x1", false, [] {}},
                       openInFolderMenu(folder, launcher), MenuItemDescriptor{"Copy Path", "doc.on.doc", false, [] {}}});
        menu.popupAt(10, 10);
        EXPECT_TRUE(opens(menu));
        // A reopened popup reaches the X server a moment after GTK maps it;
        // a click before that lands on the window below.
        iterateFor(std::chrono::milliseconds(300));
        movePointer({0, 0});
        click(centreOf(*menu.itemButtons()[1]));
        // Opening the submenu shows a header and one button per application, three here.
        EXPECT_TRUE(iterateUntil([&] { return menu.submenuHeader() && menu.submenuButtons().size() == 3; }));
    };

    openSubmenu(view.folder().string());
    std::vector<std::string> titles;
    for (auto* button : menu.submenuButtons()) titles.push_back(labelOf(*button));
    EXPECT_EQ(titles, (std::vector<std::string>{"File Manager", "VS Code", "Zed"}));
    EXPECT_EQ(labelOf(*menu.submenuHeader()), "Open in");
    screenshot("open in submenu");
    // Button 2 is Zed; choosing it launches the recorder with the folder and closes the menu
    // without a beep.
    click(centreOf(*menu.submenuButtons()[2]));
    auto record = view.world().waitForRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->arguments, std::vector<std::string>{view.folder().string()});
    EXPECT_FALSE(menu.get_mapped());
    EXPECT_EQ(beep->count, 0);

    // The "gone" folder is never created, so choosing Zed there only beeps: the recorder leaves no
    // record and nothing is written.
    openSubmenu((view.folder() / "gone").string());
    click(centreOf(*menu.submenuButtons()[2]));
    ASSERT_TRUE(iterateUntil([&] { return beep->count == 1; }));
    // The extra wait shows no second beep follows.
    iterateFor(std::chrono::milliseconds(200));
    EXPECT_EQ(beep->count, 1);
    EXPECT_FALSE(fs::exists(view.world().record()));
    EXPECT_FALSE(fs::exists(view.world().snapshotSource()));

    // The header leads back to the top level.
    openSubmenu(view.folder().string());
    // Clicking the header returns to the top level, which removes the header while the menu stays
    // open.
    click(centreOf(*menu.submenuHeader()));
    ASSERT_TRUE(iterateUntil([&] { return !menu.submenuHeader(); }));
    EXPECT_TRUE(menu.get_mapped());
}

}  // namespace
}  // namespace tavrin
