/*
 * Tracks which sidebar workspaces are expanded and writes that set to the settings store after
 * every change. The set is restored from the store when the first workspace list arrives, or when
 * a list arrives after an empty one. workspacesChanged, the toggles and persist all share
 * expanded_ and the last seen list workspaceIDs_. toggleAllWorkspaces expands from that list, so
 * before the first workspacesChanged it has nothing to expand.
 */
#include "app/viewmodels/command_sidebar_expansion.h"

#include <algorithm>

#include "core/file_error.h"

namespace tavrin {

CommandSidebarExpansion::CommandSidebarExpansion(std::shared_ptr<SettingsStore> userDefaults)
    : userDefaults_(std::move(userDefaults)) {}

bool CommandSidebarExpansion::allExpanded() const {
    if (!workspaceIDs_ || workspaceIDs_->empty()) return false;
    return std::all_of(workspaceIDs_->begin(), workspaceIDs_->end(), [this](const Uuid& id) { return isExpanded(id); });
}

std::set<Uuid> CommandSidebarExpansion::restoredExpandedWorkspaceIDs(const std::vector<Uuid>& workspaceIDs) const {
    std::set<Uuid> all(workspaceIDs.begin(), workspaceIDs.end());
    auto stored = userDefaults_->value(kKey);
    if (!stored || !stored->is_array()) return all;
    std::set<Uuid> decoded;
    for (const auto& element : *stored) {
        // One element that is not a string or not a parseable id discards the whole stored value,
        // so every workspace comes back expanded rather than a partial set.
        if (!element.is_string()) return all;
        auto id = Uuid::parse(element.get<std::string>());
        if (!id) return all;
        decoded.insert(*id);
    }
    std::set<Uuid> restored;
    for (const auto& id : decoded) {
        if (all.count(id) != 0) restored.insert(id);
    }
    return restored;
}

void CommandSidebarExpansion::workspacesChanged(const std::vector<Uuid>& workspaceIDs) {
    // Only an identical list in the same order returns early without writing; a reordered list
    // goes on and rewrites the store.
    if (workspaceIDs_ && *workspaceIDs_ == workspaceIDs) return;
    if (!workspaceIDs_ || workspaceIDs_->empty()) {
        expanded_.set(restoredExpandedWorkspaceIDs(workspaceIDs));
    } else {
        std::set<Uuid> previous(workspaceIDs_->begin(), workspaceIDs_->end());
        std::set<Uuid> current(workspaceIDs.begin(), workspaceIDs.end());
        std::set<Uuid> next = expanded_.get();
        // Example: the previous list is {A,B}, the current list is {B,C} and the expanded set is
        // {A}. C is added as new and A is dropped as vanished, which leaves {C}.
        for (const auto& id : current) {
            if (previous.count(id) == 0) next.insert(id);
        }
        std::erase_if(next, [&](const Uuid& id) { return current.count(id) == 0; });
        expanded_.set(std::move(next));
    }
    workspaceIDs_ = workspaceIDs;
    persist();
}

void CommandSidebarExpansion::toggleWorkspace(const Uuid& workspaceID) {
    expanded_.modify([&](std::set<Uuid>& ids) {
        // erase returns how many ids it removed; zero means the workspace was collapsed, so it is
        // inserted instead.
        if (!ids.erase(workspaceID)) ids.insert(workspaceID);
    });
    persist();
}

void CommandSidebarExpansion::toggleAllWorkspaces() {
    if (allExpanded()) {
        expanded_.set({});
    } else {
        const auto ids = workspaceIDs_.value_or(std::vector<Uuid>{});
        expanded_.set(std::set<Uuid>(ids.begin(), ids.end()));
    }
    persist();
}

void CommandSidebarExpansion::persist() {
    Json ids = Json::array();
    for (const auto& id : expanded_.get()) ids.push_back(id.string());
    try {
        userDefaults_->setValue(kKey, std::move(ids));
    } catch (const FileError&) {
        // The shown set stays; the next change writes it again.
    }
}

}  // namespace tavrin
