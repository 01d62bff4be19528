/*
 * Passes branch lookups straight to a shared GitBranchCache, so the model depends only on
 * GitBranchLookup; the held cache must not be null, as the call dereferences it.
 */
#pragma once

#include <memory>

#include "app/services/git_branch_cache.h"
#include "app/services/git_branch_lookup.h"

namespace tavrin {

// The model's branch lookup over the real cache.
class GitBranchCacheAdapter : public GitBranchLookup {
public:
    explicit GitBranchCacheAdapter(std::shared_ptr<GitBranchCache> cache) : cache_(std::move(cache)) {}

    std::map<std::string, std::string> branches(const std::vector<std::string>& directories, Timestamp now) override {
        return cache_->branches(directories, now);
    }

private:
    std::shared_ptr<GitBranchCache> cache_;
};

}  // namespace tavrin
