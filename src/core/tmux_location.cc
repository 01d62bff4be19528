/*
 * Finds the tmux program from a fixed order of candidates, system locations first and the copy in
 * the resource folder last; locateTmux takes the first that is an executable file.
 */
#include "core/tmux_location.h"

#include "core/executable_directory.h"
#include "core/executable_file.h"

namespace tavrin {

std::optional<std::filesystem::path> resourceDirectory() {
    auto directory = executableDirectory();
    if (!directory) return std::nullopt;
    // Climbs one level from the executable's folder, so /a/bin gives /a/share/tavrin.
    return directory->parent_path() / "share" / "tavrin";
}

std::vector<std::filesystem::path> tmuxCandidates() {
    std::vector<std::filesystem::path> candidates{"/opt/homebrew/bin/tmux", "/usr/local/bin/tmux", "/usr/bin/tmux"};
    if (auto resources = resourceDirectory()) candidates.push_back(*resources / "bin" / "tmux");
    return candidates;
}

std::optional<std::filesystem::path> locateTmux(const std::vector<std::filesystem::path>& candidates) {
    for (const auto& candidate : candidates) {
        if (isExecutableFile(candidate)) return candidate;
    }
    return std::nullopt;
}

}  // namespace tavrin
