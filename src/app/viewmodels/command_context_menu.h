#pragma once

#include <functional>
#include <vector>

#include "app/models/command_runtime_state.h"
#include "app/viewmodels/command_run_control.h"
#include "app/viewmodels/menu_item_descriptor.h"
#include "core/saved_command.h"

namespace tavrin {

// What the items of a command's context menu call. `removeFromWorkspace` is
// set exactly while a workspace is selected; `openIn` is empty until the
// open-in menu exists, and its item then holds its place disabled.
struct CommandContextMenuActions {
    CommandRunControl* runControl = nullptr;
    std::function<void(const SavedCommand&)> open;
    std::function<void(const SavedCommand&)> openIn;
    std::function<void(const std::string&)> copyText;
    std::function<void(const SavedCommand&)> edit;
    std::function<void(const SavedCommand&)> duplicate;
    std::function<void(const SavedCommand&)> removeFromWorkspace;
    std::function<void(const SavedCommand&)> requestDeletion;
};

// The menu of one command as its run state is now: start or stop, Shell,
// Open in, Copy Path, Restart (running only), a separator, Edit, Duplicate,
// Remove from Workspace (with a workspace only), a separator, Delete.
// The start or stop item reads the state again when it is chosen.
std::vector<MenuItemDescriptor> commandContextMenuItems(const SavedCommand& command, app::CommandRuntimeState state,
                                                        const CommandContextMenuActions& actions);

}  // namespace tavrin
