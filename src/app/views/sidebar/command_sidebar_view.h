#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <gtkmm/box.h>
#include <gtkmm/listbox.h>
#include <gtkmm/scrolledwindow.h>

#include "app/viewmodels/command_list_model.h"
#include "app/viewmodels/command_row_states.h"
#include "app/viewmodels/command_sidebar_expansion.h"
#include "app/viewmodels/command_sidebar_navigation.h"
#include "app/viewmodels/update_controller.h"
#include "app/views/common/item_menu.h"
#include "app/views/common/update_ready_button.h"
#include "app/views/sidebar/sidebar_workspace_rows.h"
#include "app/views/sidebar/sidebar_workspaces_header.h"

namespace tavrin {

// What the sidebar asks of the main window. Each only asks: the window opens
// the sheets and confirmations, moves workspaces and adds members.
struct CommandSidebarActions {
    std::function<void()> createWorkspace;
    // A text dropped on a workspace row: "workspace:" and an id moves that
    // workspace there, a command's id adds the command. Whether it was used.
    std::function<bool(const std::string& payload, const SavedWorkspace& target)> handleDrop;
    std::function<void(const SavedWorkspace&)> renameWorkspace;
    std::function<void(const SavedWorkspace&)> removeWorkspace;
    // Selects the command, then shows the detail destination.
    std::function<void(const SavedCommand&)> openCommand;
    std::function<void(const SavedCommand&)> editCommand;
    std::function<void(const SavedCommand&)> removeCommand;
};

// What the sidebar reads and calls besides the window's navigation.
struct CommandSidebarServices {
    std::shared_ptr<CommandListModel> model;
    UpdateController& updateController;
    // Keeps "expandedWorkspaceIDs".
    std::shared_ptr<SettingsStore> userDefaults;
    // Where deferred selection work runs (the main loop).
    std::shared_ptr<MainLoopRuntime> runtime;
};

// The main window's sidebar column: the destinations "Commands", "Ports" and
// "Settings", the "WORKSPACES" header, each workspace with its commands below
// it while expanded, and "Restart to Update" below the list while an update
// waits. It keeps which workspaces are expanded; everything else is the
// window's, read from the navigation state and the lists it is given.
class CommandSidebarView : public Gtk::Box {
public:
    CommandSidebarView(SidebarNavigationState navigation, CommandSidebarServices services,
                       CommandSidebarActions actions, std::vector<SavedWorkspace> workspaces,
                       std::vector<SavedCommand> commands);
    ~CommandSidebarView() override;

    // The workspaces in their stored order.
    void setWorkspaces(std::vector<SavedWorkspace> workspaces);
    // All commands, in the window's sort order.
    void setCommands(std::vector<SavedCommand> commands);

    // Parts for the window and its tests.
    Gtk::ListBox& list() { return list_; }
    Gtk::ListBoxRow& destinationRow(CommandListFilter destination);
    SidebarWorkspacesHeader& header() { return header_; }
    // The rows of a shown workspace, or nullptr.
    SidebarWorkspaceRows* workspaceRows(const Uuid& workspaceID);
    Gtk::Box& footer() { return footer_; }
    ItemMenu& menu() { return menu_; }
    const CommandSidebarExpansion& expansion() const { return expansion_; }

private:
    void appendDestination(CommandListFilter destination, const char* title, const char* symbol);
    WorkspaceRowActions workspaceActions(const Uuid& workspaceID);
    WorkspaceCommandSidebarRowView* makeCommandView(const SavedCommand& command);
    const SavedWorkspace* workspace(const Uuid& id) const;
    void workspacesChanged();
    void toggleWorkspace(const Uuid& id);
    void toggleAll();
    void rebuild();
    void applyExpansion(bool animated);
    void refreshHighlights();
    void refreshRunStates();
    void refreshFavicons();
    void showMenu(std::vector<MenuItemDescriptor> items, Gtk::Widget& widget, double x, double y);

    CommandSidebarNavigation navigation_;
    CommandSidebarServices services_;
    CommandSidebarActions actions_;
    CommandSidebarExpansion expansion_;
    std::vector<SavedWorkspace> workspaces_;
    std::vector<SavedCommand> commands_;
    CommandRowStates rowStates_;

    Gtk::ScrolledWindow scroller_;
    Gtk::ListBox list_;
    std::vector<std::pair<CommandListFilter, Gtk::ListBoxRow*>> destinations_;
    Gtk::ListBoxRow headerRow_;
    SidebarWorkspacesHeader header_;
    std::map<Uuid, std::unique_ptr<SidebarWorkspaceRows>> sections_;
    Gtk::Box footer_;
    UpdateReadyButton updateButton_;
    ItemMenu menu_;
    bool settingSelection_ = false;
    std::vector<sigc::connection> connections_;
};

}  // namespace tavrin
