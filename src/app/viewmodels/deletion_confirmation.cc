/*
 * Builds the fixed texts of the two deletion prompts; only the title depends on whether the
 * command or workspace is given.
 */
#include "app/viewmodels/deletion_confirmation.h"

namespace tavrin {

DeletionConfirmation DeletionConfirmation::command(const std::optional<SavedCommand>& command) {
    return {command ? "Delete " + command->displayTitle() + "?" : "Delete this command?",
            "Its saved definition, tmux session, runner, and log will be deleted.", "Delete Command"};
}

DeletionConfirmation DeletionConfirmation::workspace(const std::optional<SavedWorkspace>& workspace) {
    return {workspace ? "Delete " + workspace->name + "?" : "Delete this workspace?",
            "Commands in this workspace will remain saved in Commands and Shell View.", "Delete Workspace"};
}

}  // namespace tavrin
