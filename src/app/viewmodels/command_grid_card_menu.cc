#include "app/viewmodels/command_grid_card_menu.h"

namespace tavrin {

std::vector<MenuItemDescriptor> commandGridCardMenuItems(const SavedCommand& command, app::CommandRuntimeState state,
                                                         const CommandContextMenuActions& actions) {
    using app::CommandRuntimeState;
    auto with = [&command](const std::function<void(const SavedCommand&)>& action) -> std::function<void()> {
        if (!action) return {};
        return [action, command] { action(command); };
    };
    auto control = [&command, runControl = actions.runControl](void (CommandRunControl::*call)(const SavedCommand&))
        -> std::function<void()> {
        if (!runControl) return {};
        return [runControl, call, command] { (runControl->*call)(command); };
    };

    std::vector<MenuItemDescriptor> items;
    if (state == CommandRuntimeState::running) {
        items.push_back({"Stop", "stop.fill", false, control(&CommandRunControl::stop)});
        items.push_back({"Restart", "arrow.clockwise", false, control(&CommandRunControl::restart)});
    } else if (state == CommandRuntimeState::idle) {
        items.push_back({"Start", "play.fill", false, control(&CommandRunControl::run)});
    }
    items.push_back(MenuItemDescriptor::makeSeparator());
    items.push_back({"Open Shell", "terminal", false, with(actions.open)});
    MenuItemDescriptor openIn{"Open in", "arrow.up.forward.app", false, with(actions.openIn)};
    openIn.enabled = static_cast<bool>(actions.openIn);
    items.push_back(std::move(openIn));
    items.push_back({"Edit", "pencil", false, with(actions.edit)});
    items.push_back({"Duplicate", "plus.square.on.square", false, with(actions.duplicate)});
    if (actions.removeFromWorkspace) {
        items.push_back({"Remove from Workspace", "rectangle.stack.badge.minus", false,
                         with(actions.removeFromWorkspace)});
    }
    items.push_back(MenuItemDescriptor::makeSeparator());
    items.push_back({"Delete", "trash", true, with(actions.requestDeletion)});
    return items;
}

}  // namespace tavrin
