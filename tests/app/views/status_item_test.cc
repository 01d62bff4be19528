// The status item on a private session bus with a watcher of the test's own,
// and its popover window under a real X server: registration, Activate
// toggling the popover at the stored height, the menu's items, the setting
// removing and restoring the item, the drag strip's limits.
#include <gtest/gtest.h>

#include <gtkmm.h>

#include "app/shell/status_item_controller.h"
#include "app/views/common/alert_overlay_view.h"
#include "support/display/fake_status_notifier_watcher.h"
#include "support/display/test_display.h"
#include "support/display/ui_driver.h"
#include "support/display/x11_windows.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using namespace testing;

// Fixture with a settings store in a temporary directory and a popover height store over it. The
// three counters record the prepare, open-window and quit callbacks that each controller receives.
class StatusItemTest : public ::testing::Test {
protected:
    TempDir dir;
    std::shared_ptr<SettingsStore> settings =
        std::make_shared<SettingsStore>(SettingsStore::kApplicationDomain, dir / "settings.json");
    MenuBarPopoverHeightStore heights{settings};
    int prepared = 0, windowOpens = 0, quits = 0;

    std::unique_ptr<StatusItemController> makeController(std::vector<std::filesystem::path> images = {}) {
        auto controller = std::make_unique<StatusItemController>(
            heights, [this] { ++prepared; }, [this] { ++windowOpens; }, [this] { ++quits; }, std::move(images));
        // Every controller gets a label as content, so its popover always has a child to size and
        // show.
        controller->setContent(Gtk::make_managed<Gtk::Label>("content"));
        return controller;
    }
};

TEST_F(StatusItemTest, RegistersTogglesThePopoverAndAnswersItsMenu) {
    // A window manager is started so the popover's size and position are settled on a managed
    // screen.
    TestDisplay::current().startWindowManager();
    FakeWatcher watcher;
    auto controller = makeController();
    controller->installStatusItemIfNeeded();
    // Registration with the watcher is asynchronous; the test waits for it before activating the
    // item.
    ASSERT_TRUE(iterateUntil([&] { return controller->statusItem()->isRegistered(); }));
    EXPECT_EQ(watcher.registrations.size(), 1u);

    // activate returns no value while the item answers; after removal it returns one, as checked
    // below.
    EXPECT_EQ(watcher.activate(600, 10), std::nullopt);
    ASSERT_TRUE(iterateUntil([&] {
        // A first activation shows the popover at 420×420 and runs the prepare callback once.
        return controller->isPopoverShown() && controller->popover().get_height() == 420 &&
               controller->popover().get_width() == 420;
    })) << controller->isPopoverShown() << " " << controller->popover().get_width() << "x"
        << controller->popover().get_height();
    EXPECT_EQ(prepared, 1);
    // Centred under the click, inside the work area.
    EXPECT_TRUE(iterateUntil([&] {
        auto origin = surfaceOrigin(controller->popover());
        // The popover is centred on the click: 600 minus half its 420-pixel width gives 390, and
        // its top sits at the click's y of 10.
        return origin.x == 600 - 210 && origin.y == 10;
    }));
    screenshot("popover");
    watcher.activate(600, 10);
    EXPECT_TRUE(iterateUntil([&] { return !controller->isPopoverShown(); }));

    // Menu item 1 opens the window and item 3 quits; each click runs its callback exactly once.
    watcher.menuClick(1);
    watcher.menuClick(3);
    EXPECT_EQ(windowOpens, 1);
    EXPECT_EQ(quits, 1);

    // The setting off: the objects leave the bus; on: a new registration.
    controller->removeStatusItem();
    EXPECT_NE(watcher.activate(600, 10), std::nullopt);
    controller->installStatusItemIfNeeded();
    EXPECT_TRUE(iterateUntil([&] { return watcher.registrations.size() == 2; }));
}

TEST_F(StatusItemTest, IconImagesFallBackToTheIconName) {
    TempDir images;
    const auto small = images / "TavrinMenuBarTemplate.png";
    const auto large = images / "TavrinMenuBarTemplate@2x.png";
    auto write = [](const std::filesystem::path& file, int width, int height) {
        auto pixbuf = Gdk::Pixbuf::create(Gdk::Colorspace::RGB, true, 8, width, height);
        pixbuf->fill(0x000000ff);
        pixbuf->save(file.string(), "png");
    };
    write(large, 52, 36);
    // Files that do not exist are skipped, so only the written @2x image loads.
    auto pixmaps = StatusNotifierItem::loadPixmaps({small, large});
    ASSERT_EQ(pixmaps.size(), 1u);  // only the @2x file
    EXPECT_EQ(pixmaps[0].width, 52);
    // The pixel data holds 4 bytes per pixel: 52 × 36 × 4 = 7488.
    EXPECT_EQ(pixmaps[0].argb.size(), 52u * 36u * 4u);
    // The fill is opaque black, so the first byte, alpha, is 0xff.
    EXPECT_EQ(pixmaps[0].argb[0], 0xff);  // alpha first
    write(small, 26, 18);
    EXPECT_EQ(StatusNotifierItem::loadPixmaps({small, large}).size(), 2u);
    // A list with no readable file yields no pixmaps.
    EXPECT_TRUE(StatusNotifierItem::loadPixmaps({images / "none.png"}).empty());
}

TEST_F(StatusItemTest, TheDragStripClampsAndRemembers) {
    auto controller = makeController();
    // The height is clamped to at least 280.
    controller->resizePopover(-1000);
    EXPECT_EQ(heights.height(), 280);
    controller->resizePopover(+25);
    // Each resize is stored in the settings under menuBarPopoverHeight: 280 + 25 = 305.
    EXPECT_EQ(settings->numberValue("menuBarPopoverHeight"), 305);
    // 1280x800 screen: 720 is under the screen's height less 60.
    controller->resizePopover(+10000);
    EXPECT_EQ(heights.height(), 720);
    // A fresh height store reads the clamped value back from the settings.
    EXPECT_EQ(MenuBarPopoverHeightStore(settings).height(), 720);
}

TEST(AlertOverlayViewTest, ShowsTheAlertUntilDismissed) {
    Observed<std::optional<AppAlert>> alert;
    Gtk::Label child("list");
    // The dismiss callback clears the observed alert, which hides the overlay.
    AlertOverlayView overlay(child, alert, [&] { alert.set(std::nullopt); });
    EXPECT_FALSE(overlay.isShowingAlert());
    alert.set(AppAlert("Couldn’t run command", "<b>not markup</b>"));
    EXPECT_TRUE(overlay.isShowingAlert());
    EXPECT_EQ(overlay.title(), "Couldn’t run command");
    // The message is shown as plain text; the markup-like string comes back unchanged.
    EXPECT_EQ(overlay.message(), "<b>not markup</b>");
    overlay.dismiss();
    EXPECT_FALSE(overlay.isShowingAlert());
    EXPECT_FALSE(alert.get().has_value());
}

}  // namespace
}  // namespace tavrin
