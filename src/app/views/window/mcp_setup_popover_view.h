#pragma once

#include <memory>
#include <optional>

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/popover.h>
#include <gtkmm/stack.h>
#include <gtkmm/stackswitcher.h>

#include "app/viewmodels/mcp_setup_popover_state.h"
#include "app/views/common/mcp_setup_tab_content_view.h"

namespace tavrin {

// The popover of the main window's "MCP" button: how to connect an AI coding
// agent, in the tabs "Skill" (the set-up prompt) and "MCP" (the bare client
// configuration). Fixed at 520 x 390; its content is built anew each time it
// opens, on the Skill tab with nothing marked as copied.
class MCPSetupPopoverView : public Gtk::Popover {
public:
    static constexpr int kWidth = 520;
    static constexpr int kHeight = 390;

    // `configuration` gives the configuration of the moment; the default one
    // unless given.
    explicit MCPSetupPopoverView(MCPInstallConfigurationSource configuration = {});

    // The content of the current opening; absent before the first.
    struct Content;
    Content* content() { return content_.get(); }

private:
    void rebuild();

    MCPInstallConfigurationSource configuration_;
    std::unique_ptr<Content> content_;
};

struct MCPSetupPopoverView::Content {
    Content(MCPInstallConfigurationSource configuration, std::shared_ptr<Clipboard> clipboard);

    // Redraws both tabs from the state (after every copy: the texts of the
    // moment, and the marks).
    void refresh();

    MCPSetupPopoverState state;
    Gtk::Box root{Gtk::Orientation::VERTICAL, 12};
    Gtk::Box header{Gtk::Orientation::HORIZONTAL, 6};
    Gtk::Label title;
    Gtk::Box hint{Gtk::Orientation::HORIZONTAL, 6};
    Gtk::Label hintText;
    Gtk::StackSwitcher switcher;
    Gtk::Stack stack;
    MCPSetupTabContentView skill;
    MCPSetupTabContentView mcp;

    MCPSetupTabContentView& tab(MCPSetupTab which) { return which == MCPSetupTab::skill ? skill : mcp; }
};

}  // namespace tavrin
