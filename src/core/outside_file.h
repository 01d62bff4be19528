#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "core/timestamp.h"

namespace tavrin {

// Whether a link as the last part of the path is read through.
enum class OutsideFileLink { follow, refuse };

// A repository's HEAD or ".git" file is a few hundred bytes.
inline constexpr std::size_t kSmallOutsideFileLimit = 64 * 1024;

// The bytes of a small file in a folder this program does not own (a
// repository's HEAD or ".git" file). Only a regular file is ever opened for
// reading: the path is first opened without access and checked on that
// descriptor, so a FIFO is never waited on and a device never opened; and the
// read stops past `limit`. Links among the parent folders are followed.
// Nothing for anything else: missing, unreadable, a FIFO, a device, a folder,
// a refused link, or more than `limit` bytes.
struct OutsideFileContents {
    std::string bytes;
    Timestamp modifiedAt;  // of the file that was read
};

// The same read, with the time the file read was last changed.
std::optional<OutsideFileContents> readOutsideFile(const std::filesystem::path& file, OutsideFileLink link,
                                                   std::size_t limit);

std::optional<std::string> readSmallOutsideFile(const std::filesystem::path& file, OutsideFileLink link,
                                                std::size_t limit = kSmallOutsideFileLimit);

}  // namespace tavrin
