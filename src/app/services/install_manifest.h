#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace tavrin {

// The files of an install that belong to Tavrin: the list that `make install`
// or the updater wrote to `<prefix>/share/tavrin/installed-files`, one path
// under the prefix a line. The prefix may be shared (~/.local, /opt/...):
// the updater replaces and removes only what this list names, and refuses to
// work on a prefix without one.
class InstallManifest {
public:
    static constexpr const char* kPath = "share/tavrin/installed-files";

    // The prefix's list. Throws SoftwareUpdateError, with the text to log, when
    // it is missing, unreadable or names a path outside the prefix.
    static InstallManifest read(const std::filesystem::path& prefix);
    // Every regular file of an unpacked update (the list itself excepted).
    // Throws SoftwareUpdateError for links or other special files.
    static InstallManifest ofTree(const std::filesystem::path& tree);

    const std::set<std::string>& files() const { return files_; }

    // Puts the files of `tree` (listed by `incoming`) in place under `prefix`,
    // each replaced atomically, then removes the files this list names that the
    // new one does not, and writes the new list. Files the lists do not name
    // are never touched; a file of the update that exists but is not listed
    // here stops it before anything changes. On a failure the files replaced
    // so far are put back and the error is thrown.
    void replaceWith(const InstallManifest& incoming, const std::filesystem::path& tree,
                     const std::filesystem::path& prefix) const;

private:
    explicit InstallManifest(std::set<std::string> files) : files_(std::move(files)) {}
    void write(const std::filesystem::path& prefix) const;

    std::set<std::string> files_;
};

}  // namespace tavrin
