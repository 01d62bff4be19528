/*
 * Reads the /proc/self/exe link and returns its parent; a read error or an empty target gives
 * absent.
 */
#include "core/executable_directory.h"

#include <system_error>

namespace tavrin {

std::optional<std::filesystem::path> executableDirectory() {
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || executable.empty()) return std::nullopt;
    return executable.parent_path();
}

}  // namespace tavrin
