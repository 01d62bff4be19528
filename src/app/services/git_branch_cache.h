#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/git_head_lookup.h"
#include "core/timestamp.h"

namespace tavrin {

// The git branch of every command's folder, without starting git: the folder's
// HEAD file is located at most once per `relocateInterval`, and read only when
// its modification time (to the nanosecond) has changed. Every call is
// serialized; nothing is written or logged.
class GitBranchCache {
public:
    // The two file reads the cache makes; tests count them through a subclass.
    class Files {
    public:
        virtual ~Files() = default;
        // Nanoseconds since the epoch; nothing when the attributes cannot be read.
        virtual std::optional<std::chrono::nanoseconds> modificationTime(const std::filesystem::path& file) const;
        virtual std::optional<std::string> contents(const std::filesystem::path& file) const;
    };

    struct Entry {
        std::optional<std::filesystem::path> headFileURL;  // absent: the folder is in no repository
        Timestamp locatedAt;                               // the distant past for a fresh entry
        std::optional<std::chrono::nanoseconds> modifiedAt;
        std::optional<std::string> branch;
    };

    explicit GitBranchCache(GitRepositoryLocator locator = {}, std::shared_ptr<const Files> files = nullptr,
                            double relocateInterval = 30);

    // Folder text (exactly as given; repeats count once) to branch, for the
    // folders that have one. Folders not asked about are forgotten.
    std::map<std::string, std::string> branches(const std::vector<std::string>& directories, Timestamp now);

private:
    std::optional<std::string> branch(const std::string& directory, Timestamp now);

    const GitRepositoryLocator locator_;
    const std::shared_ptr<const Files> files_;
    const double relocateInterval_;
    std::mutex mutex_;
    std::map<std::string, Entry> entriesByDirectory_;
};

}  // namespace tavrin
