#include "mcp/mcp_workspace_store.h"

#include <exception>

#include "core/settings_store.h"

namespace tavrin {

std::vector<SavedWorkspace> MCPWorkspaceStore::load() const {
    try {
        auto value = SettingsStore(suiteName).value(workspaceKey);
        if (!value) return {};
        return decodeWorkspaces(*value);
    } catch (const std::exception&) {
        // The application owns this setting; whatever it holds, a listing goes on.
        return {};
    }
}

}  // namespace tavrin
