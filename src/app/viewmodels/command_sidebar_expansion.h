#pragma once

#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "app/viewmodels/observed.h"
#include "core/settings_store.h"
#include "core/uuid.h"

namespace tavrin {

// The sidebar's one piece of state: which workspaces show their commands. It
// is kept under "expandedWorkspaceIDs" as a JSON array of upper-case ids and
// rewritten after every change, so the stored and the shown set agree.
class CommandSidebarExpansion {
public:
    static constexpr const char* kKey = "expandedWorkspaceIDs";

    explicit CommandSidebarExpansion(std::shared_ptr<SettingsStore> userDefaults);

    const Observed<std::set<Uuid>>& expandedWorkspaceIDs() const { return expanded_; }
    bool isExpanded(const Uuid& workspaceID) const { return expanded_.get().count(workspaceID) != 0; }
    // True when there is a workspace and every one is expanded; ids of no
    // workspace do not matter.
    bool allExpanded() const;

    // The workspace list as it is now, in order. The first call restores the
    // stored set; later calls follow a change of the list: after an empty list
    // the stored set is restored again, otherwise new workspaces start
    // expanded and vanished ones are dropped. A call with the same list as
    // before changes and writes nothing; every other call writes.
    void workspacesChanged(const std::vector<Uuid>& workspaceIDs);

    // One workspace's expansion flips; all of them collapse when all are
    // expanded, else all expand. Each writes the set.
    void toggleWorkspace(const Uuid& workspaceID);
    void toggleAllWorkspaces();

    // The stored set narrowed to `workspaceIDs`; all of them when nothing
    // usable is stored (absent, or not an array of ids).
    std::set<Uuid> restoredExpandedWorkspaceIDs(const std::vector<Uuid>& workspaceIDs) const;

private:
    void persist();

    std::shared_ptr<SettingsStore> userDefaults_;
    Observed<std::set<Uuid>> expanded_;
    std::optional<std::vector<Uuid>> workspaceIDs_;  // none until the first list arrives
};

}  // namespace tavrin
