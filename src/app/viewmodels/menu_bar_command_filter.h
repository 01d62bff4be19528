#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include "core/uuid.h"

namespace tavrin {

// The popover's filter: every command, the recent ones, the running ones, or
// one workspace's (by its id). Equal when the kinds are, and for a workspace
// its ids too; hashed the same way.
struct MenuBarCommandFilter {
    enum class Kind { all, recent, running, workspace };

    Kind kind = Kind::all;
    Uuid workspaceID;  // only meaningful for `workspace`

    static MenuBarCommandFilter all() { return {Kind::all, {}}; }
    static MenuBarCommandFilter recent() { return {Kind::recent, {}}; }
    static MenuBarCommandFilter running() { return {Kind::running, {}}; }
    static MenuBarCommandFilter workspace(const Uuid& id) { return {Kind::workspace, id}; }

    // The workspace's id for a workspace filter.
    std::optional<Uuid> workspaceIdentifier() const {
        if (kind != Kind::workspace) return std::nullopt;
        return workspaceID;
    }

    friend bool operator==(const MenuBarCommandFilter& a, const MenuBarCommandFilter& b) {
        return a.kind == b.kind && (a.kind != Kind::workspace || a.workspaceID == b.workspaceID);
    }
};

}  // namespace tavrin

template <>
struct std::hash<tavrin::MenuBarCommandFilter> {
    std::size_t operator()(const tavrin::MenuBarCommandFilter& filter) const noexcept {
        std::size_t h = static_cast<std::size_t>(filter.kind);
        if (filter.kind == tavrin::MenuBarCommandFilter::Kind::workspace) {
            h = h * 1'000'003 + std::hash<tavrin::Uuid>()(filter.workspaceID);
        }
        return h;
    }
};
