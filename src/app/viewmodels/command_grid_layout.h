#pragma once

namespace tavrin {

// The card grid's arithmetic: as many columns as cards of at least 240 fit
// with 12 between them and 12 of padding around, never fewer than one; each
// card takes its column's width up to 320.
struct CommandGridLayout {
    static constexpr int kMinimumCardWidth = 240;
    static constexpr int kMaximumCardWidth = 320;
    static constexpr int kSpacing = 12;
    static constexpr int kPadding = 12;

    // For the width inside the grid's scroller.
    static int columnCount(int innerWidth);
    // The width of one card at that width (the column's, at most 320).
    static int cardWidth(int innerWidth);
};

}  // namespace tavrin
