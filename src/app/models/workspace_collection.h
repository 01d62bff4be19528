#pragma once

#include <optional>
#include <vector>

#include "core/saved_workspace.h"

namespace tavrin {

// The reordering rule for a workspace row dropped onto another.
struct WorkspaceCollection {
    // The list with `dragged` moved next to `target`: just after it when it
    // came from above, just before it when it came from below. None when the
    // two are the same, either is not listed, or the list would not change.
    static std::optional<std::vector<SavedWorkspace>> moving(const Uuid& dragged, const Uuid& target,
                                                             const std::vector<SavedWorkspace>& workspaces);
};

}  // namespace tavrin
