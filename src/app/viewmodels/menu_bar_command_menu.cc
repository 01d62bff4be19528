/*
 * Builds a popover row's context menu, binding each action to the row's command.
 */
#include "app/viewmodels/menu_bar_command_menu.h"

#include "app/viewmodels/open_in_folder_menu.h"

namespace tavrin {

std::vector<MenuItemDescriptor> menuBarCommandMenuItems(const SavedCommand& command,
                                                        const MenuBarCommandMenuActions& actions) {
    // An unset action yields an empty callback instead of a wrapper. The command is captured by
    // value, so each callback keeps its own copy.
    auto with = [&command](const std::function<void(const SavedCommand&)>& action) -> std::function<void()> {
        if (!action) return {};
        return [action, command] { action(command); };
    };
    return {
        {"Shell", "", false, with(actions.open)},
        commandOpenInMenuItem(command.workingDirectory, actions.openIn),
        {"Edit", "", false, with(actions.edit)},
        {"Duplicate", "", false, with(actions.duplicate)},
        MenuItemDescriptor::makeSeparator(),
        {"Delete", "", true, with(actions.requestDeletion)},
    };
}

}  // namespace tavrin
