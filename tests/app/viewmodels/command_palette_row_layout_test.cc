// Row frames from heights alone: the stacking, the document's height, and
// which rows a visible band reaches.
#include <gtest/gtest.h>

#include "app/viewmodels/command_palette_row_layout.h"

namespace tavrin {
namespace {

using Layout = CommandPaletteRowLayout;
using Range = CommandPaletteRowLayout::Range;
using Rect = CommandPaletteRect;

TEST(CommandPaletteRowLayoutTest, RowsStackInsideThePaddingAndFramesFollowTheScroll) {
    Layout layout(8, 4);
    EXPECT_EQ(layout.documentHeight(), 16);  // no rows: the padding alone
    layout.setHeights({40, 9, 40});
    EXPECT_EQ(layout.top(0), 8);
    EXPECT_EQ(layout.top(1), 52);
    EXPECT_EQ(layout.top(2), 65);
    EXPECT_EQ(layout.documentHeight(), 113);
    EXPECT_EQ(layout.frame(2, 544, 0), (Rect{8, 65, 528, 40}));
    EXPECT_EQ(layout.frame(2, 544, 30.5), (Rect{8, 34.5, 528, 40}));

    // A row measured taller moves only the rows after it.
    EXPECT_TRUE(layout.setHeight(1, 20));
    EXPECT_FALSE(layout.setHeight(1, 20));
    EXPECT_EQ(layout.top(1), 52);
    EXPECT_EQ(layout.top(2), 76);
    EXPECT_EQ(layout.documentHeight(), 124);
}

TEST(CommandPaletteRowLayoutTest, ABandReachesTheRowsItOverlaps) {
    Layout layout(8, 4);
    layout.setHeights({40, 40, 40, 40});  // rows at 8-48, 52-92, 96-136, 140-180
    struct Case {
        double from, to;
        Range expected;
    };
    const Case cases[] = {
        {0, 500, {0, 4}},    // everything
        {0, 8, {0, 0}},      // the top padding alone
        {0, 9, {0, 1}},      // one pixel of the first row
        {48, 52, {1, 1}},    // a gap alone
        {47, 53, {0, 2}},    // a pixel of each side of a gap
        {92, 140, {2, 3}},   // from a row's end to the next one's start
        {100, 100, {0, 0}},  // an empty band
        {180, 500, {4, 4}},  // below the last row
        {-48, 60, {0, 2}},   // a band starting above the document
    };
    for (const auto& c : cases) {
        EXPECT_EQ(layout.rowsIn(c.from, c.to), c.expected) << c.from << "…" << c.to;
    }
    EXPECT_EQ(Layout(8, 4).rowsIn(0, 100), (Range{0, 0}));
}

}  // namespace
}  // namespace tavrin
