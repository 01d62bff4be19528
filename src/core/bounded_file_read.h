#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "core/timestamp.h"

namespace tavrin {

struct BoundedFileContents {
    std::string bytes;
    Timestamp modifiedAt;
};

// The bytes of a file that someone else could have replaced: only a regular
// file (not a link, FIFO or device, checked on the descriptor that is read) of
// at most `maximumBytes` is read, without ever waiting on the file; anything
// else, a read error included, gives none.
std::optional<BoundedFileContents> readBoundedRegularFile(const std::filesystem::path& file, std::size_t maximumBytes);

}  // namespace tavrin
