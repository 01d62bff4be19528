#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace tavrin {

// Where tmux is looked for, in order: the system locations, then "bin/tmux"
// in the program's resource folder (<folder of the executable>/../share/tavrin).
std::vector<std::filesystem::path> tmuxCandidates();

// The first candidate that is an executable file; absent when none is.
std::optional<std::filesystem::path> locateTmux(const std::vector<std::filesystem::path>& candidates = tmuxCandidates());

// <folder of /proc/self/exe>/../share/tavrin; absent when the executable's
// path cannot be read.
std::optional<std::filesystem::path> resourceDirectory();

}  // namespace tavrin
