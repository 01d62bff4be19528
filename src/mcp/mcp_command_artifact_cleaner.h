#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "core/application_paths.h"
#include "core/saved_command.h"

namespace tavrin {

// Removes what a deleted command leaves behind: its log, runner, favicon and
// port snapshot, then its tmux session. Reports nothing: the deletion stands
// whatever happens here.
struct MCPCommandArtifactCleaner {
    ApplicationPaths paths;
    // The tmux the runtime found, tried first, so that a deletion kills the
    // session on the very server the runs went to.
    std::optional<std::filesystem::path> runtimeTmux;

    // Blocks until tmux has exited.
    void removeArtifacts(const SavedCommand& command) const;

    // The first executable of tmuxCandidates, searched afresh on every call.
    std::optional<std::filesystem::path> locateTmux() const;

    // In order: the runtime's tmux, "tmux" in the folder of the server's
    // executable, then "tmux" in each absolute PATH entry. Empty and relative
    // entries are skipped: a relative one would name a file of whatever folder
    // the agent started the server in.
    static std::vector<std::filesystem::path> tmuxCandidates(
        const std::optional<std::filesystem::path>& runtimeTmux,
        const std::optional<std::filesystem::path>& executableDirectory, std::string_view pathVariable);
};

}  // namespace tavrin
