#pragma once

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include <giomm/liststore.h>
#include <gtkmm/box.h>
#include <gtkmm/columnview.h>
#include <gtkmm/listitem.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/singleselection.h>

#include "app/viewmodels/command_context_menu.h"
#include "app/viewmodels/command_dashboard_state.h"
#include "app/viewmodels/command_list_model.h"
#include "app/viewmodels/command_row_states.h"
#include "app/views/common/item_menu.h"
#include "app/views/dashboard/command_row_item.h"
#include "app/views/dashboard/command_table_cells.h"

namespace tavrin {

// What the table's owner does for it. `removeFromWorkspace` is set exactly
// while a workspace is selected. `confirmDeletion` shows the deletion
// confirmation with the title it is given and calls `confirmed` when the
// user deletes; `edit` opens the editor sheet.
struct CommandTableActions {
    std::function<void(const SavedCommand&)> open;
    std::function<void(const SavedCommand&)> duplicate;
    std::function<void(const SavedCommand&)> removeFromWorkspace;
    std::function<void(const SavedCommand&)> edit;
    std::function<void(const std::string& title, std::function<void()> confirmed)> confirmDeletion;
};

// The dashboard's table of commands: "Name", "Command", the status dot,
// "Ports" and the run button, one row per command in the order given. A
// selected row opens its command; rows carry the command menu, drag out as
// their id and take drops between them, which reorder the stored list.
class CommandTableView : public Gtk::Box {
public:
    CommandTableView(std::shared_ptr<CommandListModel> model, CommandRunControl& runControl,
                     CommandTableActions actions);
    ~CommandTableView() override;

    // The commands to show, in display order. Rows change by one splice at
    // most; rows whose command is unchanged keep their widgets and selection.
    void setCommands(std::vector<SavedCommand> commands);
    const std::vector<SavedCommand>& commands() const { return commands_; }

    Gtk::ColumnView& columnView() { return table_; }
    const Glib::RefPtr<Gtk::SingleSelection>& selectionModel() const { return selection_; }
    const CommandDashboardState& state() const { return state_; }
    ItemMenu& menu() { return menu_; }
    // The cells currently bound to `id`'s row.
    std::vector<CommandTableCell*> cellsOf(const Uuid& id) const;
    // How many splices changed the rows since creation.
    std::size_t spliceCount() const { return spliceCount_; }

    // The drop between rows: `offset` counts the rows as shown.
    void dropTexts(const std::vector<std::string>& texts, std::int64_t offset);
    // The menu for the row under a cell, at a point of that cell.
    void openMenu(CommandTableCell& cell, double x, double y);

private:
    void buildColumns();
    void setUpCell(CommandTableCell& cell, Gtk::ListItem& item);
    void runStateChanged();
    void refreshAll();
    void selectionChanged();
    void syncSelection();
    void requestDeletion(const SavedCommand& command);

    std::shared_ptr<CommandListModel> model_;
    CommandRunControl& runControl_;
    CommandTableActions actions_;
    std::vector<SavedCommand> commands_;
    CommandDashboardState state_;
    CommandRowStates rowStates_;

    Glib::RefPtr<Gio::ListStore<CommandRowItem>> store_;
    Glib::RefPtr<Gtk::SingleSelection> selection_;
    Gtk::ScrolledWindow scroller_;
    Gtk::ColumnView table_;
    ItemMenu menu_;
    std::set<CommandTableCell*> cells_;
    bool updating_ = false;
    std::size_t spliceCount_ = 0;
    std::vector<sigc::connection> connections_;
    sigc::connection destroyed_;
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace tavrin
