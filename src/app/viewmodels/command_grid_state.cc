/*
 * Maps drag and hover flags to a card's appearance and style class. It also keeps the grid's
 * editor target, delete confirmation and drag target. Deletion goes through an embedded
 * CommandDashboardState, whose pending command survives a dismissed confirmation.
 */
#include "app/viewmodels/command_grid_state.h"

namespace tavrin {

CommandCardAppearance commandCardAppearance(bool isDropTargeted, bool isHovered) {
    if (isDropTargeted) return CommandCardAppearance::dropTargeted;
    if (isHovered) return CommandCardAppearance::hovered;
    return CommandCardAppearance::normal;
}

const char* cssClass(CommandCardAppearance appearance) {
    switch (appearance) {
    case CommandCardAppearance::dropTargeted: return "drop-targeted";
    case CommandCardAppearance::hovered: return "hovered";
    case CommandCardAppearance::normal: break;
    }
    // Reached for normal and for any value outside the enumerators.
    return "normal";
}

void CommandGridState::requestDeletion(SavedCommand command) {
    deletion_.requestDeletion(std::move(command));
    isConfirmingDeletion_ = true;
}

void CommandGridState::confirmDeletion(const std::function<void(const SavedCommand&)>& remove) {
    // isConfirmingDeletion_ is not touched here; only deletionDismissed clears it.
    deletion_.deletePendingCommand(remove);
}

bool CommandGridState::dragEntered(const Uuid& commandID) {
    // Entering the card already targeted reports no change.
    if (dropTargetCommandID_ == commandID) return false;
    dropTargetCommandID_ = commandID;
    return true;
}

bool CommandGridState::dragLeft(const Uuid& commandID) {
    if (dropTargetCommandID_ != commandID) return false;
    dropTargetCommandID_.reset();
    return true;
}

}  // namespace tavrin
