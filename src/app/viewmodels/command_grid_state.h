#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/viewmodels/command_dashboard_state.h"
#include "core/saved_command.h"
#include "core/uuid.h"

namespace tavrin {

// How a grid card is drawn, the first that applies: under a drag, hovered,
// else plain.
enum class CommandCardAppearance { dropTargeted, hovered, normal };
CommandCardAppearance commandCardAppearance(bool isDropTargeted, bool isHovered);
// The card's style class for it.
const char* cssClass(CommandCardAppearance appearance);

// The card grid's own view state: the command whose editor is open, the
// deletion being confirmed, and the card a drag hovers over.
class CommandGridState {
public:
    const std::optional<SavedCommand>& commandToEdit() const { return commandToEdit_; }
    void edit(SavedCommand command) { commandToEdit_ = std::move(command); }
    void editorClosed() { commandToEdit_.reset(); }

    // A card's "Delete" asks; only the destructive answer deletes and forgets
    // the command, any other dismissal keeps it pending until the next ask.
    const std::optional<SavedCommand>& commandPendingDeletion() const { return deletion_.commandPendingDeletion(); }
    bool isConfirmingDeletion() const { return isConfirmingDeletion_; }
    void requestDeletion(SavedCommand command);
    void deletionDismissed() { isConfirmingDeletion_ = false; }
    void confirmDeletion(const std::function<void(const SavedCommand&)>& remove);

    // The card an ongoing drag hovers over. Entering a card names it; leaving
    // clears only the card's own name, so a late leave of the previous card
    // keeps the one entered since. Each returns whether the target changed.
    const std::optional<Uuid>& dropTargetCommandID() const { return dropTargetCommandID_; }
    bool isDropTargeted(const Uuid& commandID) const { return dropTargetCommandID_ == commandID; }
    bool dragEntered(const Uuid& commandID);
    bool dragLeft(const Uuid& commandID);

private:
    std::optional<SavedCommand> commandToEdit_;
    CommandDashboardState deletion_;
    bool isConfirmingDeletion_ = false;
    std::optional<Uuid> dropTargetCommandID_;
};

}  // namespace tavrin
