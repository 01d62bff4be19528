#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace tavrin {

// Creates the folder and any missing parents with `mode` (an existing folder is
// fine). Throws FileError.
void createDirectories(const std::filesystem::path& folder, mode_t mode = 0700);

// Whole file as bytes. Throws FileError (readNoSuchFile when it is missing).
std::string readFile(const std::filesystem::path& file);

// Replaces `file` so that a reader sees either the old or the new bytes: a
// temporary file in the same folder, fsync, rename. The folder must exist.
// Throws FileError; the old file is then untouched.
void writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, mode_t mode = 0600);

// Removes a file; a missing file is no error. Throws FileError.
void removeFileIfPresent(const std::filesystem::path& file);

bool fileExists(const std::filesystem::path& file);

}  // namespace tavrin
