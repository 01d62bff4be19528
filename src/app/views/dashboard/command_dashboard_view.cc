/*
 * A stack with empty, grid and table pages, whose visible page follows the presentation that
 * dashboardPresentation picks from the commands and the display mode. setCommands always updates
 * the table, creates the grid only when the grid is chosen, and destroys the grid once another
 * page is showing. The widget for the empty page comes from the owner through setEmptyStateView.
 */
#include "app/views/dashboard/command_dashboard_view.h"

namespace tavrin {

// model_ and actions_ are declared before table_, so they are copied before table_ receives the
// moved originals; reordering those members would leave them empty.
CommandDashboardView::CommandDashboardView(std::shared_ptr<CommandListModel> model, CommandRunControl& runControl,
                                           CommandTableActions actions)
    : Gtk::Box(Gtk::Orientation::VERTICAL), model_(model), runControl_(runControl), actions_(actions),
      table_(std::move(model), runControl, std::move(actions)) {
    add_css_class("command-dashboard");
    stack_.set_vexpand(true);
    stack_.set_hexpand(true);
    stack_.add(emptyPlace_, "empty");
    stack_.add(gridPlace_, "grid");
    stack_.add(table_, "table");
    append(stack_);
    // presentation_ starts as emptyState, so the empty page shows first.
    show();
}

void CommandDashboardView::setCommands(std::vector<SavedCommand> commands, CommandDisplayMode mode) {
    // The presentation is worked out before `commands` is moved into the table.
    presentation_ = dashboardPresentation(commands, mode);
    if (presentation_ == DashboardPresentation::grid) {
        if (!grid_) {
            grid_ = std::make_unique<CommandGridView>(model_, runControl_, actions_);
            gridPlace_.append(*grid_);
        }
        grid_->setCommands(commands);
    }
    // The table keeps its rows while hidden, so coming back keeps its selection.
    table_.setCommands(std::move(commands));
    // The stack switches page before the grid is removed, so a grid that is about to go is no
    // longer the visible page.
    show();
    if (presentation_ != DashboardPresentation::grid && grid_) {
        gridPlace_.remove(*grid_);
        grid_.reset();
    }
}

void CommandDashboardView::setEmptyStateView(Gtk::Widget& view) {
    while (auto* child = emptyPlace_.get_first_child()) emptyPlace_.remove(*child);
    view.set_vexpand(true);
    view.set_hexpand(true);
    emptyPlace_.append(view);
}

void CommandDashboardView::show() {
    switch (presentation_) {
    case DashboardPresentation::emptyState: stack_.set_visible_child("empty"); break;
    case DashboardPresentation::grid: stack_.set_visible_child("grid"); break;
    case DashboardPresentation::table: stack_.set_visible_child("table"); break;
    }
}

}  // namespace tavrin
