#pragma once

#include <functional>
#include <vector>

#include "app/viewmodels/menu_item_descriptor.h"
#include "core/saved_command.h"

namespace tavrin {

// What the items of a popover row's menu call. `openIn` is empty until the
// open-in menu exists; its item then holds its place disabled.
struct MenuBarCommandMenuActions {
    std::function<void(const SavedCommand&)> open;
    std::function<void(const SavedCommand&)> openIn;
    std::function<void(const SavedCommand&)> edit;
    std::function<void(const SavedCommand&)> duplicate;
    std::function<void(const SavedCommand&)> requestDeletion;
};

// "Shell", "Open in", "Edit", "Duplicate", a separator, "Delete"
// (destructive); titles only, like the main window's menus.
std::vector<MenuItemDescriptor> menuBarCommandMenuItems(const SavedCommand& command,
                                                        const MenuBarCommandMenuActions& actions);

}  // namespace tavrin
