#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/services/background_workers.h"
#include "app/services/loopback_http_fetcher.h"
#include "core/application_paths.h"
#include "core/detected_endpoint.h"
#include "core/timestamp.h"
#include "core/uuid.h"

namespace tavrin {

// The favicon of the web server a running command announced: fetched in the
// background from the loopback host, kept per command in memory and in
// "Favicons/<ID>.image" (the bytes exactly as served), and handed out as raw
// bytes. Only bytes that FaviconImage decodes within its bounds count as an
// icon, fetched or read from a file; a file is read only when it is a regular
// file of at most kMaximumIconBytes. Answers every call from memory (or the
// command's file) at once; icons written or removed by background refreshes
// wait in two queues until drained.
//
// Every public call is serialized; a refresh runs on a worker thread and holds
// the lock only between its requests, re-checking before it stores anything
// that it is still the command's current refresh.
class FaviconCache {
public:
    struct Entry {
        std::string data;
        Timestamp modifiedAt;  // when fetched or confirmed; a loaded file's modification time
    };

    // What probing one root URL gave.
    struct FetchResult {
        enum class Kind { icon, reachableWithoutIcon, unreachable };
        Kind kind = Kind::unreachable;
        std::string icon;
    };

    using Clock = std::function<Timestamp()>;

    static constexpr std::size_t kMaximumIconBytes = 2'000'000;
    static constexpr std::size_t kMaximumPageBytes = 262'144;
    // Distinct icon URLs tried per root at the most: a page cannot make the
    // cache send more requests than this.
    static constexpr std::size_t kMaximumCandidates = 16;

    // Without a fetcher the cache makes its own. `clock` stamps stored icons.
    explicit FaviconCache(ApplicationPaths paths, std::shared_ptr<const LoopbackHttpFetcher> session = nullptr,
                          double freshnessInterval = 900, double retryInterval = 30, Clock clock = &Timestamp::now);
    // Cancels the refreshes in flight and waits for their threads.
    ~FaviconCache();
    FaviconCache(const FaviconCache&) = delete;
    FaviconCache& operator=(const FaviconCache&) = delete;

    // The command's icon bytes (memory, else its file), or nothing; starts a
    // background refresh when one is due. Never waits for the network.
    std::optional<std::string> favicon(const Uuid& commandID, const std::vector<DetectedEndpoint>& endpoints,
                                       Timestamp now);

    // Cancels the refreshes of commands that are not both saved and running;
    // forgets everything about commands no longer saved.
    void retainCommands(const std::set<Uuid>& commandIDs, const std::set<Uuid>& runningCommandIDs);

    std::map<Uuid, std::string> consumeChangedFavicons();
    std::set<Uuid> consumeRemovedFaviconCommandIDs();

    bool hasRefreshInFlight(const Uuid& commandID) const;

    // One endpoint per port, sorted, then only "http" and "https" ones.
    static std::vector<DetectedEndpoint> eligibleEndpoints(const std::vector<DetectedEndpoint>& endpoints);
    // The endpoint's roots on localhost, ::1 and 127.0.0.1, in that order.
    static std::vector<std::string> rootURLs(const DetectedEndpoint& endpoint);
    // The usual icon paths resolved against a root.
    static std::vector<std::string> commonIconURLs(const std::string& rootURL);

private:
    using CancelFlag = std::shared_ptr<std::atomic<bool>>;

    const Entry* entry(const Uuid& commandID);
    void startRefresh(const Uuid& commandID, const std::vector<DetectedEndpoint>& endpoints, Timestamp now);
    void refresh(const Uuid& commandID, const std::vector<DetectedEndpoint>& endpoints, const Uuid& refreshID,
                 const CancelFlag& cancelled);
    bool isCurrent(const Uuid& commandID, const Uuid& refreshID) const;
    FetchResult probe(const DetectedEndpoint& endpoint, const std::atomic<bool>& cancelled) const;
    FetchResult fetchFavicon(const std::string& rootURL, const std::atomic<bool>& cancelled) const;
    void storeIcon(const Uuid& commandID, const std::string& bytes);
    void removeFavicon(const Uuid& commandID);

    const ApplicationPaths paths_;
    const std::shared_ptr<const LoopbackHttpFetcher> session_;
    const double freshnessInterval_;
    const double retryInterval_;
    const Clock clock_;

    mutable std::mutex mutex_;
    std::map<Uuid, Entry> entries_;
    std::map<Uuid, CancelFlag> refreshTasks_;
    std::map<Uuid, Uuid> refreshIDsByCommandID_;
    std::map<Uuid, Timestamp> lastAttemptByCommandID_;
    std::map<Uuid, std::vector<DetectedEndpoint>> lastAttemptedEndpointsByCommandID_;
    std::map<Uuid, std::string> changedFaviconsByCommandID_;
    std::set<Uuid> removedFaviconCommandIDs_;

    BackgroundWorkers workers_{4};  // last: its threads end before the state above goes
};

}  // namespace tavrin
