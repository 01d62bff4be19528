// Key caps on a real display: their sizes, and what accessibility reads.
// (The tests run without an accessibility bus, so the label is read from
// the helper that gives it to the row.)
#include <gtest/gtest.h>

#include <gtkmm.h>

#include "app/views/common/application_style.h"
#include "app/views/common/hot_key_cap_view.h"
#include "app/views/common/hot_key_shortcut_view.h"
#include "support/display/test_display.h"
#include "support/display/ui_driver.h"

namespace tavrin {
namespace {

using namespace testing;

class HotKeyCapsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(installApplicationStyle(Gdk::Display::get_default()));
        box_.set_margin(12);
        window_.set_child(box_);
    }
    void TearDown() override { window_.hide(); }

    // A cap's frame: its border box, the padding inside it.
    static Gdk::Rectangle frame(Gtk::Widget& cap) {
        graphene_rect_t bounds;
        EXPECT_TRUE(gtk_widget_compute_bounds(cap.gobj(), cap.gobj(), &bounds));
        return Gdk::Rectangle(0, 0, static_cast<int>(bounds.size.width + 0.5), static_cast<int>(bounds.size.height + 0.5));
    }
    std::vector<Gtk::Widget*> capsOf(HotKeyShortcutView& row) {
        std::vector<Gtk::Widget*> caps;
        for (auto* child = row.get_first_child(); child; child = child->get_next_sibling()) caps.push_back(child);
        return caps;
    }
    HotKeyShortcutView& show(const HotKeyShortcut& shortcut) {
        auto* row = Gtk::make_managed<HotKeyShortcutView>(shortcut);
        box_.append(*row);
        showAndWait(window_);
        return *row;
    }

    Gtk::Window window_;
    Gtk::Box box_{Gtk::Orientation::VERTICAL, 8};
};

TEST_F(HotKeyCapsTest, CapsAreNeverSmallerThanTheMinimumAndOnlyALongLabelWidens) {
    auto all = HotKeyShortcut{121, HotKeyShortcut::kCommand | HotKeyShortcut::kShift | HotKeyShortcut::kOption |
                                       HotKeyShortcut::kControl,
                              "Page Down"};
    auto& row = show(all);
    auto caps = capsOf(row);
    std::vector<std::string> texts;
    for (auto* cap : caps) texts.push_back(static_cast<Gtk::Label*>(cap)->get_text());
    EXPECT_EQ(texts, (std::vector<std::string>{"Ctrl", "Alt", "Shift", "Super", "Page Down"}));
    for (auto* cap : caps) {
        EXPECT_GE(frame(*cap).get_width(), 24);
        EXPECT_GE(frame(*cap).get_height(), 22);
    }
    // Every cap has its text's width plus 6 px each side, but no less than 24.
    auto& empty = show(HotKeyShortcut{49, HotKeyShortcut::kControl, ""});
    auto emptyCaps = capsOf(empty);
    ASSERT_EQ(emptyCaps.size(), 2u);
    EXPECT_EQ(frame(*emptyCaps[1]).get_width(), 24);
    EXPECT_EQ(frame(*emptyCaps[1]).get_height(), 22);
    EXPECT_EQ(frame(*emptyCaps[0]).get_height(), 22);
    // "Page Down" widens its own cap only.
    EXPECT_GT(frame(*caps[4]).get_width(), 24 + 20);
    for (int i = 0; i < 4; ++i) EXPECT_LT(frame(*caps[i]).get_width(), frame(*caps[4]).get_width());
    EXPECT_EQ(frame(*caps[4]).get_height(), 22);
}

TEST_F(HotKeyCapsTest, TheRowReadsAsItsComponentsJoinedBySpaces) {
    struct Case {
        HotKeyShortcut shortcut;
        std::string label;
    };
    for (const auto& c : std::vector<Case>{
             {{49, HotKeyShortcut::kControl | HotKeyShortcut::kOption, "Space"}, "Ctrl Alt Space"},
             {{40, HotKeyShortcut::kCommand, "K"}, "Super K"},
             {{40, HotKeyShortcut::kCommand, ""}, "Super "},
         }) {
        auto& row = show(c.shortcut);
        EXPECT_EQ(HotKeyShortcutView::accessibleLabel(c.shortcut), c.label);
        EXPECT_EQ(capsOf(row).size(), c.shortcut.displayComponents().size());
    }
}

}  // namespace
}  // namespace tavrin
