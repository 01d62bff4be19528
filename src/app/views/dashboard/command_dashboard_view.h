#pragma once

#include <memory>
#include <vector>

#include <gtkmm/box.h>
#include <gtkmm/stack.h>

#include "app/models/command_display_mode.h"
#include "app/viewmodels/command_dashboard_state.h"
#include "app/views/dashboard/command_grid_view.h"
#include "app/views/dashboard/command_table_view.h"

namespace tavrin {

// The "Commands" destination: the empty state when there are no commands,
// else the card grid or the table by display mode. The empty state is the
// owner's widget; until it gives it its place stays blank. The grid exists
// only while it shows, so its view state goes when the table comes.
class CommandDashboardView : public Gtk::Box {
public:
    CommandDashboardView(std::shared_ptr<CommandListModel> model, CommandRunControl& runControl,
                         CommandTableActions actions);

    void setCommands(std::vector<SavedCommand> commands, CommandDisplayMode mode);
    void setEmptyStateView(Gtk::Widget& view);

    DashboardPresentation presentation() const { return presentation_; }
    CommandTableView& table() { return table_; }
    // The grid while it shows.
    CommandGridView* grid() { return grid_.get(); }

private:
    void show();

    std::shared_ptr<CommandListModel> model_;
    CommandRunControl& runControl_;
    CommandTableActions actions_;
    DashboardPresentation presentation_ = DashboardPresentation::emptyState;
    Gtk::Stack stack_;
    Gtk::Box emptyPlace_;
    Gtk::Box gridPlace_;
    CommandTableView table_;
    std::unique_ptr<CommandGridView> grid_;
};

}  // namespace tavrin
