/*
 * Holds the add and edit sheet's three text fields. They start from the edited command or, when
 * adding, from an empty alias and command with the given folder. Saving is allowed only while the
 * folder and command are non-blank. save forwards the raw texts to the host callback and marks the
 * sheet dismissed only when the callback accepts, so a rejected save leaves it open for another
 * try.
 */
#include "app/viewmodels/command_editor_state.h"

#include <filesystem>

#include "app/utilities/path_normalizer.h"
#include "core/application_paths.h"
#include "core/text.h"

namespace tavrin {

CommandEditorState::CommandEditorState(std::optional<SavedCommand> edited, SaveCommand saveCommand)
    : CommandEditorState(std::move(edited), std::move(saveCommand), homeDirectory().string()) {}

CommandEditorState::CommandEditorState(std::optional<SavedCommand> edited, SaveCommand saveCommand,
                                       std::string homeFolder)
    : savedCommand_(std::move(edited)), saveCommand_(std::move(saveCommand)) {
    if (savedCommand_) {
        // A command without an alias shows an empty alias field.
        alias = savedCommand_->alias.value_or("");
        workingDirectory = savedCommand_->workingDirectory;
        command = savedCommand_->command;
    } else {
        workingDirectory = std::move(homeFolder);
    }
}

std::string CommandEditorState::title() const { return isEditing() ? "Edit Command" : "Add Command"; }

std::string CommandEditorState::confirmTitle() const { return isEditing() ? "Save" : "Add"; }

bool CommandEditorState::canSave() const { return !trimmed(workingDirectory).empty() && !trimmed(command).empty(); }

bool CommandEditorState::save() {
    // A dismissed sheet may still see a late key press: it must not save twice.
    if (dismissed_ || !canSave() || !saveCommand_) return false;
    // A false answer leaves dismissed_ unset, so the user can correct the fields and save again.
    if (!saveCommand_(workingDirectory, command, alias)) return false;
    dismissed_ = true;
    return true;
}

std::optional<std::string> CommandEditorState::folderPanelStart() const {
    auto folder = PathNormalizer::normalize(workingDirectory);
    std::error_code error;
    // The error_code overload keeps a missing or unreadable path from throwing; either case gives
    // none.
    if (!std::filesystem::is_directory(folder, error)) return std::nullopt;
    return folder;
}

}  // namespace tavrin
