#pragma once

#include <memory>
#include <string>

#include "app/services/clipboard.h"
#include "app/viewmodels/mcp_install_configuration.h"
#include "app/viewmodels/observed.h"
#include "app/viewmodels/setup_copy_button.h"

namespace tavrin {

// The empty state where commands would be listed: the agent set-up prompt and
// its copy button. Once copied, the button reads "Copied" for as long as this
// object lives. Main loop only.
class CommandEmptyStateModel {
public:
    explicit CommandEmptyStateModel(std::shared_ptr<Clipboard> clipboard, MCPInstallConfigurationSource configuration = {});

    static constexpr const char* kTitle = "Set Up Tavrin";
    static constexpr const char* kTitleSymbol = "sparkles";
    static constexpr const char* kDescription =
        "Copy this setup prompt into your coding agent. It connects Tavrin’s MCP server and uses its MCP-served skill.";
    static constexpr const char* kHint = "After setup, ask your agent to create your first command.";
    static constexpr const char* kCopyTitle = "Copy Setup Prompt";

    // The prompt of the moment.
    std::string setupPrompt() const { return configuration_().setupPrompt(); }

    const Observed<bool>& copied() const { return copied_; }
    SetupCopyButtonLabel copyButton() const { return SetupCopyButtonLabel::make(copied_, kCopyTitle); }

    // Copies the prompt, built afresh, and marks the button.
    void copySkillSetup();

private:
    std::shared_ptr<Clipboard> clipboard_;
    MCPInstallConfigurationSource configuration_;
    Observed<bool> copied_{false};
};

}  // namespace tavrin
