/*
 * Maps a drop position between displayed rows onto an index in the stored order, and finds the
 * single splice that turns one id list into another. Both work on id vectors only by position and
 * equality, and neither changes its inputs.
 */
#include "app/viewmodels/command_table_order.h"

#include <algorithm>

namespace tavrin {

std::optional<std::int64_t> storedDropIndex(const std::vector<Uuid>& shown, const std::vector<Uuid>& stored,
                                            std::int64_t offset) {
    // Returns the position of the first equal id in `stored`, so with duplicate ids a drop lands
    // at the first one.
    auto storedIndex = [&stored](const Uuid& id) -> std::optional<std::int64_t> {
        auto found = std::find(stored.begin(), stored.end(), id);
        if (found == stored.end()) return std::nullopt;
        return static_cast<std::int64_t>(found - stored.begin());
    };
    if (shown.empty()) return static_cast<std::int64_t>(stored.size());
    const auto count = static_cast<std::int64_t>(shown.size());
    if (offset < 0) offset = 0;
    // With shown [B, D], stored [A, B, C, D] and offset 1 this is 3, just before D; offset 2 or
    // more falls through and gives 3 + 1 = 4.
    if (offset < count) return storedIndex(shown[static_cast<std::size_t>(offset)]);
    auto last = storedIndex(shown.back());
    if (!last) return std::nullopt;
    return *last + 1;
}

std::optional<RowSplice> rowSplice(const std::vector<Uuid>& current, const std::vector<Uuid>& wanted) {
    std::size_t head = 0;
    const std::size_t shorter = std::min(current.size(), wanted.size());
    while (head < shorter && current[head] == wanted[head]) ++head;
    if (head == current.size() && head == wanted.size()) return std::nullopt;
    std::size_t tail = 0;
    while (tail < shorter - head && current[current.size() - 1 - tail] == wanted[wanted.size() - 1 - tail]) ++tail;
    RowSplice splice;
    splice.position = head;
    splice.removed = current.size() - head - tail;
    splice.added.assign(wanted.begin() + static_cast<std::ptrdiff_t>(head),
                        wanted.end() - static_cast<std::ptrdiff_t>(tail));
    return splice;
}

}  // namespace tavrin
