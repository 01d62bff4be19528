/*
 * Builds the chip strip in the same order as CommandPaletteFilter::available, and maps each filter
 * to the key its chip's frame is reported under.
 */
#include "app/viewmodels/command_palette_filter_chips.h"

namespace tavrin {

std::vector<CommandPaletteFilterChips::Chip> CommandPaletteFilterChips::chips(
    const std::vector<SavedWorkspace>& workspaces) {
    std::vector<Chip> chips{{"All", CommandPaletteFilter::all()},
                            {"Running", CommandPaletteFilter::running()},
                            {"Ports", CommandPaletteFilter::ports()}};
    for (const SavedWorkspace& workspace : workspaces) {
        chips.push_back({workspace.name, CommandPaletteFilter::workspace(workspace.id)});
    }
    return chips;
}

// The three scopes get fixed keys, while a workspace uses its id's text, so two workspaces that
// share a name still get distinct keys.
std::string CommandPaletteFilterChips::frameKey(const CommandPaletteFilter& filter) {
    struct Key {
        std::string operator()(CommandPaletteFilter::All) const { return "all"; }
        std::string operator()(CommandPaletteFilter::Running) const { return "running"; }
        std::string operator()(CommandPaletteFilter::Ports) const { return "ports"; }
        std::string operator()(const CommandPaletteFilter::Workspace& workspace) const { return workspace.id.string(); }
    };
    return std::visit(Key{}, filter.value);
}

}  // namespace tavrin
