/*
 * Builds the MCP set-up popover's contents anew on every showing. The contents are a header, a
 * hint shown only while the executable is missing, and a switcher over two pages, skill and MCP,
 * each with its code and a copy button. A `Content` owns the widgets and an `MCPSetupPopoverState`
 * built from the clipboard and configuration. Copying goes through that state, and `refresh` then
 * redraws both pages.
 */
#include "app/views/window/mcp_setup_popover_view.h"

#include "app/views/common/symbol_image.h"
#include "platform/gdk_clipboard.h"

namespace tavrin {
namespace {

constexpr const char* kSkillPage = "skill";
constexpr const char* kMCPPage = "mcp";

// Any tab other than skill maps to the "mcp" page.
const char* pageName(MCPSetupTab tab) { return tab == MCPSetupTab::skill ? kSkillPage : kMCPPage; }

}  // namespace

MCPSetupPopoverView::Content::Content(MCPInstallConfigurationSource configuration,
                                      std::shared_ptr<Clipboard> clipboard)
    : state(std::move(clipboard), std::move(configuration)),
      skill(state.content(MCPSetupTab::skill).instruction, state.content(MCPSetupTab::skill).footnote,
            [this] {
                // After copying, both pages are redrawn so their copy buttons show the state's new
                // content.
                state.copy(MCPSetupTab::skill);
                refresh();
            }),
      mcp(state.content(MCPSetupTab::mcp).instruction, state.content(MCPSetupTab::mcp).footnote,
          [this] {
              state.copy(MCPSetupTab::mcp);
              refresh();
          }) {
    root.add_css_class("mcp-setup");
    root.set_size_request(kWidth, kHeight);

    header.append(*makeSymbolImage(MCPSetupPopoverState::kHeaderSymbol));
    title.set_text(MCPSetupPopoverState::kHeader);
    title.add_css_class("heading");
    header.append(title);
    root.append(header);

    hint.add_css_class("setup-hint");
    hint.append(*makeSymbolImage("exclamationmark.triangle"));
    hintText.set_text(MCPSetupPopoverState::kMissingExecutableHint);
    hintText.set_wrap(true);
    hintText.set_max_width_chars(20);
    hintText.set_hexpand(true);
    hintText.set_xalign(0);
    hint.append(hintText);
    // This is decided once per build, so each opening of the popover checks again.
    hint.set_visible(state.isExecutableMissing());
    root.append(hint);

    for (auto which : {MCPSetupTab::skill, MCPSetupTab::mcp}) {
        auto& view = tab(which);
        view.set_margin(8);
        stack.add(view, pageName(which), state.content(which).title);
    }
    stack.set_vexpand(true);
    stack.set_hhomogeneous(true);
    stack.set_vhomogeneous(true);
    switcher.set_stack(stack);
    switcher.set_halign(Gtk::Align::CENTER);
    root.append(switcher);
    root.append(stack);

    // The stack is this object's own, so the connection ends with it.
    stack.property_visible_child_name().signal_changed().connect([this] {
        // Switching pages updates the state's selected tab.
        state.select(stack.get_visible_child_name() == kMCPPage ? MCPSetupTab::mcp : MCPSetupTab::skill);
    });
    // The popover opens on the tab the state has selected.
    stack.set_visible_child(pageName(state.selectedTab().get()));
    refresh();
}

void MCPSetupPopoverView::Content::refresh() {
    for (auto which : {MCPSetupTab::skill, MCPSetupTab::mcp}) {
        const auto content = state.content(which);
        tab(which).show(content.code, content.copyButton());
    }
}

MCPSetupPopoverView::MCPSetupPopoverView(MCPInstallConfigurationSource configuration)
    : configuration_(std::move(configuration)) {
    add_css_class("mcp-setup-popover");
    set_autohide(true);
    // The `false` makes this run before the default show handler, so fresh content is in place as
    // the popover appears. Earlier copies and the hint don't carry over between openings.
    signal_show().connect([this] { rebuild(); }, false);
}

void MCPSetupPopoverView::rebuild() {
    // The old root leaves the popover before the assignment below destroys its `Content`, and the
    // root with it.
    unset_child();
    content_ = std::make_unique<Content>(configuration_, std::make_shared<GdkClipboard>(get_clipboard()));
    set_child(content_->root);
}

}  // namespace tavrin
