#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/uuid.h"

namespace tavrin {

// A drop between the rows of a table that shows `shown` (a workspace's
// commands or a sorted order) translated into an insertion index of the
// stored order `stored`: just before the shown row at `offset`, or just after
// the last shown row when `offset` is the row count. With the full stored
// order shown this is `offset` itself. None when the neighbour is not stored.
std::optional<std::int64_t> storedDropIndex(const std::vector<Uuid>& shown, const std::vector<Uuid>& stored,
                                            std::int64_t offset);

// One replacement turning a list of row ids into another: `removed` rows at
// `position` give way to `added` ids. The smallest such single splice keeps
// the common head and tail in place.
struct RowSplice {
    std::size_t position = 0;
    std::size_t removed = 0;
    std::vector<Uuid> added;

    bool operator==(const RowSplice&) const = default;
};

// None when the lists are equal.
std::optional<RowSplice> rowSplice(const std::vector<Uuid>& current, const std::vector<Uuid>& wanted);

}  // namespace tavrin
