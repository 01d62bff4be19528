/*
 * Implements the main window's sheet and confirmation fields. The two request methods fill the
 * pending subject before raising its dialog, and the confirmation builders read that subject back.
 * The save and delete actions forward to the shared command list model. The selection is a
 * borrowed reference, and it is cleared here only when it names the command just deleted.
 */
#include "app/viewmodels/main_window_sheet_state.h"

namespace tavrin {

MainWindowSheetState::MainWindowSheetState(std::shared_ptr<CommandListModel> model,
                                           Observed<std::optional<Uuid>>& selectedCommandID)
    : model_(std::move(model)), selectedCommandID_(selectedCommandID) {}

void MainWindowSheetState::requestWorkspaceRemoval(const SavedWorkspace& workspace) {
    workspacePendingRemoval.set(workspace);
    isConfirmingWorkspaceRemoval.set(true);
}

void MainWindowSheetState::requestCommandDeletion(const SavedCommand& command) {
    commandPendingDeletion.set(command);
    isConfirmingCommandDeletion.set(true);
}

DeletionConfirmation MainWindowSheetState::workspaceRemovalConfirmation() const {
    return DeletionConfirmation::workspace(workspacePendingRemoval.get());
}

DeletionConfirmation MainWindowSheetState::commandDeletionConfirmation() const {
    return DeletionConfirmation::command(commandPendingDeletion.get());
}

bool MainWindowSheetState::saveNewCommand(const std::string& workingDirectory, const std::string& command,
                                          const std::string& alias) {
    return model_->add(workingDirectory, command, alias);
}

bool MainWindowSheetState::saveEditedCommand(const SavedCommand& command, const std::string& workingDirectory,
                                             const std::string& commandLine, const std::string& alias) {
    return model_->update(command, workingDirectory, commandLine, alias);
}

// With nothing pending this does nothing. The subject is copied first, so its id is still at hand
// for the selection check after the field is reset. isConfirmingCommandDeletion is left as it is.
void MainWindowSheetState::deletePendingCommand() {
    auto pending = commandPendingDeletion.get();
    if (!pending) return;
    model_->deleteCommand(*pending);
    // Only a selection naming the deleted command is emptied; any other selection stays.
    if (selectedCommandID_.get() == pending->id) selectedCommandID_.set(std::nullopt);
    commandPendingDeletion.set(std::nullopt);
}

}  // namespace tavrin
