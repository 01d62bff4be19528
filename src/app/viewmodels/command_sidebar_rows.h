#pragma once

#include <set>
#include <string>
#include <vector>

#include "core/saved_command.h"
#include "core/saved_workspace.h"

namespace tavrin {

// One workspace of the sidebar with the commands listed under it.
struct SidebarWorkspaceSection {
    SavedWorkspace workspace;
    std::vector<SavedCommand> commands;  // its members, in the order of the shown list
    bool expanded = false;

    friend bool operator==(const SidebarWorkspaceSection&, const SidebarWorkspaceSection&) = default;
};

// The members of `workspace` in the order of `commands` (the window's sorted
// list); ids that name no command are skipped, the workspace's own order
// plays no part.
std::vector<SavedCommand> commandsInWorkspace(const SavedWorkspace& workspace, const std::vector<SavedCommand>& commands);

// Every workspace in its stored order, with its members and whether it shows them.
std::vector<SidebarWorkspaceSection> sidebarSections(const std::vector<SavedWorkspace>& workspaces,
                                                     const std::vector<SavedCommand>& commands,
                                                     const std::set<Uuid>& expandedWorkspaceIDs);

// What a screen reader says for a workspace row: "Dev, 3 commands", counting
// the ids it lists.
std::string workspaceAccessibilityLabel(const SavedWorkspace& workspace);

// The expand/collapse-all button as the expansion now asks for it.
struct ExpandAllButtonPresentation {
    std::string symbol;
    std::string help;  // tooltip and spoken label
    bool enabled = false;
};
ExpandAllButtonPresentation expandAllButtonPresentation(bool hasWorkspaces, bool allExpanded);

}  // namespace tavrin
