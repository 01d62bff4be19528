#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <gtkmm/revealer.h>

#include "app/viewmodels/command_sidebar_rows.h"
#include "app/views/sidebar/owned_list_box_row.h"
#include "app/views/sidebar/workspace_command_sidebar_row_view.h"
#include "app/views/sidebar/workspace_sidebar_row_view.h"

namespace tavrin {

// The list rows of one workspace: its own row and, below it, one row per
// member command, each in a revealer that slides it in and out. Collapsed
// command rows are hidden once they have slid away, so keys skip them.
class SidebarWorkspaceRows {
public:
    using MakeCommandView = std::function<WorkspaceCommandSidebarRowView*(const SavedCommand&)>;

    SidebarWorkspaceRows(const SavedWorkspace& workspace, WorkspaceRowActions actions, MakeCommandView makeCommandView);
    SidebarWorkspaceRows(const SidebarWorkspaceRows&) = delete;
    SidebarWorkspaceRows& operator=(const SidebarWorkspaceRows&) = delete;

    // The workspace and its members as shown now. Command rows are rebuilt
    // only when the members changed; a changed expansion is applied unanimated.
    void show(const SidebarWorkspaceSection& section);
    void setExpanded(bool expanded, bool animated);
    bool isExpanded() const { return expanded_; }

    // Marks the command rows `isHighlighted` picks, for the eye and for
    // screen readers.
    void highlightCommands(const std::function<bool(const Uuid&)>& isHighlighted);

    // Its list rows, in order.
    std::vector<Gtk::ListBoxRow*> rows() const;
    WorkspaceSidebarRowView& workspaceView() { return *workspaceView_; }
    const std::vector<WorkspaceCommandSidebarRowView*>& commandViews() const { return commandViews_; }

private:
    struct CommandRow {
        std::unique_ptr<OwnedListBoxRow> row;
        Gtk::Revealer* revealer = nullptr;
    };
    void reveal(CommandRow& entry, bool animated);

    OwnedListBoxRow workspaceRow_{GTK_ACCESSIBLE_ROLE_BUTTON};
    WorkspaceSidebarRowView* workspaceView_;
    MakeCommandView makeCommandView_;
    std::vector<SavedCommand> commands_;
    std::vector<CommandRow> commandRows_;
    std::vector<WorkspaceCommandSidebarRowView*> commandViews_;
    bool expanded_ = false;
};

}  // namespace tavrin
