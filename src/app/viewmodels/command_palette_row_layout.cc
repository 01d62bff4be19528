/*
 * Keeps each row's top beside its height, so a position is looked up rather than summed. Setting
 * all heights recomputes every top, and changing one height recomputes only the rows after it.
 * rowsIn binary-searches the sorted tops.
 */
#include "app/viewmodels/command_palette_row_layout.h"

#include <algorithm>

namespace tavrin {

void CommandPaletteRowLayout::setHeights(std::vector<double> heights) {
    heights_ = std::move(heights);
    tops_.resize(heights_.size());
    recomputeTops(0);
}

bool CommandPaletteRowLayout::setHeight(std::size_t index, double height) {
    if (heights_[index] == height) return false;
    heights_[index] = height;
    recomputeTops(index + 1);
    return true;
}

void CommandPaletteRowLayout::recomputeTops(std::size_t from) {
    // For from > 0 the start follows from the previous row: with padding 8, spacing 4 and heights
    // 20, 30, 10, the tops are 8, 32 and 66.
    double y = from == 0 ? padding_ : tops_[from - 1] + heights_[from - 1] + spacing_;
    for (std::size_t i = from; i < heights_.size(); ++i) {
        tops_[i] = y;
        y += heights_[i] + spacing_;
    }
}

double CommandPaletteRowLayout::top(std::size_t index) const { return tops_[index]; }

double CommandPaletteRowLayout::documentHeight() const {
    if (heights_.empty()) return 2 * padding_;
    return tops_.back() + heights_.back() + padding_;
}

CommandPaletteRect CommandPaletteRowLayout::frame(std::size_t index, double width, double scrollY) const {
    return {padding_, tops_[index] - scrollY, std::max(0.0, width - 2 * padding_), heights_[index]};
}

CommandPaletteRowLayout::Range CommandPaletteRowLayout::rowsIn(double from, double to) const {
    if (heights_.empty() || to <= from) return {};
    // The first row ending below `from`, and the first row starting at or after `to`.
    std::size_t first = 0;
    {
        auto it = std::upper_bound(tops_.begin(), tops_.end(), from);
        first = it == tops_.begin() ? 0 : static_cast<std::size_t>(it - tops_.begin()) - 1;
        // upper_bound gives the last row starting at or before from; when that row ends at or
        // above from, as when from falls in a gap, the next row is taken.
        if (tops_[first] + heights_[first] <= from) ++first;
    }
    const auto end = std::lower_bound(tops_.begin(), tops_.end(), to);
    const std::size_t last = static_cast<std::size_t>(end - tops_.begin());
    // When the band lies inside one gap, first can pass last; min then gives an empty range.
    return {std::min(first, last), last};
}

}  // namespace tavrin
