#pragma once

#include <filesystem>
#include <optional>

namespace tavrin {

// The folder of the running executable (/proc/self/exe); absent when its path
// cannot be read. The build tree and an install share the layout around it.
std::optional<std::filesystem::path> executableDirectory();

}  // namespace tavrin
