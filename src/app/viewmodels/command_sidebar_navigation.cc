/*
 * Maps sidebar row choices onto the window's shared selection observables and derives each row's
 * highlight from them. The constructor's listener keeps a destination and a selected workspace
 * from being set together. selectWorkspace posts its change to the main loop and checks the shared
 * alive flag, so a change queued before destruction does nothing.
 */
#include "app/viewmodels/command_sidebar_navigation.h"

namespace tavrin {

CommandSidebarNavigation::CommandSidebarNavigation(SidebarNavigationState state, MainLoopRuntime& runtime)
    : state_(state), runtime_(runtime) {
    selectionChanged_ = state_.selection.signalChanged().connect([this] {
        if (state_.selection.get()) state_.selectedWorkspaceID.set(std::nullopt);
    });
}

CommandSidebarNavigation::~CommandSidebarNavigation() {
    selectionChanged_.disconnect();
    *alive_ = false;
}

void CommandSidebarNavigation::chooseDestination(CommandListFilter destination) { state_.selection.set(destination); }

void CommandSidebarNavigation::selectWorkspace(const Uuid& workspaceID) {
    runtime_.postToMain([this, alive = alive_, workspaceID] {
        if (!*alive) return;
        state_.selectedWorkspaceID.set(workspaceID);
        // The constructor's listener fires here too, but with no destination it leaves the
        // workspace just set.
        state_.selection.set(std::nullopt);
    });
}

bool CommandSidebarNavigation::isDestinationHighlighted(CommandListFilter destination) const {
    return state_.selection.get() == destination;
}

bool CommandSidebarNavigation::isWorkspaceHighlighted(const Uuid& workspaceID) const {
    return state_.selectedWorkspaceID.get() == workspaceID;
}

bool CommandSidebarNavigation::isCommandHighlighted(const Uuid& commandID) const {
    return state_.selection.get() == CommandListFilter::detail && state_.selectedCommandID.get() == commandID;
}

}  // namespace tavrin
