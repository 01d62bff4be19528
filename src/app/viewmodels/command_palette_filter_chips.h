#pragma once

#include <string>
#include <vector>

#include "app/viewmodels/command_palette_filter.h"
#include "core/saved_workspace.h"

namespace tavrin {

// The palette's chip strip: "All", "Running", "Ports", then one chip per
// workspace shown (titled with its name as it is, identified by its id), and
// the key under which each chip reports its frame.
class CommandPaletteFilterChips {
public:
    CommandPaletteFilterChips() = delete;

    struct Chip {
        std::string title;
        CommandPaletteFilter filter;
        friend bool operator==(const Chip&, const Chip&) = default;
    };

    static std::vector<Chip> chips(const std::vector<SavedWorkspace>& workspaces);
    // "all", "running", "ports", or the workspace's upper-case id.
    static std::string frameKey(const CommandPaletteFilter& filter);
};

}  // namespace tavrin
