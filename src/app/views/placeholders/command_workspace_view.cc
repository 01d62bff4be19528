/*
 * Shows the command whose ID was last set, looked up fresh in the model's command list on every
 * render, with an Edit button that hands that command to editCommand_. It renders when the ID is
 * set and whenever the model's commands change. A renamed command therefore updates the title,
 * while a removed or unset one falls back to "Select a Command" with the button hidden.
 */
#include "app/views/placeholders/command_workspace_view.h"

#include <algorithm>

namespace tavrin {

CommandWorkspaceView::CommandWorkspaceView(std::shared_ptr<CommandListModel> model, MainLoopRuntime&,
                                           std::function<void(const SavedCommand&)> editCommand)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 8), model_(std::move(model)), editCommand_(std::move(editCommand)) {
    add_css_class("command-workspace-placeholder");
    set_margin(16);
    title_.add_css_class("title-2");
    title_.set_xalign(0);
    commandLine_.set_xalign(0);
    commandLine_.add_css_class("monospace");
    edit_.set_halign(Gtk::Align::START);
    edit_.signal_clicked().connect([this] {
        if (auto command = selected()) editCommand_(*command);
    });
    append(title_);
    append(commandLine_);
    append(edit_);
    commandsChanged_ = model_->commands().signalChanged().connect([this] { render(); });
    render();
}

void CommandWorkspaceView::setSelectedCommandID(std::optional<Uuid> id) {
    selectedCommandID_ = id;
    render();
}

std::optional<SavedCommand> CommandWorkspaceView::selected() const {
    const auto& commands = model_->commands().get();
    auto found = std::find_if(commands.begin(), commands.end(),
                              [&](const auto& command) { return command.id == selectedCommandID_; });
    if (found == commands.end()) return std::nullopt;
    return *found;
}

void CommandWorkspaceView::render() {
    auto command = selected();
    title_.set_text(command ? command->displayTitle() : "Select a Command");
    commandLine_.set_text(command ? command->command : "");
    edit_.set_visible(command.has_value());
}

}  // namespace tavrin
