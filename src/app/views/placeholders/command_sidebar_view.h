#pragma once

// Placeholder: the main window's sidebar until the real one is built;
// delete this file with it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtkmm/box.h>
#include <gtkmm/listbox.h>
#include <gtkmm/scrolledwindow.h>

#include "app/models/command_list_filter.h"
#include "app/viewmodels/command_list_model.h"
#include "app/viewmodels/observed.h"
#include "app/viewmodels/scoped_connection.h"
#include "app/viewmodels/update_controller.h"
#include "app/views/common/update_ready_button.h"
#include "core/saved_workspace.h"

namespace tavrin {

// Placeholder. "Commands", "Ports", "Settings", the "Workspaces" header with
// its new-workspace button, then each workspace (rename and delete buttons;
// drops go to `handleDrop`) with its commands under it. A destination row
// sets the destination and clears the selected workspace; a workspace row
// selects the workspace and clears the destination; a command row opens it.
class CommandSidebarView : public Gtk::Box {
public:
    struct Actions {
        std::function<void()> createWorkspace;
        std::function<bool(const std::string& payload, const SavedWorkspace& target)> handleDrop;
        std::function<void(const SavedWorkspace&)> renameWorkspace;
        std::function<void(const SavedWorkspace&)> removeWorkspace;
        std::function<void(const SavedCommand&)> openCommand;
        std::function<void(const SavedCommand&)> editCommand;
        std::function<void(const SavedCommand&)> removeCommand;
    };

    CommandSidebarView(Observed<std::optional<CommandListFilter>>& selection,
                       Observed<std::optional<Uuid>>& selectedWorkspaceID,
                       Observed<std::optional<Uuid>>& selectedCommandID, std::shared_ptr<CommandListModel> model,
                       UpdateController& updateController, Actions actions);

    // What the window hands in: the stored workspaces, the sorted commands.
    void setWorkspaces(std::vector<SavedWorkspace> workspaces);
    void setCommands(std::vector<SavedCommand> commands);

    // The rows' texts as shown, and the highlighted row's.
    std::vector<std::string> rowTexts() const;
    std::optional<std::string> highlightedRowText() const;
    Gtk::ListBox& list() { return list_; }

private:
    struct Row {
        std::optional<CommandListFilter> destination;
        std::optional<SavedWorkspace> workspace;
        std::optional<SavedCommand> command;
        std::string text;
    };

    void rebuild();
    void highlight();
    void activated(std::size_t index);
    Gtk::Widget& workspaceRow(const SavedWorkspace& workspace, const std::string& text);

    Observed<std::optional<CommandListFilter>>& selection_;
    Observed<std::optional<Uuid>>& selectedWorkspaceID_;
    Observed<std::optional<Uuid>>& selectedCommandID_;
    std::shared_ptr<CommandListModel> model_;
    Actions actions_;
    std::vector<SavedWorkspace> workspaces_;
    std::vector<SavedCommand> commands_;
    std::vector<Row> rows_;
    Gtk::ScrolledWindow scroller_;
    Gtk::ListBox list_;
    UpdateReadyButton updateReady_;
    std::vector<ScopedConnection> connections_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tavrin
