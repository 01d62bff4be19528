// The MCP set-up popover on its button and the empty state's card, under a
// real X server with a window manager: sizes, placement, scrolling blocks,
// the copy buttons and what they leave on the clipboard.
#include <gtest/gtest.h>

#include <gtkmm.h>

#include "app/viewmodels/mcp_install_configuration.h"
#include "app/views/common/application_style.h"
#include "app/views/common/command_empty_state_view.h"
#include "app/views/window/mcp_setup_popover_view.h"
#include "support/display/test_display.h"
#include "support/display/ui_driver.h"
#include "support/display/x11_windows.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

using namespace testing;

// Sets the text through the widget's clipboard, then asserts that clipboardText reads it back, so
// later checks on whether the clipboard kept or lost this text start from a known value.
// ASSERT_TRUE inside a void helper only returns from the helper, so on failure the test is marked
// failed but the caller carries on.
void putOnClipboard(Gtk::Widget& widget, const std::string& text) {
    widget.get_clipboard()->set_text(text);
    ASSERT_TRUE(iterateUntil([&] { return clipboardText(widget) == text; }));
}

// The widget's border box in the coordinates of `relativeTo` (its own size:
// get_width leaves the CSS padding out).
graphene_rect_t boundsOf(Gtk::Widget& widget, Gtk::Widget& relativeTo) {
    // bounds starts zeroed, so if gtk_widget_compute_bounds fails the caller gets an empty
    // rectangle at the origin and the EXPECT records the failure. With the widget passed as its
    // own relativeTo, as the tests do, the origin is 0,0 and only the size matters.
    graphene_rect_t bounds{};
    EXPECT_TRUE(gtk_widget_compute_bounds(widget.gobj(), relativeTo.gobj(), &bounds));
    return bounds;
}

// A block scrolls when the adjustment's upper bound, the content's extent, is larger than its page
// size, the visible extent. For example, upper 900 against page 400 gives true, and equal values
// mean everything fits.
bool scrollsSideways(Gtk::ScrolledWindow& block) {
    auto adjustment = block.get_hadjustment();
    return adjustment->get_upper() > adjustment->get_page_size();
}

// The same rule, applied to the vertical adjustment.
bool scrollsDown(Gtk::ScrolledWindow& block) {
    auto adjustment = block.get_vadjustment();
    return adjustment->get_upper() > adjustment->get_page_size();
}

// Each test gets a 700 by 520 window whose only child is a menu button held at the top left with a
// 12 pixel margin, leaving room for the popover below it. Only open creates the popover, and
// popover_ stays null until then.
class MCPSetupPopover : public ::testing::Test {
protected:
    // The window manager is started before anything is shown, so placement and focus come from a
    // real manager. If the application style fails to install, the test stops here rather than
    // measuring sizes without the application's CSS.
    void SetUp() override {
        TestDisplay::current().startWindowManager();
        ASSERT_TRUE(installApplicationStyle(Gdk::Display::get_default()));
        button_.set_label("MCP");
        button_.set_halign(Gtk::Align::START);
        button_.set_valign(Gtk::Align::START);
        button_.set_margin(12);
        window_.set_default_size(700, 520);
        window_.set_child(button_);
    }

    void TearDown() override {
        // popover_ is null in a test that never called open, hence the check; the popover is
        // popped down before the button is taken out of the window.
        if (popover_) popover_->popdown();
        window_.unset_child();
    }

    // The popover is managed, so the button it is set on holds it, and popover_ is only a pointer
    // to it. The source is moved in, so the caller's callable is consumed. The window is shown
    // before reopen because reopen clicks the button on screen.
    MCPSetupPopoverView& open(MCPInstallConfigurationSource source) {
        popover_ = Gtk::make_managed<MCPSetupPopoverView>(std::move(source));
        button_.set_popover(*popover_);
        showAndWait(window_);
        reopen();
        return *popover_;
    }

    void reopen() {
        // The popover opens through a real click on the button's centre. The wait checks that the
        // popover is mapped, has content and that the content has a width; content() is tested
        // first in the condition, so it may be null while opening. The extra 100 ms lets layout
        // settle before tests measure anything.
        click(centreOf(button_));
        EXPECT_TRUE(iterateUntil([&] { return popover_->get_mapped() && popover_->content() &&
                                              popover_->content()->root.get_width() > 0; }));
        iterateFor(std::chrono::milliseconds(100));
    }

    void close() {
        // Waiting until the popover is unmapped means the next reopen clicks a closed popover.
        popover_->popdown();
        EXPECT_TRUE(iterateUntil([&] { return !popover_->get_mapped(); }));
    }

    void showTab(MCPSetupTab tab) {
        auto& switcher = popover_->content()->switcher;
        // Tabs are picked by position: the switcher's first child stands for the skill tab and its
        // last child for any other tab. After the click the helper waits for the state to report
        // the requested tab, then allows 50 ms for the stack to follow.
        auto* toggle = tab == MCPSetupTab::skill ? switcher.get_first_child() : switcher.get_last_child();
        click(centreOf(*toggle));
        EXPECT_TRUE(iterateUntil([&] { return popover_->content()->state.selectedTab().get() == tab; }));
        iterateFor(std::chrono::milliseconds(50));
    }

    void copyOn(MCPSetupTab tab) {
        // The title turning to "Copied" is the only thing awaited here; each caller checks the
        // clipboard itself.
        auto& view = popover_->content()->tab(tab);
        click(centreOf(view.copyButton()));
        EXPECT_TRUE(iterateUntil([&] { return view.copyButtonTitle() == "Copied"; }));
    }

    Gtk::Window window_;
    Gtk::MenuButton button_;
    MCPSetupPopoverView* popover_ = nullptr;
    // The configuration is built over the executable path the build defines. builtSource_ returns
    // built_ on each call and captures this, so it only works while the fixture lives. Tests
    // compare the shown text with built_'s own setupPrompt and installCode.
    MCPInstallConfiguration built_{TAVRIN_MCP_EXECUTABLE};
    MCPInstallConfigurationSource builtSource_ = [this] { return built_; };
};

// The content root, measured against itself, must be exactly kWidth by kHeight. Its top must lie
// no higher than the button's bottom centre and less than 40 pixels below it, so the popover hangs
// just under the button. With the built server the hint stays hidden, the skill tab is shown
// first, and its block scrolls both sideways and down.
TEST_F(MCPSetupPopover, HangsUnderItsButtonAtItsSizeWithTheBuiltServer) {
    auto& popover = open(builtSource_);
    auto* content = popover.content();
    const auto size = boundsOf(content->root, content->root).size;
    EXPECT_EQ(size.width, MCPSetupPopoverView::kWidth);
    EXPECT_EQ(size.height, MCPSetupPopoverView::kHeight);
    EXPECT_EQ(content->title.get_text(), "Connect Tavrin");
    EXPECT_FALSE(content->hint.get_visible());
    const auto buttonBottom = screenPoint(button_, button_.get_width() / 2.0, button_.get_height());
    const auto top = screenPoint(content->root, 0, 0);
    const auto bottom = screenPoint(content->root, 0, content->root.get_height());
    EXPECT_GE(top.y, buttonBottom.y);
    EXPECT_LT(top.y, buttonBottom.y + 40);
    EXPECT_GT(bottom.y, top.y);
    EXPECT_EQ(content->stack.get_visible_child_name(), "skill");
    EXPECT_EQ(content->skill.codeLabel().get_text().raw(), built_.setupPrompt());
    EXPECT_EQ(content->mcp.codeLabel().get_text().raw(), built_.installCode());
    EXPECT_TRUE(scrollsSideways(content->skill.block()));
    EXPECT_TRUE(scrollsDown(content->skill.block()));
    EXPECT_EQ(content->skill.copyButtonTitle(), "Copy Setup Prompt");
    screenshot("skill tab");
}

// Copying on skill marks only skill's button. Switching tabs copies nothing and leaves skill
// marked. Copying on mcp moves the mark and resets skill's title. After closing and reopening, the
// popover is back on skill and neither button is marked.
TEST_F(MCPSetupPopover, CopiesTheTextOfTheTabAndMovesTheMark) {
    auto& popover = open(builtSource_);
    auto* content = popover.content();
    copyOn(MCPSetupTab::skill);
    EXPECT_EQ(clipboardText(button_), built_.setupPrompt());
    EXPECT_EQ(content->skill.copyButtonIconName(), "object-select-symbolic");
    screenshot("skill copied");

    // "elsewhere" lets the check after the tab switch show that showing a tab does not write the
    // clipboard.
    putOnClipboard(button_, "elsewhere");
    showTab(MCPSetupTab::mcp);
    EXPECT_EQ(content->stack.get_visible_child_name(), "mcp");
    EXPECT_EQ(content->mcp.copyButtonTitle(), "Copy Configuration");
    EXPECT_EQ(content->skill.copyButtonTitle(), "Copied");
    EXPECT_EQ(clipboardText(button_), "elsewhere");
    screenshot("mcp tab");

    copyOn(MCPSetupTab::mcp);
    EXPECT_EQ(clipboardText(button_), built_.installCode());
    EXPECT_EQ(content->skill.copyButtonTitle(), "Copy Setup Prompt");
    screenshot("mcp copied");

    close();
    reopen();
    // content() is asked for again after reopening instead of reusing the earlier pointer, and
    // what it reports must be the starting state.
    content = popover.content();
    EXPECT_EQ(content->stack.get_visible_child_name(), "skill");
    EXPECT_EQ(content->skill.copyButtonTitle(), "Copy Setup Prompt");
    EXPECT_EQ(content->mcp.copyButtonTitle(), "Copy Configuration");
}

TEST_F(MCPSetupPopover, AMissingServerShowsTheHintAndChangesNoText) {
    // An empty temporary directory gives a server path with nothing at it. The hint must then be
    // mapped with this text, while the popover keeps kHeight and the skill tab still shows the
    // configuration's own prompt.
    TempDir empty;
    const MCPInstallConfiguration missing(empty / "tavrin-mcp");
    auto& popover = open([&] { return missing; });
    auto* content = popover.content();
    EXPECT_TRUE(content->hint.get_mapped());
    EXPECT_EQ(content->hintText.get_text(), "tavrin-mcp was not found at the path below. Build or install it first.");
    EXPECT_EQ(boundsOf(content->root, content->root).size.height, MCPSetupPopoverView::kHeight);
    EXPECT_EQ(content->skill.codeLabel().get_text().raw(), missing.setupPrompt());
    screenshot("missing server");
}

TEST_F(MCPSetupPopover, AnEmptyConfigurationStillCopiesAndMarks) {
    // The path contains a byte outside ASCII. For it, the mcp tab's code is expected to be empty,
    // yet copying must still mark the button and replace "before" with that empty text.
    const MCPInstallConfiguration unwritable(std::string("/opt/\xff/tavrin-mcp"));
    auto& popover = open([&] { return unwritable; });
    showTab(MCPSetupTab::mcp);
    EXPECT_EQ(popover.content()->mcp.codeLabel().get_text().raw(), "");
    putOnClipboard(button_, "before");
    copyOn(MCPSetupTab::mcp);
    // The check is repeated until it holds rather than made once. Seeing "before" give way to
    // empty text shows that the copy wrote the empty configuration.
    EXPECT_TRUE(iterateUntil([&] { return clipboardText(button_).empty(); }));
}

// An undecorated 1000 by 800 window holds the empty state view, which reads configuration_ through
// its lambda. This fixture starts no window manager. TearDown unsets the window's child before
// resetting view_, so the window no longer points at the view when it is destroyed.
class CommandEmptyState : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(installApplicationStyle(Gdk::Display::get_default()));
        window_.set_decorated(false);
        window_.set_default_size(1000, 800);
        view_ = std::make_unique<CommandEmptyStateView>([this] { return configuration_; });
        window_.set_child(*view_);
        showAndWait(window_);
    }

    void TearDown() override {
        window_.unset_child();
        view_.reset();
    }

    // In window coordinates the card must fit within the maximum sizes, sit within one pixel of
    // centred on both axes, and leave at least 16 pixels on the left and top. For example, a 568
    // by 368 card in a 600 by 400 window sits at (600-568)/2 = 16 and (400-368)/2 = 16.
    void expectCentredCard() {
        const auto bounds = boundsOf(view_->card(), window_);
        EXPECT_LE(bounds.size.width, CommandEmptyStateView::kMaxWidth);
        EXPECT_LE(bounds.size.height, CommandEmptyStateView::kMaxHeight);
        EXPECT_NEAR(bounds.origin.x, (window_.get_width() - bounds.size.width) / 2, 1);
        EXPECT_NEAR(bounds.origin.y, (window_.get_height() - bounds.size.height) / 2, 1);
        EXPECT_GE(bounds.origin.x, 16);
        EXPECT_GE(bounds.origin.y, 16);
    }

    // configuration_ is declared before window_ and view_, so it is destroyed after them and stays
    // readable through the view's lambda for as long as the view exists.
    MCPInstallConfiguration configuration_{TAVRIN_MCP_EXECUTABLE};
    Gtk::Window window_;
    std::unique_ptr<CommandEmptyStateView> view_;
};

// In the large window the card is exactly kMaxWidth by kMaxHeight. After resizing to 600 by 400 it
// fills the window less 16 pixels on each side, 568 by 368, and the prompt block must then scroll
// both ways.
TEST_F(CommandEmptyState, ACappedCardCentredInALargeHostThatShrinksInASmallOne) {
    EXPECT_EQ(view_->title(), "Set Up Tavrin");
    EXPECT_EQ(boundsOf(view_->card(), window_).size.width, CommandEmptyStateView::kMaxWidth);
    EXPECT_EQ(boundsOf(view_->card(), window_).size.height, CommandEmptyStateView::kMaxHeight);
    expectCentredCard();
    EXPECT_EQ(view_->body().codeLabel().get_text().raw(), configuration_.setupPrompt());
    EXPECT_TRUE(scrollsSideways(view_->body().block()));
    screenshot("large host");

    resizeAndWait(window_, 600, 400);
    EXPECT_EQ(boundsOf(view_->card(), window_).size.width, 600 - 32);
    EXPECT_EQ(boundsOf(view_->card(), window_).size.height, 400 - 32);
    expectCentredCard();
    EXPECT_TRUE(scrollsSideways(view_->body().block()));
    EXPECT_TRUE(scrollsDown(view_->body().block()));
    screenshot("small host");
}

// The first click turns the title to "Copied" and copies the prompt exactly. After the clipboard
// is changed, a second click copies the prompt again, and the title is still "Copied".
TEST_F(CommandEmptyState, CopiesExactlyThePromptAndStaysCopied) {
    auto& button = view_->body().copyButton();
    EXPECT_EQ(view_->body().copyButtonTitle(), "Copy Setup Prompt");
    click(centreOf(button));
    ASSERT_TRUE(iterateUntil([&] { return view_->body().copyButtonTitle() == "Copied"; }));
    EXPECT_EQ(clipboardText(button), configuration_.setupPrompt());
    putOnClipboard(button, "elsewhere");
    click(centreOf(button));
    EXPECT_TRUE(iterateUntil([&] { return clipboardText(button) == configuration_.setupPrompt(); }));
    EXPECT_EQ(view_->body().copyButtonTitle(), "Copied");
    screenshot("copied");
}

}  // namespace
}  // namespace tavrin
