/*
 * Computes the card grid's column count and per-card width from the scroller's inner width.
 */
#include "app/viewmodels/command_grid_layout.h"

#include <algorithm>

namespace tavrin {

int CommandGridLayout::columnCount(int innerWidth) {
    const int room = innerWidth - 2 * kPadding + kSpacing;
    // Adding one spacing back counts n cards with n−1 gaps: at 536, room is 524 and 524/252 gives
    // 2 columns.
    return std::max(1, room / (kMinimumCardWidth + kSpacing));
}

int CommandGridLayout::cardWidth(int innerWidth) {
    const int columns = columnCount(innerWidth);
    // At 536 with 2 columns: (536 − 24 − 12) / 2 = 250, under the 320 cap.
    const int column = (innerWidth - 2 * kPadding - (columns - 1) * kSpacing) / columns;
    return std::clamp(column, 0, kMaximumCardWidth);
}

}  // namespace tavrin
