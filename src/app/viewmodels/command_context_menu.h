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

// What the items of a command's context menu call. `removeFromWorkspace` is
// set exactly while a workspace is selected; `openIn` opens the command's
// folder from the "Open in" submenu (without it that item is off).
struct CommandContextMenuActions {
    CommandRunControl* runControl = nullptr;
    std::function<void(const SavedCommand&)> open;
    std::optional<OpenInLauncher> openIn;
    std::function<void(const std::string&)> copyText;
    std::function<void(const SavedCommand&)> edit;
    std::function<void(const SavedCommand&)> duplicate;
    std::function<void(const SavedCommand&)> removeFromWorkspace;
    std::function<void(const SavedCommand&)> requestDeletion;
};

// "Stop" while running, else "Start"; off while starting or stopping. It
// reads the state again when chosen, so a run that ended while the menu was
// open is started rather than stopped.
MenuItemDescriptor startOrStopMenuItem(const SavedCommand& command, app::CommandRuntimeState state,
                                       CommandRunControl* runControl);

// The menu of one command as its run state is now: start or stop, Shell,
// Open in, Copy Path, Restart (running only), a separator, Edit, Duplicate,
// Remove from Workspace (with a workspace only), a separator, Delete.
// The start or stop item reads the state again when it is chosen.
// The tail every command menu shares: Edit, Duplicate, Remove from Workspace
// (with a workspace only), a separator, Delete.
void appendCommandEditingItems(std::vector<MenuItemDescriptor>& items, const SavedCommand& command,
                               const CommandContextMenuActions& actions);

std::vector<MenuItemDescriptor> commandContextMenuItems(const SavedCommand& command, app::CommandRuntimeState state,
                                                        const CommandContextMenuActions& actions);

}  // namespace tavrin
