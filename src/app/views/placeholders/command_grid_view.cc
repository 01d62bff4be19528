/*
 * Shows one flow-box card per saved command and keeps the commands in a vector parallel to the
 * cards. A card's index among the flow box's children picks the command to open.
 */
#include "app/views/placeholders/command_grid_view.h"

#include <gtkmm/flowboxchild.h>

#include "app/views/placeholders/placeholder_rows.h"

namespace tavrin {

CommandGridView::CommandGridView(std::function<void(const SavedCommand&)> openCommand)
    : openCommand_(std::move(openCommand)) {
    add_css_class("command-grid-placeholder");
    cards_.set_selection_mode(Gtk::SelectionMode::NONE);
    cards_.set_activate_on_single_click(true);
    cards_.set_valign(Gtk::Align::START);
    cards_.set_max_children_per_line(6);
    // The child's index maps back into commands_; the bounds check drops an activation whose index
    // has no command.
    cards_.signal_child_activated().connect([this](Gtk::FlowBoxChild* child) {
        const auto index = static_cast<std::size_t>(child->get_index());
        if (index < commands_.size()) openCommand_(commands_[index]);
    });
    set_child(cards_);
}

void CommandGridView::setCommands(std::vector<SavedCommand> commands) {
    commands_ = std::move(commands);
    while (auto* child = cards_.get_child_at_index(0)) cards_.remove(*child);
    for (const auto& command : commands_) {
        auto* label = plainRowLabel(command.displayTitle());
        label->set_size_request(160, 80);
        label->add_css_class("card");
        cards_.append(*label);
    }
}

std::vector<std::string> CommandGridView::cardTitles() const {
    std::vector<std::string> titles;
    // Built from commands_ rather than read from the widgets; it gives the same strings as the
    // cards because each card was made from displayTitle.
    for (const auto& command : commands_) titles.push_back(command.displayTitle());
    return titles;
}

}  // namespace tavrin
