/*
 * Builds the sidebar's workspace sections and the texts for its rows and its expand-all button.
 * sidebarSections indexes the shown command list by id once. It then turns each workspace's member
 * ids into positions, so members follow the shown list's order; commandsInWorkspace reuses it for
 * a single workspace.
 */
#include "app/viewmodels/command_sidebar_rows.h"

#include <algorithm>
#include <unordered_map>

namespace tavrin {

std::vector<SidebarWorkspaceSection> sidebarSections(const std::vector<SavedWorkspace>& workspaces,
                                                     const std::vector<SavedCommand>& commands,
                                                     const std::set<Uuid>& expandedWorkspaceIDs) {
    // Positions in the shown list, so each workspace costs its own size only.
    std::unordered_map<Uuid, std::size_t> positions;
    positions.reserve(commands.size());
    // emplace keeps the first position if the shown list repeats an id.
    for (std::size_t i = 0; i < commands.size(); ++i) positions.emplace(commands[i].id, i);

    std::vector<SidebarWorkspaceSection> sections;
    sections.reserve(workspaces.size());
    for (const auto& workspace : workspaces) {
        std::vector<std::size_t> found;
        found.reserve(workspace.commandIDs.size());
        for (const auto& id : workspace.commandIDs) {
            if (auto position = positions.find(id); position != positions.end()) found.push_back(position->second);
        }
        // Sorting the positions puts members in the shown list's order, and unique drops an id the
        // workspace lists twice. Example: positions 4, 1, 4 become 1, 4.
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        SidebarWorkspaceSection section{workspace, {}, expandedWorkspaceIDs.count(workspace.id) != 0};
        section.commands.reserve(found.size());
        for (auto position : found) section.commands.push_back(commands[position]);
        sections.push_back(std::move(section));
    }
    return sections;
}

std::vector<SavedCommand> commandsInWorkspace(const SavedWorkspace& workspace, const std::vector<SavedCommand>& commands) {
    // One workspace in gives exactly one section; the empty expanded set only affects that
    // section's flag, which is not returned.
    return sidebarSections({workspace}, commands, {}).front().commands;
}

std::string workspaceAccessibilityLabel(const SavedWorkspace& workspace) {
    return workspace.name + ", " + std::to_string(workspace.commandIDs.size()) + " commands";
}

ExpandAllButtonPresentation expandAllButtonPresentation(bool hasWorkspaces, bool allExpanded) {
    if (hasWorkspaces && allExpanded) return {"rectangle.compress.vertical", "Collapse All Workspaces", true};
    return {"rectangle.expand.vertical", "Expand All Workspaces", hasWorkspaces};
}

}  // namespace tavrin
