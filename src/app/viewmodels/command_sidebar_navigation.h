#pragma once

#include <memory>
#include <optional>

#include <sigc++/connection.h>

#include "app/models/command_list_filter.h"
#include "app/viewmodels/main_loop_runtime.h"
#include "app/viewmodels/observed.h"
#include "core/uuid.h"

namespace tavrin {

// The main window's navigation as the sidebar sees it: the destination (none
// while a workspace is shown), the selected workspace and the selected
// command. They belong to the window and must outlive this.
struct SidebarNavigationState {
    Observed<std::optional<CommandListFilter>>& selection;
    Observed<std::optional<Uuid>>& selectedWorkspaceID;
    Observed<std::optional<Uuid>>& selectedCommandID;
};

// The one selection model of the sidebar's destination, workspace and command
// rows: which row is highlighted, and what choosing a row changes.
class CommandSidebarNavigation {
public:
    // From now on every change of the destination to a value empties the
    // selected workspace, whatever made it.
    CommandSidebarNavigation(SidebarNavigationState state, MainLoopRuntime& runtime);
    ~CommandSidebarNavigation();
    CommandSidebarNavigation(const CommandSidebarNavigation&) = delete;
    CommandSidebarNavigation& operator=(const CommandSidebarNavigation&) = delete;

    const SidebarNavigationState& state() const { return state_; }

    // A destination row was chosen.
    void chooseDestination(CommandListFilter destination);
    // A workspace row was pressed. The change waits for the main loop's next
    // turn, so the press and the list finish handling it first; then the
    // workspace is selected and the destination emptied, in that order.
    void selectWorkspace(const Uuid& workspaceID);

    bool isDestinationHighlighted(CommandListFilter destination) const;
    bool isWorkspaceHighlighted(const Uuid& workspaceID) const;
    // Only on the detail destination, for the command it shows.
    bool isCommandHighlighted(const Uuid& commandID) const;

private:
    SidebarNavigationState state_;
    MainLoopRuntime& runtime_;
    sigc::connection selectionChanged_;
    // Deferred work that runs after this is gone does nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tavrin
