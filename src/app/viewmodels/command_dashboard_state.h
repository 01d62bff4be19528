#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/models/command_display_mode.h"
#include "core/saved_command.h"
#include "core/uuid.h"

namespace tavrin {

// What the dashboard shows for its commands.
enum class DashboardPresentation { emptyState, grid, table };

// No commands: the empty state whatever the mode; else the mode's layout.
DashboardPresentation dashboardPresentation(const std::vector<SavedCommand>& commands, CommandDisplayMode mode);

// The dashboard's own view state and rules: the selected row, which opens its
// command, and the command a delete confirmation is about.
class CommandDashboardState {
public:
    // The first of `commands`, in their order, whose id is in `ids`.
    static std::optional<SavedCommand> command(const std::set<Uuid>& ids, const std::vector<SavedCommand>& commands);

    const std::optional<Uuid>& selection() const { return selection_; }
    // A new selection; gives the command to open when it changed to an id
    // that `commands` holds.
    std::optional<SavedCommand> select(std::optional<Uuid> id, const std::vector<SavedCommand>& commands);

    const std::optional<SavedCommand>& commandPendingDeletion() const { return commandPendingDeletion_; }
    void requestDeletion(SavedCommand command) { commandPendingDeletion_ = std::move(command); }
    // "Delete " + the pending command's title + "?", or "Delete this command?".
    std::string deletionTitle() const;
    // Hands the pending command to `remove`, clears the selection when it was
    // that command, and forgets it. Nothing pending: nothing happens.
    void deletePendingCommand(const std::function<void(const SavedCommand&)>& remove);

private:
    std::optional<Uuid> selection_;
    std::optional<SavedCommand> commandPendingDeletion_;
};

}  // namespace tavrin
