/*
 * Builds the menu item descriptors for a saved command's context menu. Each action holds its own
 * copy of the command or path, and a missing handler leaves its item with an empty action.
 * commandContextMenuItems lays out the run and open items, then adds the editing tail that
 * appendCommandEditingItems shares with other command menus.
 */
#include "app/viewmodels/command_context_menu.h"

#include "app/viewmodels/open_in_folder_menu.h"

namespace tavrin {

void appendCommandEditingItems(std::vector<MenuItemDescriptor>& items, const SavedCommand& command,
                               const CommandContextMenuActions& actions) {
    // Turns a per-command handler into a no-argument action with a copy of the command; an empty
    // handler gives an empty action.
    auto with = [&command](const std::function<void(const SavedCommand&)>& action) -> std::function<void()> {
        if (!action) return {};
        return [action, command] { action(command); };
    };
    items.push_back({"Edit", "pencil", false, with(actions.edit)});
    items.push_back({"Duplicate", "plus.square.on.square", false, with(actions.duplicate)});
    // Added only when this handler is set.
    if (actions.removeFromWorkspace) {
        items.push_back({"Remove from Workspace", "rectangle.stack.badge.minus", false,
                         with(actions.removeFromWorkspace)});
    }
    items.push_back(MenuItemDescriptor::makeSeparator());
    items.push_back({"Delete", "trash", true, with(actions.requestDeletion)});
}

MenuItemDescriptor startOrStopMenuItem(const SavedCommand& command, app::CommandRuntimeState state,
                                       CommandRunControl* runControl) {
    using app::CommandRuntimeState;
    const bool running = state == CommandRuntimeState::running;
    // E.g. starting or stopping both give a disabled "Start"; only running shows "Stop".
    MenuItemDescriptor toggle{running ? "Stop" : "Start", running ? "stop.fill" : "play.fill", false, {}};
    toggle.enabled = state != CommandRuntimeState::starting && state != CommandRuntimeState::stopping;
    // Without a run control the item keeps an empty action.
    if (runControl) {
        toggle.action = [runControl, command] {
            if (runControl->runtimeState(command) == CommandRuntimeState::running) {
                runControl->stop(command);
            } else {
                runControl->run(command);
            }
        };
    }
    return toggle;
}

std::vector<MenuItemDescriptor> commandContextMenuItems(const SavedCommand& command, app::CommandRuntimeState state,
                                                        const CommandContextMenuActions& actions) {
    using app::CommandRuntimeState;
    std::vector<MenuItemDescriptor> items;
    auto with = [&command](const std::function<void(const SavedCommand&)>& action) -> std::function<void()> {
        if (!action) return {};
        return [action, command] { action(command); };
    };

    const bool running = state == CommandRuntimeState::running;
    items.push_back(startOrStopMenuItem(command, state, actions.runControl));
    items.push_back({"Shell", "rectangle.split.2x1", false, with(actions.open)});
    items.push_back(commandOpenInMenuItem(command.workingDirectory, actions.openIn));
    std::function<void()> copyPath;
    // The path is copied, so the action does not depend on the command object.
    if (actions.copyText) copyPath = [copy = actions.copyText, path = command.workingDirectory] { copy(path); };
    items.push_back({"Copy Path", "doc.on.doc", false, copyPath});
    // Restart appears only when the state at build time is running, and it acts only with a run
    // control.
    if (running) {
        std::function<void()> restart;
        if (auto* control = actions.runControl) restart = [control, command] { control->restart(command); };
        items.push_back({"Restart", "arrow.clockwise", false, restart});
    }
    items.push_back(MenuItemDescriptor::makeSeparator());
    appendCommandEditingItems(items, command, actions);
    return items;
}

}  // namespace tavrin
