#pragma once

#include <filesystem>

namespace tavrin {

// Whether `path` names a file (not a folder) this process may execute.
bool isExecutableFile(const std::filesystem::path& path);

}  // namespace tavrin
