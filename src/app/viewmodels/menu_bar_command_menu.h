#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "app/viewmodels/menu_item_descriptor.h"
#include "app/viewmodels/open_in_launcher.h"
#include "core/saved_command.h"

namespace tavrin {

// What the items of a popover row's menu call. `openIn` opens the command's
// folder from the "Open in" submenu (without it that item is off).
struct MenuBarCommandMenuActions {
    std::function<void(const SavedCommand&)> open;
    std::optional<OpenInLauncher> openIn;
    std::function<void(const SavedCommand&)> edit;
    std::function<void(const SavedCommand&)> duplicate;
    std::function<void(const SavedCommand&)> requestDeletion;
};

// "Shell", "Open in", "Edit", "Duplicate", a separator, "Delete"
// (destructive); titles only, like the main window's menus.
std::vector<MenuItemDescriptor> menuBarCommandMenuItems(const SavedCommand& command,
                                                        const MenuBarCommandMenuActions& actions);

}  // namespace tavrin
