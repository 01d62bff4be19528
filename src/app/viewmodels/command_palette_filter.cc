/*
 * Lists the palette's filters in chip order: the three fixed scopes, then one per workspace,
 * keeping any duplicates as given.
 */
#include "app/viewmodels/command_palette_filter.h"

namespace tavrin {

std::vector<CommandPaletteFilter> CommandPaletteFilter::available(const std::vector<SavedWorkspace>& workspaces) {
    std::vector<CommandPaletteFilter> filters{all(), running(), ports()};
    for (const SavedWorkspace& each : workspaces) filters.push_back(workspace(each.id));
    return filters;
}

}  // namespace tavrin
