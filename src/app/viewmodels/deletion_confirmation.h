#pragma once

#include <optional>
#include <string>

#include "core/saved_command.h"
#include "core/saved_workspace.h"

namespace tavrin {

// The texts of a confirmation that guards a deletion: its title (always
// shown), its message and its one destructive button.
struct DeletionConfirmation {
    std::string title;
    std::string message;
    std::string destructiveTitle;

    // "Delete " + the command's display title + "?", verbatim; "Delete this
    // command?" without one. The one form of this question: the main window,
    // the dashboard's table and grid and the popover all ask it.
    static DeletionConfirmation command(const std::optional<SavedCommand>& command);
    // "Delete " + the workspace's name + "?", verbatim; "Delete this
    // workspace?" without one.
    static DeletionConfirmation workspace(const std::optional<SavedWorkspace>& workspace);

    friend bool operator==(const DeletionConfirmation&, const DeletionConfirmation&) = default;
};

}  // namespace tavrin
