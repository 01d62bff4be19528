/*
 * Clamps proposed clip bounds inside a document, one axis at a time.
 */
#include "app/viewmodels/command_palette_scroll_surface.h"

#include <algorithm>

namespace tavrin {

CommandPaletteRect constrainWithinDocument(const CommandPaletteRect& proposed, const CommandPaletteRect& document) {
    // With a document at 0 and 500 wide, a 300-wide proposal at 250 becomes min(250, 200) = 200. A
    // 600-wide proposal gets min(origin, -100), and the outer max returns 0.
    auto clamp = [](double origin, double size, double start, double length) {
        return std::max(start, std::min(origin, start + length - size));
    };
    CommandPaletteRect constrained = proposed;
    constrained.x = clamp(proposed.x, proposed.width, document.x, document.width);
    constrained.y = clamp(proposed.y, proposed.height, document.y, document.height);
    return constrained;
}

}  // namespace tavrin
