#pragma once

#include <memory>
#include <vector>

#include <gtkmm/box.h>
#include <gtkmm/stack.h>

#include "app/models/command_display_mode.h"
#include "app/viewmodels/command_dashboard_state.h"
#include "app/views/dashboard/command_table_view.h"

namespace tavrin {

// The "Commands" destination: the empty state when there are no commands,
// else the card grid or the table by display mode. The empty state and the
// grid are the owner's widgets; until it gives them their places stay blank.
class CommandDashboardView : public Gtk::Box {
public:
    CommandDashboardView(std::shared_ptr<CommandListModel> model, CommandRunControl& runControl,
                         CommandTableActions actions);

    void setCommands(std::vector<SavedCommand> commands, CommandDisplayMode mode);
    void setEmptyStateView(Gtk::Widget& view);
    void setGridView(Gtk::Widget& view);

    DashboardPresentation presentation() const { return presentation_; }
    CommandTableView& table() { return table_; }

private:
    void show();

    DashboardPresentation presentation_ = DashboardPresentation::emptyState;
    Gtk::Stack stack_;
    Gtk::Box emptyPlace_;
    Gtk::Box gridPlace_;
    CommandTableView table_;
};

}  // namespace tavrin
