#pragma once

// Placeholder: the popover's command list until the real one is built;
// delete this file with it.

#include <functional>
#include <memory>

#include <gtkmm/box.h>
#include <gtkmm/listbox.h>

#include "app/viewmodels/scoped_connection.h"
#include "app/viewmodels/command_list_model.h"
#include "app/viewmodels/menu_bar_command_snapshot.h"
#include "app/viewmodels/menu_bar_popover_height_store.h"

namespace tavrin {

// Placeholder. The commands, one row each; activating a row opens it.
class MenuBarCommandListView : public Gtk::Box {
public:
    MenuBarCommandListView(std::shared_ptr<CommandListModel> model, MenuBarPopoverHeightStore& heightStore,
                           MenuBarCommandSnapshot& snapshot, std::function<void(const SavedCommand&)> openCommand);

    Gtk::ListBox& list() { return list_; }

private:
    void rebuild();

    std::shared_ptr<CommandListModel> model_;
    std::function<void(const SavedCommand&)> openCommand_;
    Gtk::ListBox list_;
    std::vector<ScopedConnection> connections_;
};

}  // namespace tavrin
