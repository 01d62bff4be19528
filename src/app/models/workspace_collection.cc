/*
 * Builds the reordered list on a copy and leaves the caller's list untouched; the caller gets
 * either the whole new list or none.
 */
#include "app/models/workspace_collection.h"

#include <algorithm>

namespace tavrin {

std::optional<std::vector<SavedWorkspace>> WorkspaceCollection::moving(const Uuid& dragged, const Uuid& target,
                                                                       const std::vector<SavedWorkspace>& workspaces) {
    if (dragged == target) return std::nullopt;
    auto indexOf = [](const std::vector<SavedWorkspace>& list, const Uuid& id) -> std::optional<std::size_t> {
        auto found = std::find_if(list.begin(), list.end(), [&](const SavedWorkspace& w) { return w.id == id; });
        if (found == list.end()) return std::nullopt;
        return static_cast<std::size_t>(found - list.begin());
    };
    auto source = indexOf(workspaces, dragged);
    auto destination = indexOf(workspaces, target);
    if (!source || !destination) return std::nullopt;

    std::vector<SavedWorkspace> moved = workspaces;
    SavedWorkspace workspace = std::move(moved[*source]);
    moved.erase(moved.begin() + static_cast<std::ptrdiff_t>(*source));
    // The target is looked up again because erasing the dragged row shifts the later rows:
    // dragging A onto C in [A,B,C,D] erases to [B,C,D], finds C at 1 and inserts at 2, giving
    // [B,C,A,D].
    std::size_t targetIndex = *indexOf(moved, target);
    std::size_t insertAt = *source < *destination ? targetIndex + 1 : targetIndex;
    moved.insert(moved.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(workspace));
    // A drop that leaves the order as it was reports none.
    if (moved == workspaces) return std::nullopt;
    return moved;
}

}  // namespace tavrin
