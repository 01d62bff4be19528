#pragma once

#include <filesystem>
#include <functional>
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
// temporary copy ".<name>.XXXXXX" in the same folder, fsync, rename. The
// writer holds flock(2) on its copy until the rename, so a copy nobody holds is
// a leftover. `beforeReplace` runs once the copy is complete, just before the
// rename (tests stop a writer there). The folder must exist. Throws FileError;
// the old file is then untouched.
void writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, mode_t mode = 0600,
                         const std::function<void()>& beforeReplace = nullptr);

// Removes the temporary copies of `file` that writers killed before their
// rename left behind: regular files named exactly ".<name>." followed by six
// letters or digits, and only those no live writer holds. Best effort: a copy
// that cannot be checked or removed stays, and nothing is thrown.
void removeStaleTemporaryCopies(const std::filesystem::path& file);

// Removes a file; a missing file is no error. Throws FileError.
void removeFileIfPresent(const std::filesystem::path& file);

bool fileExists(const std::filesystem::path& file);

}  // namespace tavrin
