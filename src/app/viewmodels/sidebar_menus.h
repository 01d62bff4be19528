#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "app/models/command_runtime_state.h"
#include "app/viewmodels/command_run_control.h"
#include "app/viewmodels/menu_item_descriptor.h"
#include "app/viewmodels/open_in_launcher.h"
#include "core/saved_command.h"

namespace tavrin {

// What the items of a sidebar command row's menu call. `openIn` opens the
// command's folder from the "Open in" submenu (without it that item is off).
struct SidebarCommandMenuActions {
    CommandRunControl* runControl = nullptr;
    std::optional<OpenInLauncher> openIn;
    std::function<void(const SavedCommand&)> edit;
    std::function<void(const SavedCommand&)> duplicate;
    std::function<void(const SavedCommand&)> remove;
};

// The menu of a command row under a workspace, as its run state is now: start
// or stop (off while starting or stopping; it reads the state again when
// chosen), Restart (on only while running), Open in, Edit, Duplicate, a
// separator, Delete.
std::vector<MenuItemDescriptor> sidebarCommandMenuItems(const SavedCommand& command, app::CommandRuntimeState state,
                                                        const SidebarCommandMenuActions& actions);

// The menu of a workspace row: "Rename…" and the destructive "Delete
// Workspace", which only asks.
std::vector<MenuItemDescriptor> workspaceRowMenuItems(std::function<void()> rename, std::function<void()> remove);

}  // namespace tavrin
