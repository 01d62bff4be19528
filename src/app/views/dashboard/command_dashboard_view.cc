#include "app/views/dashboard/command_dashboard_view.h"

namespace tavrin {

CommandDashboardView::CommandDashboardView(std::shared_ptr<CommandListModel> model, CommandRunControl& runControl,
                                           CommandTableActions actions)
    : Gtk::Box(Gtk::Orientation::VERTICAL), table_(std::move(model), runControl, std::move(actions)) {
    add_css_class("command-dashboard");
    stack_.set_vexpand(true);
    stack_.set_hexpand(true);
    stack_.add(emptyPlace_, "empty");
    stack_.add(gridPlace_, "grid");
    stack_.add(table_, "table");
    append(stack_);
    show();
}

void CommandDashboardView::setCommands(std::vector<SavedCommand> commands, CommandDisplayMode mode) {
    presentation_ = dashboardPresentation(commands, mode);
    // The table keeps its rows while hidden, so coming back keeps its selection.
    table_.setCommands(std::move(commands));
    show();
}

void CommandDashboardView::setEmptyStateView(Gtk::Widget& view) {
    while (auto* child = emptyPlace_.get_first_child()) emptyPlace_.remove(*child);
    view.set_vexpand(true);
    view.set_hexpand(true);
    emptyPlace_.append(view);
}

void CommandDashboardView::setGridView(Gtk::Widget& view) {
    while (auto* child = gridPlace_.get_first_child()) gridPlace_.remove(*child);
    view.set_vexpand(true);
    view.set_hexpand(true);
    gridPlace_.append(view);
}

void CommandDashboardView::show() {
    switch (presentation_) {
    case DashboardPresentation::emptyState: stack_.set_visible_child("empty"); break;
    case DashboardPresentation::grid: stack_.set_visible_child("grid"); break;
    case DashboardPresentation::table: stack_.set_visible_child("table"); break;
    }
}

}  // namespace tavrin
