/*
 * Finds the resource folder relative to the running executable; the static initialised by the
 * lambda runs once, so later calls return the same path without touching the file system.
 */
#include "mcp/mcp_resource_bundle.h"

#include <system_error>

namespace tavrin {

const std::filesystem::path& resourceBundleDirectory() {
    static const std::filesystem::path directory = [] {
        std::error_code error;
        std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
        if (error || executable.empty()) return std::filesystem::path();
        return (executable.parent_path() / ".." / "share" / "tavrin" / "mcp").lexically_normal();
    }();
    return directory;
}

}  // namespace tavrin
