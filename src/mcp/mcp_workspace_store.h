#pragma once

#include <string>
#include <vector>

#include "core/saved_workspace.h"

namespace tavrin {

// Read-only view of the workspaces the application keeps in its settings
// domain. The server never writes them.
struct MCPWorkspaceStore {
    std::string suiteName;     // the settings domain, "com.tavrin.app"
    std::string workspaceKey;  // "workspaceData"

    // The workspaces in stored order, read afresh. A missing domain or key, a
    // value that is not a list, or one undecodable workspace gives an empty list.
    std::vector<SavedWorkspace> load() const;
};

}  // namespace tavrin
