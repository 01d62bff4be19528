#pragma once

#include <filesystem>

namespace tavrin {

// The server's resource folder: "../share/tavrin/mcp" from the folder of the
// running executable (/proc/self/exe), the same in the build tree and in an
// install. Looked up once and kept; an empty path when the executable's own
// path cannot be read.
const std::filesystem::path& resourceBundleDirectory();

}  // namespace tavrin
