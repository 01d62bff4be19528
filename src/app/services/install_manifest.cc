/*
 * Reads, builds and applies the list of files an install owns under a prefix. read turns the
 * stored list into a set of plain relative paths, and ofTree lists the regular files of an
 * unpacked update. replaceWith moves from the current list to an incoming one: it checks every
 * target first, stores the union of both lists, then writes each file after keeping a hard link to
 * its old version, and puts those links back if any step throws. Only when every file is written
 * does it drop the kept links, delete the files the new list no longer names and store the
 * incoming list.
 */
#include "app/services/install_manifest.h"

#include <cerrno>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/services/software_update_error.h"
#include "core/executable_file.h"
#include "core/file_error.h"
#include "core/file_system.h"
#include "core/outside_file.h"
#include "core/uuid.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

// Caps the stored list read into memory at 4 MiB.
constexpr std::size_t kMaximumManifestBytes = 4 * 1024 * 1024;

// A path that stays under the prefix: relative, no empty, "." or ".." part.
bool isPlainRelativePath(std::string_view path) {
    // A NUL byte would cut the path short once it reaches the C calls.
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = path.find('/', start);
        std::string_view part = path.substr(start, end == std::string_view::npos ? path.npos : end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

// The previous file kept under another name in its own folder until the
// update is through; a hard link, so nothing is copied.
fs::path keepPrevious(const fs::path& file) {
    // Example: bin/tavrin is kept as bin/.tavrin.previous-<uuid>; the random part keeps two runs
    // from choosing the same name.
    fs::path kept = file.parent_path() / ("." + file.filename().string() + ".previous-" + Uuid::random().string());
    if (::link(file.c_str(), kept.c_str()) != 0) {
        throw FileError::fromErrno(FileError::Code::writeUnknown, file, "set aside", errno);
    }
    return kept;
}

}  // namespace

InstallManifest InstallManifest::read(const fs::path& prefix) {
    // Links are refused, so the list is read only from a regular file at that path.
    auto stored = readOutsideFile(prefix / kPath, OutsideFileLink::refuse, kMaximumManifestBytes);
    if (!stored) {
        throw SoftwareUpdateError("Tavrin does not update itself in " + prefix.string() +
                                  ": there is no list of the files it installed there (" + kPath +
                                  "), and it replaces nothing it did not install. Install it with `make install`, "
                                  "or update it the way it was installed.");
    }
    std::set<std::string> files;
    std::string_view text = stored->bytes;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline is still taken whole.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Blank lines and an entry for the list itself are skipped; duplicates collapse in the
        // set.
        if (line.empty() || line == kPath) continue;
        if (!isPlainRelativePath(line)) {
            throw SoftwareUpdateError("The list of installed files " + (prefix / kPath).string() +
                                      " names a path outside its folder: " + std::string(line));
        }
        files.emplace(line);
    }
    return InstallManifest(std::move(files));
}

InstallManifest InstallManifest::ofTree(const fs::path& tree) {
    std::set<std::string> files;
    // Each entry is judged by its own type, so a link to a folder is reported as an error rather
    // than walked into.
    for (const auto& entry : fs::recursive_directory_iterator(tree)) {
        auto status = entry.symlink_status();
        std::string relative = entry.path().lexically_relative(tree).generic_string();
        if (fs::is_directory(status)) continue;
        if (!fs::is_regular_file(status)) {
            throw SoftwareUpdateError("The update archive holds " + relative + ", which is neither a file nor a folder.");
        }
        if (relative != kPath) files.insert(relative);
    }
    return InstallManifest(std::move(files));
}

void InstallManifest::write(const fs::path& prefix) const {
    std::string text;
    for (const auto& file : files_) text += file + "\n";
    createDirectories((prefix / kPath).parent_path(), 0755);
    writeFileAtomically(prefix / kPath, text, 0644);
}

void InstallManifest::replaceWith(const InstallManifest& incoming, const fs::path& tree, const fs::path& prefix) const {
    // Everything is checked before anything changes.
    for (const auto& file : incoming.files_) {
        struct stat attributes {};
        // A target that lstat does not find will simply be created; only the ones already there
        // are checked.
        if (::lstat((prefix / file).c_str(), &attributes) != 0) continue;
        if (!files_.contains(file)) {
            throw SoftwareUpdateError("The update would replace " + (prefix / file).string() +
                                      ", which Tavrin did not install.");
        }
        if (!S_ISREG(attributes.st_mode)) {
            throw SoftwareUpdateError("The update would replace " + (prefix / file).string() +
                                      ", which is no longer a regular file.");
        }
    }

    // Should the update stop half-way, the list names every file it may have put there.
    fs::path list = prefix / kPath;
    // Kept so the current list can be renamed back if any file fails.
    fs::path previousList = keepPrevious(list);
    // Example: current {bin/tavrin, share/a} and incoming {bin/tavrin, share/b} give {bin/tavrin,
    // share/a, share/b}, so a run that stops half-way leaves share/b listed and a later update may
    // still replace it.
    std::set<std::string> either = files_;
    either.insert(incoming.files_.begin(), incoming.files_.end());
    try {
        // If the union cannot be written, only the kept link is removed before rethrowing; no file
        // has been touched yet.
        InstallManifest(either).write(prefix);
    } catch (...) {
        ::unlink(previousList.c_str());
        throw;
    }

    struct Replaced {
        fs::path file;
        std::optional<fs::path> previous;
    };
    // Filled in the order files are written, so a failure undoes the most recent first.
    std::vector<Replaced> replaced;
    try {
        for (const auto& file : incoming.files_) {
            fs::path target = prefix / file;
            std::optional<fs::path> previous;
            // The link is taken before the target is overwritten, and the entry is recorded only
            // once that succeeds.
            if (fs::exists(fs::symlink_status(target))) previous = keepPrevious(target);
            replaced.push_back({target, previous});
            createDirectories(target.parent_path(), 0755);
            // The installed mode follows the file in the update: 0755 when it is executable there,
            // otherwise 0644.
            writeFileAtomically(target, readFile(tree / file), isExecutableFile(tree / file) ? 0755 : 0644);
        }
    } catch (...) {
        // Each file with a kept link gets its old version renamed back over it; a file that was
        // new is removed. The list is restored last.
        for (auto it = replaced.rbegin(); it != replaced.rend(); ++it) {
            if (it->previous) {
                ::rename(it->previous->c_str(), it->file.c_str());
            } else {
                ::unlink(it->file.c_str());
            }
        }
        ::rename(previousList.c_str(), list.c_str());
        throw;
    }
    // Every file is in place, so the old versions are no longer needed.
    for (const auto& item : replaced) {
        if (item.previous) ::unlink(item.previous->c_str());
    }
    ::unlink(previousList.c_str());
    // Only regular files and links named by the old list alone are removed; folders are left, even
    // empty ones.
    for (const auto& file : files_) {
        if (incoming.files_.contains(file)) continue;
        struct stat attributes {};
        fs::path gone = prefix / file;
        if (::lstat(gone.c_str(), &attributes) == 0 && !S_ISDIR(attributes.st_mode)) ::unlink(gone.c_str());
    }
    // Replaces the union list, so the stored list now names exactly the files of the update.
    incoming.write(prefix);
}

}  // namespace tavrin
