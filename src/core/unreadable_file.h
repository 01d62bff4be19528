#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

// The file's bytes, or absent when there is no file. Throws FileError when it
// exists but cannot be read.
std::optional<std::string> readFileIfPresent(const std::filesystem::path& file);

// Keeps bytes that no longer decode beside their file, as
// "<name>.unreadable-<UTC time>", before the file is replaced. Returns the copy.
// Throws FileError when the copy cannot be written.
std::filesystem::path preserveUnreadableFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace tavrin
