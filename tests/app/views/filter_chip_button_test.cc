// Filter chips on a real display: a bar of chips bound to one selection,
// clicked with real pointer events; their look and texts in both themes.
#include <gtest/gtest.h>

#include <gtkmm.h>

#include "app/views/common/application_style.h"
#include "app/views/common/filter_chip_button.h"
#include "support/display/test_display.h"
#include "support/display/ui_driver.h"

namespace tavrin::testing {
namespace {

enum class Filter { all, recent, running, workspace };

class FilterChipButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestDisplay::current().startWindowManager();
        ASSERT_TRUE(installApplicationStyle(Gdk::Display::get_default()));
        bar_.set_margin(12);
        window_.set_child(bar_);
    }
    void TearDown() override {
        window_.hide();
        window_.unset_child();
    }

    // Each chip gets its own `FilterChipSelection` over the one `selected_`, so a choice made
    // through any chip shows in all of them. The bar manages the chips, and `chips_` keeps them in
    // append order.
    FilterChipButton<Filter>& add(const std::string& title, Filter filter) {
        auto* chip = Gtk::make_managed<FilterChipButton<Filter>>(title, filter, FilterChipSelection<Filter>(selected_));
        bar_.append(*chip);
        chips_.push_back(chip);
        return *chip;
    }
    // Gives one character per chip in order, "x" if selected and "." if not. For each chip it also
    // checks that the look (the "selected" class plus a visible checkmark) agrees with
    // `isSelected`, naming the chip's title on failure.
    std::string pattern() {
        std::string shown;
        for (auto* chip : chips_) {
            const bool looks = chip->has_css_class("selected") && chip->checkmark().get_visible();
            EXPECT_EQ(looks, chip->isSelected()) << chip->titleLabel().get_text();
            shown += chip->isSelected() ? "x" : ".";
        }
        return shown;
    }
    // The fill drawn in the chip's top padding, half way along.
    static Gdk::RGBA colourOf(Gtk::Widget& chip) {
        // Renders the chip's paintable with the chip's own renderer, then downloads it at 4 bytes
        // per pixel with a stride of width*4. It reads pixel (width/2, 2), at index (2*width +
        // width/2)*4. For a width of 80 that is (160 + 40)*4 = 800.
        const int width = chip.get_width(), height = chip.get_height();
        auto paintable = Gtk::WidgetPaintable::create(chip);
        GtkSnapshot* snapshot = gtk_snapshot_new();
        gdk_paintable_snapshot(GDK_PAINTABLE(paintable->gobj()), GDK_SNAPSHOT(snapshot), width, height);
        GskRenderNode* node = gtk_snapshot_free_to_node(snapshot);
        GskRenderer* renderer = gtk_native_get_renderer(chip.get_native()->gobj());
        graphene_rect_t area = GRAPHENE_RECT_INIT(0, 0, static_cast<float>(width), static_cast<float>(height));
        GdkTexture* texture = gsk_renderer_render_texture(renderer, node, &area);
        std::vector<guchar> pixels(static_cast<std::size_t>(width * height * 4));
        gdk_texture_download(texture, pixels.data(), static_cast<gsize>(width * 4));
        // The texture and the node are released here. The snapshot was already consumed by
        // `gtk_snapshot_free_to_node`.
        g_object_unref(texture);
        gsk_render_node_unref(node);
        auto at = static_cast<std::size_t>((2 * width + width / 2) * 4);
        Gdk::RGBA colour;  // downloads are B, G, R, A in memory
        colour.set_rgba(pixels[at + 2] / 255.0, pixels[at + 1] / 255.0, pixels[at] / 255.0, pixels[at + 3] / 255.0);
        return colour;
    }

    // Starting at `all` makes the first chip the one selected when a bar appears.
    Observed<Filter> selected_{Filter::all};
    Gtk::Window window_;
    Gtk::Box bar_{Gtk::Orientation::HORIZONTAL, 6};
    std::vector<FilterChipButton<Filter>*> chips_;
};

TEST_F(FilterChipButtonTest, ClicksSelectAndEveryChipFollowsTheSharedSelection) {
    add("All", Filter::all);
    add("Recent", Filter::recent);
    auto& running = add("Running", Filter::running);
    add("<b>api</b> & web_1", Filter::workspace);
    showAndWait(window_);
    EXPECT_EQ(pattern(), "x...");
    EXPECT_EQ(chips_[3]->titleLabel().get_text(), "<b>api</b> & web_1");
    EXPECT_FALSE(chips_[3]->titleLabel().get_use_markup());
    EXPECT_FALSE(chips_[3]->titleLabel().get_use_underline());
    screenshot("light");

    click(centreOf(running));
    ASSERT_TRUE(iterateUntil([&] { return selected_.get() == Filter::running; }));
    EXPECT_EQ(pattern(), "..x.");
    const int selectedWidth = running.get_width();
    // The selected chip is more than 16 px wider than its title, which is room for the checkmark.
    EXPECT_GT(selectedWidth, running.titleLabel().get_width() + 16);  // the checkmark makes room

    // Clicking the selected chip keeps it selected.
    click(centreOf(running));
    iterateFor(std::chrono::milliseconds(200));
    EXPECT_EQ(selected_.get(), Filter::running);
    EXPECT_EQ(pattern(), "..x.");

    // A change from elsewhere (a key press) redraws every chip.
    selected_.set(Filter::workspace);
    EXPECT_EQ(pattern(), "...x");
    auto other = FilterChipSelection<Filter>(selected_);
    other.choose(Filter::recent);
    EXPECT_EQ(pattern(), ".x..");
    // The width only shrinks after layout, once the checkmark is hidden, so this waits on the main
    // loop.
    ASSERT_TRUE(iterateUntil([&] { return running.get_width() < selectedWidth; }));

    // Selected: the accent fill with white text; otherwise a faint wash.
    auto selectedFill = colourOf(*chips_[1]);
    auto plainFill = colourOf(*chips_[0]);
    EXPECT_GT(selectedFill.get_alpha(), 0.95);
    // The accent must be opaque and clearly blue, its blue channel more than 0.2 above red.
    EXPECT_GT(selectedFill.get_blue(), selectedFill.get_red() + 0.2);
    EXPECT_GT(plainFill.get_alpha(), 0.03);  // a faint grey wash over whatever lies below
    EXPECT_LT(plainFill.get_alpha(), 0.15);
    EXPECT_LT(std::abs(plainFill.get_red() - plainFill.get_blue()), 0.05);
    screenshot("recent-selected");

    auto settings = Gtk::Settings::get_default();
    settings->property_gtk_application_prefer_dark_theme() = true;
    iterateFor(std::chrono::milliseconds(200));
    screenshot("dark");
    settings->property_gtk_application_prefer_dark_theme() = false;
}

TEST_F(FilterChipButtonTest, ALongTitleIsNotCutAndEqualValuesSelectTogether) {
    const std::string longTitle = "A workspace with a rather long name that the bar has to place";
    add("All", Filter::all);
    auto& first = add(longTitle, Filter::workspace);
    auto& twin = add("Same", Filter::workspace);
    // No chip stands for `running`, so none looks selected.
    selected_.set(Filter::running);  // no chip stands for it
    showAndWait(window_);
    EXPECT_EQ(pattern(), "...");
    EXPECT_EQ(first.titleLabel().get_ellipsize(), Pango::EllipsizeMode::NONE);
    int minimum = 0, natural = 0, ignored = 0;
    first.titleLabel().measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, ignored, ignored);
    // A minimum equal to the natural width means the label cannot be squeezed below its full text.
    EXPECT_EQ(minimum, natural);  // no wrapping or cutting: it asks for its whole width
    click(centreOf(twin));
    ASSERT_TRUE(iterateUntil([&] { return selected_.get() == Filter::workspace; }));
    // Both chips holding `workspace` show as selected, since selection compares values, not chips.
    EXPECT_EQ(pattern(), ".xx");
}

}  // namespace
}  // namespace tavrin::testing
