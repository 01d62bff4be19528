#pragma once

#include <functional>
#include <variant>
#include <vector>

#include "core/saved_workspace.h"
#include "core/uuid.h"

namespace tavrin {

// The scope chosen in the palette's chip strip: every command, the running
// ones, the machine's listening ports, or one workspace's commands.
struct CommandPaletteFilter {
    struct All {
        friend bool operator==(All, All) = default;
    };
    struct Running {
        friend bool operator==(Running, Running) = default;
    };
    struct Ports {
        friend bool operator==(Ports, Ports) = default;
    };
    struct Workspace {
        Uuid id;
        friend bool operator==(const Workspace&, const Workspace&) = default;
    };

    std::variant<All, Running, Ports, Workspace> value;

    static CommandPaletteFilter all() { return {All{}}; }
    static CommandPaletteFilter running() { return {Running{}}; }
    static CommandPaletteFilter ports() { return {Ports{}}; }
    static CommandPaletteFilter workspace(const Uuid& id) { return {Workspace{id}}; }

    // All, Running, Ports, then one filter per workspace in the given order.
    static std::vector<CommandPaletteFilter> available(const std::vector<SavedWorkspace>& workspaces);

    friend bool operator==(const CommandPaletteFilter&, const CommandPaletteFilter&) = default;
};

}  // namespace tavrin

template <>
struct std::hash<tavrin::CommandPaletteFilter> {
    std::size_t operator()(const tavrin::CommandPaletteFilter& filter) const noexcept {
        const auto* workspace = std::get_if<tavrin::CommandPaletteFilter::Workspace>(&filter.value);
        return filter.value.index() * 131 + (workspace ? std::hash<tavrin::Uuid>()(workspace->id) : 0);
    }
};
