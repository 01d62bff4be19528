#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/viewmodels/command_palette_filter.h"
#include "app/viewmodels/command_palette_level.h"
#include "app/viewmodels/command_palette_shortcut_hint.h"

namespace tavrin {

// The palette card's texts that follow its level and filter: the search
// field's placeholder, the header of a sub-level, the empty state of the
// result area and the footer's key hints.
class CommandPaletteCardTexts {
public:
    CommandPaletteCardTexts() = delete;

    struct EmptyState {
        std::string title;
        std::string symbol;
        std::string description;
        friend bool operator==(const EmptyState&, const EmptyState&) = default;
    };

    static std::string searchPlaceholder(const CommandPaletteLevel& level, const CommandPaletteFilter& filter);

    // "Actions", "Open In" or "Delete Command"; none at the commands level.
    static std::optional<std::string> submenuTitle(const CommandPaletteLevel& level);
    // The level's command's alias, else its folder; none at the commands level.
    static std::optional<std::string> submenuCommandTitle(const CommandPaletteLevel& level);

    // What the result area shows when the level lists nothing. A query that
    // is blank after trimming counts as empty. Only a typed query, the
    // Running filter and a workspace filter ever list nothing; for any other
    // case this still answers with the level's "No Results" texts.
    static EmptyState emptyState(std::string_view query, const CommandPaletteLevel& level,
                                 const CommandPaletteFilter& filter);

    static std::vector<CommandPaletteShortcutHint> leadingFooterHints(const CommandPaletteLevel& level);
    static std::vector<CommandPaletteShortcutHint> trailingFooterHints(const CommandPaletteLevel& level,
                                                                      const CommandPaletteFilter& filter);
};

}  // namespace tavrin
