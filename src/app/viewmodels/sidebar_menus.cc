/*
 * Builds the context menus of sidebar command rows and workspace rows as lists of menu item
 * descriptors, each item bound to one of the caller's actions.
 */
#include "app/viewmodels/sidebar_menus.h"

#include "app/viewmodels/command_context_menu.h"
#include "app/viewmodels/open_in_folder_menu.h"

namespace tavrin {

std::vector<MenuItemDescriptor> sidebarCommandMenuItems(const SavedCommand& command, app::CommandRuntimeState state,
                                                        const SidebarCommandMenuActions& actions) {
    using app::CommandRuntimeState;
    // Turns a per-command action into a no-argument one holding its own copy of the command; an
    // empty action gives an empty function, so that item gets no action.
    auto with = [&command](const std::function<void(const SavedCommand&)>& action) -> std::function<void()> {
        if (!action) return {};
        return [action, command] { action(command); };
    };
    auto* control = actions.runControl;
    const bool running = state == CommandRuntimeState::running;

    std::vector<MenuItemDescriptor> items;
    items.push_back(startOrStopMenuItem(command, state, control));

    MenuItemDescriptor restart{"Restart", "arrow.clockwise", false, {}};
    // Without a run control Restart has no action; the lambda holds the raw control pointer, not
    // the control itself.
    if (control) restart.action = [control, command] { control->restart(command); };
    // Judged from the state passed in when the menu is built, so a menu built while starting keeps
    // Restart off.
    restart.enabled = running;
    items.push_back(std::move(restart));

    items.push_back(commandOpenInMenuItem(command.workingDirectory, actions.openIn));
    items.push_back({"Edit", "pencil", false, with(actions.edit)});
    items.push_back({"Duplicate", "plus.square.on.square", false, with(actions.duplicate)});
    items.push_back(MenuItemDescriptor::makeSeparator());
    // The true third field, as for "Delete Workspace", marks Delete as the destructive item.
    items.push_back({"Delete", "trash", true, with(actions.remove)});
    return items;
}

std::vector<MenuItemDescriptor> workspaceRowMenuItems(std::function<void()> rename, std::function<void()> remove) {
    return {{"Rename\u2026", "pencil", false, std::move(rename)}, {"Delete Workspace", "trash", true, std::move(remove)}};
}

}  // namespace tavrin
