#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/image.h>

#include "app/models/favicon_image.h"
#include "app/viewmodels/command_list_model.h"
#include "app/viewmodels/menu_item_descriptor.h"
#include "app/views/common/command_status_view.h"
#include "core/saved_command.h"

namespace tavrin {

// What a command row under a workspace asks of the sidebar.
struct WorkspaceCommandRowActions {
    std::function<void(const SavedCommand&)> open;
    std::function<void(const SavedCommand&)> edit;
    std::function<void(const SavedCommand&)> remove;
    std::function<void(std::vector<MenuItemDescriptor>, Gtk::Widget&, double, double)> showMenu;
};

// One command under an expanded workspace: its favicon (else the terminal
// symbol), its title cut to one line and its status dot, the command line as
// tooltip. A click opens it; it drags out as its bare id; its menu starts,
// stops, restarts, edits, duplicates and deletes it.
class WorkspaceCommandSidebarRowView : public Gtk::Box {
public:
    // Starts, stops, restarts and duplicates through the model itself.
    WorkspaceCommandSidebarRowView(SavedCommand command, CommandListModel& model, WorkspaceCommandRowActions actions);

    void setCommand(SavedCommand command);
    const SavedCommand& command() const { return command_; }
    // Reads the run state and the favicon from the model again.
    void refresh();
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }

    bool showsFavicon() const { return picture_.get_visible(); }
    Gtk::Label& title() { return title_; }
    CommandStatusView& status() { return status_; }

private:
    std::vector<MenuItemDescriptor> menuItems();

    SavedCommand command_;
    CommandListModel& model_;
    WorkspaceCommandRowActions actions_;
    bool selected_ = false;
    std::optional<FaviconImage> favicon_;
    Gtk::Box icon_;
    Gtk::Image picture_;
    Gtk::Box symbol_;
    Gtk::Label title_;
    CommandStatusView status_;
};

}  // namespace tavrin
