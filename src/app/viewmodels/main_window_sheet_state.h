#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/viewmodels/command_list_model.h"
#include "app/viewmodels/deletion_confirmation.h"
#include "app/viewmodels/observed.h"
#include "core/saved_command.h"
#include "core/saved_workspace.h"
#include "core/uuid.h"

namespace tavrin {

// The main window's fields that raise its four sheets and two confirmations,
// and what confirming each does with the command list. Each sheet or dialog
// shows while its field is set; closing it by any means resets that field.
class MainWindowSheetState {
public:
    // `selectedCommandID` is the window's shared selection; it must outlive this.
    MainWindowSheetState(std::shared_ptr<CommandListModel> model, Observed<std::optional<Uuid>>& selectedCommandID);

    Observed<bool> isAddingCommand{false};
    Observed<std::optional<SavedCommand>> commandToEdit;
    Observed<bool> isCreatingWorkspace{false};
    Observed<std::optional<SavedWorkspace>> workspaceToRename;
    Observed<std::optional<SavedWorkspace>> workspacePendingRemoval;
    Observed<bool> isConfirmingWorkspaceRemoval{false};
    Observed<std::optional<SavedCommand>> commandPendingDeletion;
    Observed<bool> isConfirmingCommandDeletion{false};

    // The requests of the toolbar, the sidebar and the detail pane. A
    // deletion request sets its subject before it raises the dialog, so the
    // title names the subject of the current request.
    void requestWorkspaceRemoval(const SavedWorkspace& workspace);
    void requestCommandDeletion(const SavedCommand& command);

    DeletionConfirmation workspaceRemovalConfirmation() const;
    DeletionConfirmation commandDeletionConfirmation() const;

    // The editor's save actions: the model's results unchanged.
    bool saveNewCommand(const std::string& workingDirectory, const std::string& command, const std::string& alias);
    bool saveEditedCommand(const SavedCommand& command, const std::string& workingDirectory,
                           const std::string& commandLine, const std::string& alias);

    // Starts deleting the pending command without waiting for it, empties the
    // selection when it was that command, and forgets the subject.
    void deletePendingCommand();

    CommandListModel& model() { return *model_; }

private:
    std::shared_ptr<CommandListModel> model_;
    Observed<std::optional<Uuid>>& selectedCommandID_;
};

}  // namespace tavrin
