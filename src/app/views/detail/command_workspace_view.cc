/*
 * Shows, in a stack, either the selected command's terminal pane, the "empty" slot when there are
 * no commands, or the "Select a Command" placeholder. render decides which and runs at
 * construction, on each selection change and on each change of the model's commands, looking the
 * selected id up in the current list. A single pane is created on first use and given each later
 * selected command through setCommand.
 */
#include "app/views/detail/command_workspace_view.h"

#include <algorithm>

namespace tavrin {

CommandWorkspaceView::CommandWorkspaceView(std::shared_ptr<CommandListModel> model, MainLoopRuntime& runtime,
                                           std::shared_ptr<ObservedSettingsStore> settings,
                                           std::function<void(const SavedCommand&)> editCommand,
                                           std::shared_ptr<GitRepositoryOperations> git)
    : model_(std::move(model)),
      runtime_(runtime),
      settings_(std::move(settings)),
      editCommand_(std::move(editCommand)),
      git_(std::move(git)) {
    add_css_class("command-workspace");
    set_hexpand(true);
    set_vexpand(true);
    paneSlot_.set_hexpand(true);
    paneSlot_.set_vexpand(true);
    emptyStateSlot_.set_hexpand(true);
    emptyStateSlot_.set_vexpand(true);
    selectPlaceholder_.showMessage("terminal", "Select a Command", "Choose a command from a workspace in the sidebar.");
    stack_.add(paneSlot_, "terminal");
    stack_.add(emptyStateSlot_, "empty");
    stack_.add(selectPlaceholder_, "select");
    stack_.set_hexpand(true);
    stack_.set_vexpand(true);
    append(stack_);
    // Kept so the destructor can disconnect before the pane and slots are destroyed.
    commandsChanged_ = model_->commands().signalChanged().connect([this] { render(); });
    render();
}

CommandWorkspaceView::~CommandWorkspaceView() {
    commandsChanged_.disconnect();
    // The pane is owned through pane_, not managed, so it is taken out of its slot before being
    // freed.
    if (pane_) paneSlot_.remove(*pane_);
    pane_.reset();
}

void CommandWorkspaceView::setSelectedCommandID(std::optional<Uuid> id) {
    selectedCommandID_ = std::move(id);
    render();
}

void CommandWorkspaceView::render() {
    const auto& commands = model_->commands().get();
    std::optional<SavedCommand> selected;
    if (selectedCommandID_) {
        auto found = std::find_if(commands.begin(), commands.end(),
                                  [&](const SavedCommand& command) { return command.id == *selectedCommandID_; });
        if (found != commands.end()) selected = *found;
    }
    // No id, or an id no longer among the commands, tears the pane down; "empty" shows only when
    // the list itself is empty.
    if (!selected) {
        if (pane_) {
            paneSlot_.remove(*pane_);
            pane_.reset();
        }
        stack_.set_visible_child(commands.empty() ? "empty" : "select");
        return;
    }
    if (pane_) {
        pane_->setCommand(*selected);
    } else {
        pane_ = std::make_unique<TerminalPane>(model_, runtime_, *selected, settings_, editCommand_, git_);
        paneSlot_.append(*pane_);
    }
    stack_.set_visible_child("terminal");
}

}  // namespace tavrin
