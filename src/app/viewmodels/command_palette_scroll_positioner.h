#pragma once

#include <optional>

#include "app/viewmodels/command_palette_rect.h"
#include "app/viewmodels/command_palette_scroll_log.h"
#include "app/viewmodels/command_palette_scroll_surface.h"

namespace tavrin {

// Scrolls a list just enough to bring an item into view, and says so in the
// scroll diagnostics: the chip strip horizontally ("filters" lines), the
// result list vertically ("commands" lines).
class CommandPaletteScrollPositioner {
public:
    CommandPaletteScrollPositioner() = delete;

    // The clip's new x origin that puts the item `edgePadding` from the
    // nearer visible edge, or none when it already stands inside the padded
    // clip. An item cut off on the left (or wider than the padded clip)
    // shows its left edge.
    static std::optional<double> horizontalTargetOrigin(const CommandPaletteRect& documentItemFrame,
                                                        const CommandPaletteRect& clipBounds, double edgePadding);
    // How far down (positive) or up (negative) the item lies outside the
    // viewport, both in one space; 0 inside. A taller item shows its top.
    static double verticalAdjustment(const CommandPaletteRect& itemFrame, const CommandPaletteRect& viewportFrame);

    // The item in document coordinates.
    static void revealHorizontally(const CommandPaletteRect& documentItemFrame, double edgePadding,
                                   CommandPaletteScrollSurface& scrollView, const CommandPaletteScrollLog& log);
    // The item and the viewport in one space whose y grows downwards.
    static void revealVertically(const CommandPaletteRect& itemFrame, const CommandPaletteRect& viewportFrame,
                                 CommandPaletteScrollSurface& scrollView, const CommandPaletteScrollLog& log);
};

}  // namespace tavrin
