/*
 * Lists the model's commands, one label per row, rebuilt from scratch whenever the commands or the
 * snapshot's running IDs change. Activating a row opens the command at the same index in the
 * model's current list; this holds because rebuild appends exactly one row per command, in order.
 */
#include "app/views/placeholders/menu_bar_command_list_view.h"

#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include "app/views/placeholders/placeholder_rows.h"

namespace tavrin {

MenuBarCommandListView::MenuBarCommandListView(std::shared_ptr<CommandListModel> model, MenuBarPopoverHeightStore&,
                                               MenuBarCommandSnapshot& snapshot,
                                               std::function<void(const SavedCommand&)> openCommand)
    : Gtk::Box(Gtk::Orientation::VERTICAL), model_(std::move(model)), openCommand_(std::move(openCommand)) {
    auto* heading = Gtk::make_managed<Gtk::Label>("Commands");
    heading->add_css_class("heading");
    heading->set_margin(10);
    heading->set_xalign(0);
    append(*heading);
    auto* scrolled = Gtk::make_managed<Gtk::ScrolledWindow>();
    scrolled->set_child(list_);
    scrolled->set_vexpand(true);
    append(*scrolled);
    list_.signal_row_activated().connect([this](Gtk::ListBoxRow* row) {
        const auto& commands = model_->commands().get();
        const auto index = static_cast<std::size_t>(row->get_index());
        // An index past the end, or an empty openCommand_, does nothing.
        if (index < commands.size() && openCommand_) openCommand_(commands[index]);
    });
    connections_.emplace_back(model_->commands().signalChanged().connect([this] { rebuild(); }));
    connections_.emplace_back(snapshot.runningCommandIDs().signalChanged().connect([this] { rebuild(); }));
    rebuild();
}

void MenuBarCommandListView::rebuild() {
    while (auto* row = list_.get_row_at_index(0)) list_.remove(*row);
    for (const auto& command : model_->commands().get()) {
        list_.append(*plainRowLabel(command.displayTitle()));
    }
}

}  // namespace tavrin
