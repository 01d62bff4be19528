/*
 * Forwards each FaviconLookup call unchanged to a shared FaviconCache, so the command list model
 * depends only on the lookup interface while the real cache does the work. The adapter adds no
 * state or locking of its own.
 */
#pragma once

#include <memory>

#include "app/services/favicon_cache.h"
#include "app/services/favicon_lookup.h"

namespace tavrin {

// The model's favicon lookup over the real cache.
class FaviconCacheAdapter : public FaviconLookup {
public:
    // Every call dereferences the held pointer, so it must not be null.
    explicit FaviconCacheAdapter(std::shared_ptr<FaviconCache> cache) : cache_(std::move(cache)) {}

    void retainCommands(const std::set<Uuid>& commandIDs, const std::set<Uuid>& runningCommandIDs) override {
        cache_->retainCommands(commandIDs, runningCommandIDs);
    }
    std::optional<std::string> favicon(const Uuid& commandID, const std::vector<DetectedEndpoint>& endpoints,
                                       Timestamp now) override {
        return cache_->favicon(commandID, endpoints, now);
    }
    std::map<Uuid, std::string> consumeChangedFavicons() override { return cache_->consumeChangedFavicons(); }
    std::set<Uuid> consumeRemovedFaviconCommandIDs() override { return cache_->consumeRemovedFaviconCommandIDs(); }

private:
    std::shared_ptr<FaviconCache> cache_;
};

}  // namespace tavrin
