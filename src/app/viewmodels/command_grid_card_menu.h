#pragma once

#include <vector>

#include "app/models/command_runtime_state.h"
#include "app/viewmodels/command_context_menu.h"
#include "app/viewmodels/menu_item_descriptor.h"
#include "core/saved_command.h"

namespace tavrin {

// The menu of a grid card as its run state is now: Stop and Restart while
// running, Start while idle, neither while starting or stopping; a separator,
// Open Shell, Open in, Edit, Duplicate, Remove from Workspace (with a
// workspace only), a separator, Delete. The card's menu has no Copy Path.
std::vector<MenuItemDescriptor> commandGridCardMenuItems(const SavedCommand& command, app::CommandRuntimeState state,
                                                         const CommandContextMenuActions& actions);

}  // namespace tavrin
