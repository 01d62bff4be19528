/*
 * Builds a grid card's context menu for one command and its run state, binding every item's action
 * to a copy of that command.
 */
#include "app/viewmodels/command_grid_card_menu.h"

#include "app/viewmodels/open_in_folder_menu.h"

namespace tavrin {

std::vector<MenuItemDescriptor> commandGridCardMenuItems(const SavedCommand& command, app::CommandRuntimeState state,
                                                         const CommandContextMenuActions& actions) {
    using app::CommandRuntimeState;
    // Turns a per-command action into a no-argument one that holds its own copy of the command; a
    // missing action gives an empty function.
    auto with = [&command](const std::function<void(const SavedCommand&)>& action) -> std::function<void()> {
        if (!action) return {};
        return [action, command] { action(command); };
    };
    // The same for run-control members, called through the member pointer on the shared run
    // control; without a run control every run item gets an empty action.
    auto control = [&command, runControl = actions.runControl](void (CommandRunControl::*call)(const SavedCommand&))
        -> std::function<void()> {
        if (!runControl) return {};
        return [runControl, call, command] { (runControl->*call)(command); };
    };

    std::vector<MenuItemDescriptor> items;
    // Starting and stopping match neither branch, so the menu then opens with the separator.
    if (state == CommandRuntimeState::running) {
        items.push_back({"Stop", "stop.fill", false, control(&CommandRunControl::stop)});
        items.push_back({"Restart", "arrow.clockwise", false, control(&CommandRunControl::restart)});
    } else if (state == CommandRuntimeState::idle) {
        items.push_back({"Start", "play.fill", false, control(&CommandRunControl::run)});
    }
    items.push_back(MenuItemDescriptor::makeSeparator());
    items.push_back({"Open Shell", "terminal", false, with(actions.open)});
    items.push_back(commandOpenInMenuItem(command.workingDirectory, actions.openIn));
    appendCommandEditingItems(items, command, actions);
    return items;
}

}  // namespace tavrin
