/*
 * Accumulates scroll deltas into whole lines, keeping the leftover fraction.
 */
#include "app/viewmodels/terminal_scroll_router.h"

#include <cmath>

namespace tavrin {

std::int64_t TerminalScrollRouter::scroll(double dy, Unit unit) {
    double delta = -dy * (unit == Unit::surface ? kSurfaceLinesPerPixel : 1.0);
    if (delta == 0 || !std::isfinite(delta)) return 0;
    if (delta * accumulator_ < 0) accumulator_ = 0;
    accumulator_ += delta;
    // Example: surface dy of -40 gives 2.5, so 2 lines now and 0.5 kept.
    double lines = std::trunc(accumulator_);
    accumulator_ -= lines;
    return static_cast<std::int64_t>(lines);
}

}  // namespace tavrin
