/*
 * Finds each folder's branch by locating its HEAD file through GitRepositoryLocator at most once
 * per relocateInterval seconds. HEAD is read again only when its nanosecond modification time
 * moves. branches takes the lock, drops entries for folders not in the request, then updates one
 * entry per distinct folder. branch writes its entry back on every path, so the map holds exactly
 * the folders of the latest call.
 */
#include "app/services/git_branch_cache.h"

#include <limits>
#include <set>
#include <sys/stat.h>

#include "core/outside_file.h"
#include "core/text.h"

namespace tavrin {
namespace {

// Located at minus infinity, so a new entry is relocated on its first call.
GitBranchCache::Entry freshEntry() {
    return {std::nullopt, Timestamp(-std::numeric_limits<double>::infinity()), std::nullopt, std::nullopt};
}

}  // namespace

std::optional<std::chrono::nanoseconds> GitBranchCache::Files::modificationTime(const std::filesystem::path& file) const {
    struct stat attributes {};
    if (::stat(file.c_str(), &attributes) != 0) return std::nullopt;
    // st_mtim carries nanoseconds, so two writes within the same second still show as a change.
    return std::chrono::seconds(attributes.st_mtim.tv_sec) + std::chrono::nanoseconds(attributes.st_mtim.tv_nsec);
}

std::optional<std::string> GitBranchCache::Files::contents(const std::filesystem::path& file) const {
    // git writes HEAD as a regular file; a link there is not git's own.
    return readSmallOutsideFile(file, OutsideFileLink::refuse);
}

// A null files falls back to the stat-based reader above.
GitBranchCache::GitBranchCache(GitRepositoryLocator locator, std::shared_ptr<const Files> files, double relocateInterval)
    : locator_(std::move(locator)),
      files_(files ? std::move(files) : std::make_shared<const Files>()),
      relocateInterval_(relocateInterval) {}

std::map<std::string, std::string> GitBranchCache::branches(const std::vector<std::string>& directories, Timestamp now) {
    std::lock_guard lock(mutex_);
    std::set<std::string> wanted(directories.begin(), directories.end());
    std::erase_if(entriesByDirectory_, [&](const auto& item) { return !wanted.contains(item.first); });
    std::map<std::string, std::string> result;
    for (const auto& directory : wanted) {
        if (auto name = branch(directory, now)) result.emplace(directory, std::move(*name));
    }
    return result;
}

std::optional<std::string> GitBranchCache::branch(const std::string& directory, Timestamp now) {
    auto found = entriesByDirectory_.find(directory);
    Entry entry = found == entriesByDirectory_.end() ? freshEntry() : found->second;

    // Relocating is the costly step; between relocations the remembered HEAD path is trusted. Only
    // a different path resets the cached time and branch, so finding the same file again keeps the
    // branch without a read.
    if (now.secondsSinceReference() - entry.locatedAt.secondsSinceReference() >= relocateInterval_) {
        auto headFile = locator_.headFileURL(directory);
        if (headFile != entry.headFileURL) {
            entry.headFileURL = std::move(headFile);
            entry.modifiedAt.reset();
            entry.branch.reset();
        }
        entry.locatedAt = now;
    }
    // Not in a repository: the entry is stored so the locator is not asked again until the
    // interval has passed.
    if (!entry.headFileURL) {
        entriesByDirectory_.insert_or_assign(directory, entry);
        return std::nullopt;
    }
    auto modifiedAt = files_->modificationTime(*entry.headFileURL);
    if (!modifiedAt) {
        // Searched again on the next call.
        entriesByDirectory_.insert_or_assign(directory, freshEntry());
        return std::nullopt;
    }
    // A first sighting counts as a change too, since modifiedAt was reset or never set.
    if (modifiedAt != entry.modifiedAt) {
        // The new time is kept even when the contents cannot be read, so an
        // unreadable HEAD is tried again only once it changes.
        entry.modifiedAt = modifiedAt;
        entry.branch.reset();
        auto contents = files_->contents(*entry.headFileURL);
        // HEAD text that is not valid UTF-8, or that fromHeadFileContents does not accept, leaves
        // the branch empty.
        if (contents && isValidUtf8(*contents)) {
            if (auto head = GitHeadReference::fromHeadFileContents(*contents)) entry.branch = head->displayName();
        }
    }
    entriesByDirectory_.insert_or_assign(directory, entry);
    return entry.branch;
}

}  // namespace tavrin
