// A command's port chips under a real X server: what they show, how the row
// turns into the ports menu, and what clicks, hovering and copying do.
#include <gtest/gtest.h>

#include <gtkmm.h>

#include "app/views/common/application_style.h"
#include "app/views/common/compact_command_ports_view.h"
#include "app/views/common/symbol_icons.h"
#include "support/display/test_display.h"
#include "support/display/ui_driver.h"

namespace tavrin {
namespace {

using namespace testing;

// Fixture for the chip tests. It installs the application style and builds an undecorated window
// around a box with an 8-pixel margin. Each test then calls show() once, which creates a
// CompactCommandPortsView whose open callback appends every address it is asked to open to
// opened_, in order.
class PortChips : public ::testing::Test {
protected:
    void SetUp() override {
        // Asserted so every measurement and screenshot below is taken under the application style;
        // if installation fails, the test stops here.
        ASSERT_TRUE(installApplicationStyle(Gdk::Display::get_default()));
        // Without decorations the window's width is its content's width, which the arithmetic in
        // fitRow relies on.
        window_.set_decorated(false);
        window_.set_default_size(400, 60);
        // fitRow adds this margin back twice, once for each side, when it sizes the window to the
        // row.
        box_.set_margin(8);
        window_.set_child(box_);
    }

    // Takes the endpoints by value and moves them into the view, appends the view to the box, and
    // blocks until the window is shown. The returned reference stays valid as long as view_ holds
    // the view.
    CompactCommandPortsView& show(std::vector<DetectedEndpoint> endpoints) {
        view_ = std::make_unique<CompactCommandPortsView>(std::move(endpoints), [this](const std::string& address) {
            opened_.push_back(address);
        });
        box_.append(*view_);
        showAndWait(window_);
        return *view_;
    }

    // The window just too narrow for the row of chips, or just wide enough.
    void fitRow(CompactCommandPortsView& view, bool fits) {
        // Only rowWidth is used: the fourth argument of measure receives the natural width, and
        // the minimum and baseline outputs all land in ignored.
        int rowWidth = 0, ignored = 0;
        // The parent of the first chip is the row that holds the chips, so this measures the
        // natural width of the whole row, not of one chip.
        view.chips().at(0)->get_parent()->measure(Gtk::Orientation::HORIZONTAL, -1, ignored, rowWidth, ignored, ignored);
        // Example: a 180-pixel row with the 8-pixel margin gives a 196-pixel window when fits is
        // true. With fits false it gives 195, one pixel short, which is enough to push the view
        // into its menu form.
        resizeAndWait(window_, rowWidth + 2 * box_.get_margin_start() - (fits ? 0 : 1), 60);
    }

    // Written out with testing:: so the call goes to the shared helper, which reads the clipboard
    // of this window, and not back into this member.
    std::string clipboardText() { return testing::clipboardText(window_); }

    Gtk::Window window_;
    Gtk::Box box_;
    // Owned here while the box displays it; reset only by the next show() or when the fixture is
    // destroyed.
    std::unique_ptr<CompactCommandPortsView> view_;
    std::vector<std::string> opened_;
};

TEST_F(PortChips, NoEndpointsNoWidget) {
    auto& view = show({});
    EXPECT_FALSE(view.get_visible());
    EXPECT_EQ(view.presentation(), CompactPortsPresentation::nothing);
    // An empty endpoint list hides the view and leaves it with zero width, so it takes no room in
    // the layout.
    EXPECT_EQ(view.get_width(), 0);
}

TEST_F(PortChips, OneEndpointIsOneChipWithItsAddressAsTooltip) {
    auto& view = show({DetectedEndpoint::make("https", 8443)});
    EXPECT_EQ(view.presentation(), CompactPortsPresentation::chip);
    ASSERT_EQ(view.chips().size(), 1u);
    auto* chip = view.chips()[0];
    EXPECT_TRUE(chip->get_mapped());
    EXPECT_FALSE(view.menuButton().get_mapped());
    // The chip's label shows only the port number; the full address, built from the scheme and
    // localhost, appears only in the tooltip.
    EXPECT_EQ(dynamic_cast<Gtk::Label*>(chip->get_child())->get_text(), "8443");
    EXPECT_EQ(chip->get_tooltip_text(), "https://localhost:8443");
    screenshot("one chip");
}

TEST_F(PortChips, TwoChipsBecomeTheMenuWhenNarrowedAndComeBackWhenWidened) {
    auto& view = show({DetectedEndpoint::make("http", 3000), DetectedEndpoint::make("http", 5173)});
    EXPECT_EQ(view.presentation(), CompactPortsPresentation::row);
    ASSERT_EQ(view.chips().size(), 2u);
    auto* first = view.chips()[0];
    auto* second = view.chips()[1];
    ASSERT_TRUE(first->get_mapped() && second->get_mapped());
    graphene_rect_t firstBounds, secondBounds;
    // Both bounds are computed relative to the view, so the gap and the row comparison below do
    // not depend on where the box places the view.
    ASSERT_TRUE(gtk_widget_compute_bounds(GTK_WIDGET(first->gobj()), GTK_WIDGET(view.gobj()), &firstBounds));
    ASSERT_TRUE(gtk_widget_compute_bounds(GTK_WIDGET(second->gobj()), GTK_WIDGET(view.gobj()), &secondBounds));
    // Chips are laid out 4 pixels apart, measured from the right edge of the first chip to the
    // left edge of the second.
    EXPECT_EQ(secondBounds.origin.x - (firstBounds.origin.x + firstBounds.size.width), 4);
    EXPECT_EQ(secondBounds.origin.y, firstBounds.origin.y);
    screenshot("wide");

    // One pixel too narrow: the view switches to the menu presentation, and the chips are unmapped
    // instead of being wrapped or clipped.
    fitRow(view, false);
    EXPECT_EQ(view.presentation(), CompactPortsPresentation::menu);
    EXPECT_TRUE(view.menuButton().get_mapped());
    EXPECT_FALSE(first->get_mapped());
    // The title is taken as the last child of the menu button's content box. Its text counts the
    // endpoints, and the tooltip lists their addresses one per line, in the order they were given.
    auto* title = dynamic_cast<Gtk::Label*>(view.menuButton().get_child()->get_last_child());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->get_text(), "2 Ports");
    EXPECT_EQ(view.menuButton().get_tooltip_text(), "http://localhost:3000\nhttp://localhost:5173");
    screenshot("narrow");

    // Restoring exactly the row's natural width is enough to bring the row back and hide the menu
    // button again.
    fitRow(view, true);
    EXPECT_EQ(view.presentation(), CompactPortsPresentation::row);
    EXPECT_TRUE(first->get_mapped());
    EXPECT_FALSE(view.menuButton().get_mapped());
}

TEST_F(PortChips, TheMenuOpensTheChosenAddress) {
    auto& view = show({DetectedEndpoint::make("http", 3000), DetectedEndpoint::make("http", 5173)});
    fitRow(view, false);
    ASSERT_EQ(view.presentation(), CompactPortsPresentation::menu);
    // The ports menu appears only after a real click on the menu button, so the test waits for it
    // to be mapped before reading its items.
    click(centreOf(view.menuButton()));
    auto& menu = view.portsMenu();
    ASSERT_TRUE(iterateUntil([&] { return menu.get_mapped(); }));
    screenshot("ports menu");
    ASSERT_EQ(menu.itemButtons().size(), 2u);
    auto* title = dynamic_cast<Gtk::Label*>(menu.itemButtons()[1]->get_child()->get_last_child());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->get_text(), "http://localhost:5173");
    // Choosing an item passes its address to the open callback and closes the menu.
    click(centreOf(*menu.itemButtons()[1]));
    ASSERT_TRUE(iterateUntil([&] { return !opened_.empty(); }));
    EXPECT_EQ(opened_, std::vector<std::string>{"http://localhost:5173"});
    EXPECT_FALSE(menu.get_mapped());
}

TEST_F(PortChips, AClickOpensTheAddressAndTheUnderlineFollowsThePointer) {
    auto& view = show({DetectedEndpoint::make("http", 3000)});
    auto* chip = view.chips()[0];
    // The pointer starts at the window corner, away from the chip, so the hover checks that follow
    // begin from a known state.
    movePointer({0, 0});
    // A short wait lets any pending motion events arrive before the hover state is checked.
    iterateFor(std::chrono::milliseconds(50));
    EXPECT_FALSE(chip->isHovered());
    EXPECT_FALSE(chip->has_css_class("hovered"));

    movePointer(centreOf(*chip));
    // isHovered and the "hovered" CSS class change together, both on entering and on leaving the
    // chip.
    ASSERT_TRUE(iterateUntil([&] { return chip->isHovered(); }));
    EXPECT_TRUE(chip->has_css_class("hovered"));
    screenshot("hovered");
    movePointer({0, 0});
    ASSERT_TRUE(iterateUntil([&] { return !chip->isHovered(); }));
    EXPECT_FALSE(chip->has_css_class("hovered"));
    screenshot("left");

    click(centreOf(*chip));
    ASSERT_TRUE(iterateUntil([&] { return !opened_.empty(); }));
    EXPECT_EQ(opened_, std::vector<std::string>{"http://localhost:3000"});
}

TEST_F(PortChips, CopyAddressLeavesOnlyTheAddressOnTheClipboard) {
    auto& view = show({DetectedEndpoint::make("https", 8443)});
    auto clipboard = window_.get_clipboard();
    // Seeds the clipboard with two formats: text and a PNG. If copying only added text, the PNG
    // would remain.
    std::vector<Glib::RefPtr<Gdk::ContentProvider>> parts{
        Gdk::ContentProvider::create("text/plain;charset=utf-8", Glib::Bytes::create("old", 3)),
        Gdk::ContentProvider::create("image/png", Glib::Bytes::create("\x89PNG", 4))};
    clipboard->set_content(Gdk::ContentProvider::create(parts));
    ASSERT_TRUE(clipboard->get_formats()->contain_mime_type("image/png"));

    auto* chip = view.chips()[0];
    // Button 3, a right-click, opens the chip's context menu instead of opening the address.
    click(centreOf(*chip), 3);
    ASSERT_TRUE(iterateUntil([&] { return chip->contextMenu().get_mapped(); }));
    screenshot("context menu");
    ASSERT_EQ(chip->contextMenu().itemButtons().size(), 1u);
    click(centreOf(*chip->contextMenu().itemButtons()[0]));
    // The PNG format disappearing shows that copying replaced the whole clipboard content; the
    // text is checked only after that.
    ASSERT_TRUE(iterateUntil([&] { return !clipboard->get_formats()->contain_mime_type("image/png"); }));
    EXPECT_EQ(clipboardText(), "https://localhost:8443");
    // Copying never goes through the open callback.
    EXPECT_TRUE(opened_.empty());
}

TEST_F(PortChips, OtherSchemesOpenNothingButStillCopy) {
    auto& view = show({DetectedEndpoint::make("ftp", 2121)});
    auto* chip = view.chips()[0];
    // A plain click on a chip whose scheme is neither http nor https reaches nothing; 200 ms gives
    // any open call time to arrive before the check.
    click(centreOf(*chip));
    iterateFor(std::chrono::milliseconds(200));
    EXPECT_TRUE(opened_.empty());
    // Copying is called directly here, and it still works for this scheme.
    chip->copyAddress();
    EXPECT_EQ(clipboardText(), "ftp://localhost:2121");
}

TEST(ApplicationStyle, EverySymbolHasAnIcon) {
    auto display = Gdk::Display::get_default();
    ASSERT_TRUE(installApplicationStyle(display));
    auto theme = Gtk::IconTheme::get_for_display(display);
    // After the style is installed, every symbol the application uses must resolve in the
    // display's icon theme.
    for (const auto& symbol : iconSymbols()) {
        // A name the theme does not know comes back as the missing-image icon.
        const auto icon = theme->lookup_icon(iconNameForSymbol(symbol), 16);
        ASSERT_TRUE(icon && icon->get_file());
        // The failure message names the symbol, the icon name it maps to, and the file the theme
        // actually picked.
        EXPECT_EQ(icon->get_file()->get_basename().find("image-missing"), std::string::npos)
            << symbol << " -> " << iconNameForSymbol(symbol) << ": " << icon->get_file()->get_path();
    }
    // Symbols without a mapping fall back to the missing-image icon name.
    EXPECT_EQ(iconNameForSymbol("no.such.symbol"), "image-missing");
    TempDir empty;
    // Installing from a directory with nothing in it reports failure.
    EXPECT_FALSE(installApplicationStyle(display, empty.path()));
}

}  // namespace
}  // namespace tavrin
