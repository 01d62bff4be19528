/*
 * Maps a configuration source to each tab's content and copy action. content, isExecutableMissing
 * and copy each call the source again, so what is shown and what is copied follow the
 * configuration of that moment. A copy writes the clipboard first and then marks the tab in
 * copiedTab_. content compares that mark with its tab to set the copied flag.
 */
#include "app/viewmodels/mcp_setup_popover_state.h"

namespace tavrin {

MCPSetupPopoverState::MCPSetupPopoverState(std::shared_ptr<Clipboard> clipboard,
                                           MCPInstallConfigurationSource configuration)
    : clipboard_(std::move(clipboard)), configuration_(orDefaultConfiguration(std::move(configuration))) {}

MCPSetupTabContent MCPSetupPopoverState::content(MCPSetupTab tab) const {
    const auto configuration = configuration_();
    // An empty copiedTab_ equals no tab, so before the first copy neither tab shows as copied.
    const bool copied = copiedTab_.get() == tab;
    switch (tab) {
        case MCPSetupTab::skill:
            return {"Skill",
                    "sparkles",
                    "Paste this into your agent to connect the MCP server and load its skill.",
                    configuration.setupPrompt(),
                    "Recommended: the client keeps the skill tied to its Tavrin server.",
                    "Copy Setup Prompt",
                    copied};
        case MCPSetupTab::mcp:
            // Leaves the switch so the return below builds the MCP tab.
            break;
    }
    return {"MCP",
            "point.3.connected.trianglepath.dotted",
            "Add this local server to your MCP client to configure it manually.",
            configuration.installCode(),
            "The server edits the same local command list as the app.",
            "Copy Configuration",
            copied};
}

bool MCPSetupPopoverState::isExecutableMissing() const { return !configuration_().isExecutablePresent(); }

void MCPSetupPopoverState::copy(MCPSetupTab tab) {
    const auto configuration = configuration_();
    // Only skill picks the setup prompt; every other value copies installCode, matching what
    // content shows for mcp.
    copy(tab == MCPSetupTab::skill ? configuration.setupPrompt() : configuration.installCode(), tab);
}

void MCPSetupPopoverState::copy(const std::string& text, MCPSetupTab tab) {
    // clipboard_ is dereferenced without a check, so the constructor must get a non-null
    // clipboard.
    copySetupText(*clipboard_, text);
    // Copying the marked tab again copies again and keeps the mark; the
    // property notifies only on a change, so observers still redraw then.
    copiedTab_.set(tab);
}

}  // namespace tavrin
