/*
 * Copies the setup prompt, built from the configuration source, to the clipboard and sets the
 * observed flag that relabels the button.
 */
#include "app/viewmodels/command_empty_state_model.h"

namespace tavrin {

CommandEmptyStateModel::CommandEmptyStateModel(std::shared_ptr<Clipboard> clipboard,
                                               MCPInstallConfigurationSource configuration)
    : clipboard_(std::move(clipboard)), configuration_(orDefaultConfiguration(std::move(configuration))) {}

void CommandEmptyStateModel::copySkillSetup() {
    copySetupText(*clipboard_, setupPrompt());
    copied_.set(true);
}

}  // namespace tavrin
