#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/viewmodels/command_palette_filter.h"
#include "app/viewmodels/command_palette_rect.h"
#include "app/viewmodels/command_palette_scroll_log.h"
#include "app/viewmodels/command_palette_scroll_view_reference.h"

namespace tavrin {

// Brings the palette's selection into view: the selected row of the result
// list (frames measured from the visible area's top-left corner, kept 8 px
// inside its top and bottom) and the selected chip of the filter strip
// (frames in the strip's document, kept 16 px inside its sides). Each call
// writes exactly one line of its own, "commands <reason>: ..." or
// "filters <reason>: ...", then the positioner's lines when it gets that far.
// The reasons are "selection", "resolver" and (chips) "item frames".
class CommandPaletteSelectionSnap {
public:
    CommandPaletteSelectionSnap() = delete;

    static constexpr double kResultsViewportInset = 8;
    static constexpr double kFilterEdgePadding = 16;

    static void snapSelectedItemIntoView(const CommandPaletteItemFrames& frames,
                                         const std::optional<std::string>& selectedItemID, std::string_view reason,
                                         const CommandPaletteScrollViewReference& results,
                                         const CommandPaletteScrollLog& log);

    static void snapSelectedFilterIntoView(const CommandPaletteItemFrames& frames,
                                           const CommandPaletteFilter& selectedFilter, std::string_view reason,
                                           const CommandPaletteScrollViewReference& filters,
                                           const CommandPaletteScrollLog& log);
};

}  // namespace tavrin
