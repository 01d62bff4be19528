/*
 * Tests for a non-folder path that this process may execute.
 */
#include "core/executable_file.h"

#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {

bool isExecutableFile(const std::filesystem::path& path) {
    if (path.empty()) return false;
    struct stat info;
    // stat follows links; access alone would also accept a searchable folder.
    if (::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
    return ::access(path.c_str(), X_OK) == 0;
}

}  // namespace tavrin
