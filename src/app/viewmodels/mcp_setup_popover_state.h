#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/services/clipboard.h"
#include "app/viewmodels/mcp_install_configuration.h"
#include "app/viewmodels/observed.h"
#include "app/viewmodels/setup_copy_button.h"

namespace tavrin {

// The tabs of the MCP set-up popover, in their order.
enum class MCPSetupTab { skill, mcp };

// What one tab shows: an instruction, the text of its block, a footnote and
// the copy button.
struct MCPSetupTabContent {
    std::string title;   // the tab's label
    std::string symbol;  // the tab's symbol
    std::string instruction;
    std::string code;
    std::string footnote;
    std::string copyTitle;
    bool copied = false;

    SetupCopyButtonLabel copyButton() const { return SetupCopyButtonLabel::make(copied, copyTitle); }
};

// The state of one opening of the MCP set-up popover: it starts on the Skill
// tab with nothing marked as copied. A copy marks its tab until the other
// tab's text is copied; switching tabs changes neither the mark nor the
// clipboard. The texts come from a fresh configuration on every read and
// every copy. Main loop only.
class MCPSetupPopoverState {
public:
    // `configuration` gives the configuration of the moment (the default one
    // unless given).
    explicit MCPSetupPopoverState(std::shared_ptr<Clipboard> clipboard, MCPInstallConfigurationSource configuration = {});

    static constexpr const char* kHeader = "Connect Tavrin";
    static constexpr const char* kHeaderSymbol = "point.3.connected.trianglepath.dotted";
    static constexpr const char* kMissingExecutableHint =
        "tavrin-mcp was not found at the path below. Build or install it first.";

    MCPSetupTabContent content(MCPSetupTab tab) const;

    // Whether no executable file is at the configured path: the popover then
    // shows the hint under its header. Asked once per opening by the view.
    bool isExecutableMissing() const;

    const Observed<MCPSetupTab>& selectedTab() const { return selectedTab_; }
    void select(MCPSetupTab tab) { selectedTab_.set(tab); }

    const Observed<std::optional<MCPSetupTab>>& copiedTab() const { return copiedTab_; }

    // The copy button of `tab`: copies that tab's text, built afresh, and
    // marks the tab.
    void copy(MCPSetupTab tab);

private:
    void copy(const std::string& text, MCPSetupTab tab);

    std::shared_ptr<Clipboard> clipboard_;
    MCPInstallConfigurationSource configuration_;
    Observed<MCPSetupTab> selectedTab_{MCPSetupTab::skill};
    Observed<std::optional<MCPSetupTab>> copiedTab_;
};

}  // namespace tavrin
