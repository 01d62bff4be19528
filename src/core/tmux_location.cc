#include "core/tmux_location.h"

#include "core/executable_file.h"

namespace tavrin {

std::optional<std::filesystem::path> resourceDirectory() {
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || executable.empty()) return std::nullopt;
    return executable.parent_path().parent_path() / "share" / "tavrin";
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
