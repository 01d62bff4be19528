/*
 * Derives what the dashboard shows from the command list and display mode, and keeps the selection
 * and the command awaiting a delete confirmation. A selection change yields a command to open only
 * when the new id is found in the list. Deleting the pending command also clears a selection that
 * pointed at it.
 */
#include "app/viewmodels/command_dashboard_state.h"

#include "app/viewmodels/deletion_confirmation.h"

namespace tavrin {

DashboardPresentation dashboardPresentation(const std::vector<SavedCommand>& commands, CommandDisplayMode mode) {
    if (commands.empty()) return DashboardPresentation::emptyState;
    return mode == CommandDisplayMode::grid ? DashboardPresentation::grid : DashboardPresentation::table;
}

std::optional<SavedCommand> CommandDashboardState::command(const std::set<Uuid>& ids,
                                                           const std::vector<SavedCommand>& commands) {
    for (const auto& command : commands) {
        if (ids.count(command.id) != 0) return command;
    }
    return std::nullopt;
}

std::optional<SavedCommand> CommandDashboardState::select(std::optional<Uuid> id,
                                                          const std::vector<SavedCommand>& commands) {
    // Reselecting the current id, or none again when nothing is selected, changes nothing and
    // opens nothing.
    if (id == selection_) return std::nullopt;
    selection_ = id;
    if (!id) return std::nullopt;
    // A selected id that the list no longer holds stays selected but opens nothing.
    return command({*id}, commands);
}

std::string CommandDashboardState::deletionTitle() const {
    return DeletionConfirmation::command(commandPendingDeletion_).title;
}

void CommandDashboardState::deletePendingCommand(const std::function<void(const SavedCommand&)>& remove) {
    if (!commandPendingDeletion_) return;
    // Copied out before `remove` runs, so the callback and the selection check below use a value
    // that the reset at the end cannot invalidate.
    SavedCommand command = *commandPendingDeletion_;
    if (remove) remove(command);
    if (selection_ == command.id) selection_.reset();
    commandPendingDeletion_.reset();
}

}  // namespace tavrin
