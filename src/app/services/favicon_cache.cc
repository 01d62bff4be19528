/*
 * Caches one favicon per command, in memory and as a file, and refreshes it in the background from
 * the command's local web endpoints. favicon answers from the cache and, when due, posts a refresh
 * to workers_ tagged with a new refresh id and a cancel flag; the worker probes each endpoint on
 * loopback hosts, reads the root page and tries its icon links and some common paths until one
 * decodes as an image. mutex_ guards every map, and the worker drops it only around network calls.
 * Stored and removed icons are queued until the owner collects them.
 */
#include "app/services/favicon_cache.h"

#include "app/utilities/favicon_html_parser.h"
#include "app/utilities/image_data.h"
#include "app/utilities/web_url.h"
#include "core/file_error.h"
#include "core/file_system.h"
#include "core/outside_file.h"
#include "core/text.h"

namespace tavrin {
namespace {

double secondsBetween(Timestamp earlier, Timestamp later) {
    return later.secondsSinceReference() - earlier.secondsSinceReference();
}

}  // namespace

// A null session is replaced by a default fetcher, so session_ is never null.
FaviconCache::FaviconCache(ApplicationPaths paths, std::shared_ptr<const LoopbackHttpFetcher> session,
                           double freshnessInterval, double retryInterval, Clock clock)
    : paths_(std::move(paths)),
      session_(session ? std::move(session) : std::make_shared<const LoopbackHttpFetcher>()),
      freshnessInterval_(freshnessInterval),
      retryInterval_(retryInterval),
      clock_(std::move(clock)) {}

// Setting every cancel flag stops running fetches early, and clearing the refresh ids makes each
// worker's isCurrent false, so a worker that takes the lock afterwards stops without storing or
// removing an icon.
FaviconCache::~FaviconCache() {
    std::lock_guard lock(mutex_);
    for (auto& [commandID, cancelled] : refreshTasks_) cancelled->store(true);
    refreshTasks_.clear();
    refreshIDsByCommandID_.clear();
}

std::optional<std::string> FaviconCache::favicon(const Uuid& commandID, const std::vector<DetectedEndpoint>& endpoints,
                                                 Timestamp now) {
    std::lock_guard lock(mutex_);
    const Entry* current = entry(commandID);
    std::optional<std::string> result;
    // The cached icon is returned whatever is decided about a refresh below.
    if (current) result = current->data;

    auto eligible = eligibleEndpoints(endpoints);
    if (eligible.empty() || refreshIDsByCommandID_.contains(commandID)) return result;
    bool due = false;
    auto attempted = lastAttemptedEndpointsByCommandID_.find(commandID);
    // A changed endpoint list, compared in order, makes a refresh due at once, whatever the last
    // attempt's time.
    if (attempted == lastAttemptedEndpointsByCommandID_.end() || attempted->second != eligible) {
        due = true;
    } else if (!current) {
        auto lastAttempt = lastAttemptByCommandID_.find(commandID);
        // With no icon, a retry waits retryInterval_ seconds after the last attempt: with 60 and
        // an attempt at 100, a call at 159 starts nothing and one at 160 does.
        due = lastAttempt == lastAttemptByCommandID_.end() || secondsBetween(lastAttempt->second, now) >= retryInterval_;
    } else {
        // An icon is refreshed once its time (the file's time when read from disk, the clock's
        // when stored) is freshnessInterval_ seconds old.
        due = secondsBetween(current->modifiedAt, now) >= freshnessInterval_;
    }
    if (due) startRefresh(commandID, eligible, now);
    return result;
}

void FaviconCache::retainCommands(const std::set<Uuid>& commandIDs, const std::set<Uuid>& runningCommandIDs) {
    std::lock_guard lock(mutex_);
    for (auto it = refreshIDsByCommandID_.begin(); it != refreshIDsByCommandID_.end();) {
        const Uuid& commandID = it->first;
        // Refreshes continue only for commands both listed and running; the rest are cancelled and
        // their ids dropped, so their workers stop at the next check.
        if (commandIDs.contains(commandID) && runningCommandIDs.contains(commandID)) {
            ++it;
            continue;
        }
        if (auto task = refreshTasks_.find(commandID); task != refreshTasks_.end()) {
            task->second->store(true);
            refreshTasks_.erase(task);
        }
        it = refreshIDsByCommandID_.erase(it);
    }
    // The cached data and attempt history are kept for every listed command, running or not.
    auto keepSaved = [&](auto& map) { std::erase_if(map, [&](const auto& item) { return !commandIDs.contains(item.first); }); };
    keepSaved(entries_);
    keepSaved(lastAttemptByCommandID_);
    keepSaved(lastAttemptedEndpointsByCommandID_);
    keepSaved(changedFaviconsByCommandID_);
    std::erase_if(removedFaviconCommandIDs_, [&](const Uuid& commandID) { return !commandIDs.contains(commandID); });
}

std::map<Uuid, std::string> FaviconCache::consumeChangedFavicons() {
    std::lock_guard lock(mutex_);
    // Exchanging with an empty map hands each change out once.
    return std::exchange(changedFaviconsByCommandID_, {});
}

std::set<Uuid> FaviconCache::consumeRemovedFaviconCommandIDs() {
    std::lock_guard lock(mutex_);
    return std::exchange(removedFaviconCommandIDs_, {});
}

bool FaviconCache::hasRefreshInFlight(const Uuid& commandID) const {
    std::lock_guard lock(mutex_);
    return refreshIDsByCommandID_.contains(commandID);
}

std::vector<DetectedEndpoint> FaviconCache::eligibleEndpoints(const std::vector<DetectedEndpoint>& endpoints) {
    std::vector<DetectedEndpoint> eligible;
    // Endpoints sharing a port are reduced first, then every scheme but http and https is dropped.
    for (auto& endpoint : DetectedEndpoint::deduplicatedByPort(endpoints)) {
        if (endpoint.scheme == "http" || endpoint.scheme == "https") eligible.push_back(std::move(endpoint));
    }
    return eligible;
}

std::vector<std::string> FaviconCache::rootURLs(const DetectedEndpoint& endpoint) {
    std::vector<std::string> roots;
    // Each endpoint is tried on these three loopback hosts in this order; a host for which no URL
    // can be built is skipped.
    for (const char* host : {"localhost", "::1", "127.0.0.1"}) {
        if (auto url = WebUrl::build(endpoint.scheme, host, endpoint.port, "/")) roots.push_back(std::move(*url));
    }
    return roots;
}

std::vector<std::string> FaviconCache::commonIconURLs(const std::string& rootURL) {
    std::vector<std::string> urls;
    for (const char* path :
         {"/favicon.ico", "/favicon.png", "/apple-touch-icon.png", "/apple-touch-icon-precomposed.png", "/icon.png"}) {
        if (auto url = WebUrl::resolve(rootURL, path)) urls.push_back(std::move(*url));
    }
    return urls;
}

const FaviconCache::Entry* FaviconCache::entry(const Uuid& commandID) {
    if (auto it = entries_.find(commandID); it != entries_.end()) return &it->second;
    // Anyone who can write the folder could leave a FIFO, a device link or a
    // huge file in an icon's place.
    auto stored = readOutsideFile(paths_.faviconFile(commandID), OutsideFileLink::refuse, kMaximumIconBytes);
    // A file that is absent, refused or not a decodable image gives null and is not cached, so the
    // next call reads the disk again.
    if (!stored || !ImageData::decodes(stored->bytes)) return nullptr;
    // The pointer points into entries_ and stays valid until that entry is erased.
    return &entries_.insert_or_assign(commandID, Entry{std::move(stored->bytes), stored->modifiedAt}).first->second;
}

void FaviconCache::startRefresh(const Uuid& commandID, const std::vector<DetectedEndpoint>& endpoints, Timestamp now) {
    // Any earlier task for the command is cancelled, so only one refresh per command is current.
    if (auto task = refreshTasks_.find(commandID); task != refreshTasks_.end()) {
        task->second->store(true);
        refreshTasks_.erase(task);
    }
    Uuid refreshID = Uuid::random();
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    refreshIDsByCommandID_[commandID] = refreshID;
    // The attempt's time and endpoints are recorded before fetching, so a failed or cancelled
    // refresh still delays the next one.
    lastAttemptByCommandID_[commandID] = now;
    lastAttemptedEndpointsByCommandID_[commandID] = endpoints;
    refreshTasks_[commandID] = cancelled;
    // The job gets its own copy of the endpoints and shares the cancel flag, which outlives both
    // this call and the map entry.
    workers_.post([this, commandID, endpoints, refreshID, cancelled] { refresh(commandID, endpoints, refreshID, cancelled); });
}

bool FaviconCache::isCurrent(const Uuid& commandID, const Uuid& refreshID) const {
    auto it = refreshIDsByCommandID_.find(commandID);
    return it != refreshIDsByCommandID_.end() && it->second == refreshID;
}

void FaviconCache::refresh(const Uuid& commandID, const std::vector<DetectedEndpoint>& endpoints, const Uuid& refreshID,
                           const CancelFlag& cancelled) {
    std::unique_lock lock(mutex_);
    // A refresh counts only while not cancelled and still the command's current one; a newer
    // startRefresh, retainCommands or the destructor ends it.
    auto stillCurrent = [&] { return !cancelled->load() && isCurrent(commandID, refreshID); };
    // Every endpoint answered and none had an icon: only then is the icon gone.
    bool allAnswered = true, anyAnswered = false, stopped = false;
    for (const auto& endpoint : endpoints) {
        if (!stillCurrent()) {
            stopped = true;
            break;
        }
        // The lock is released for the network calls, so the other methods are not held up by a
        // slow server.
        lock.unlock();
        FetchResult result = probe(endpoint, *cancelled);
        lock.lock();
        // Checked again after relocking, since the refresh may have been replaced meanwhile.
        if (!stillCurrent()) {
            stopped = true;
            break;
        }
        if (result.kind == FetchResult::Kind::icon) {
            storeIcon(commandID, result.icon);
            stopped = true;
            break;
        }
        if (result.kind == FetchResult::Kind::reachableWithoutIcon) anyAnswered = true;
        else allAnswered = false;
    }
    // Example: with two endpoints where only the second gave reachableWithoutIcon, allAnswered is
    // false and the old icon stays.
    if (!stopped && anyAnswered && allAnswered) removeFavicon(commandID);
    // Only the current refresh clears the bookkeeping, so a replaced one never erases its
    // successor's id or flag.
    if (isCurrent(commandID, refreshID)) {
        refreshIDsByCommandID_.erase(commandID);
        refreshTasks_.erase(commandID);
    }
}

FaviconCache::FetchResult FaviconCache::probe(const DetectedEndpoint& endpoint, const std::atomic<bool>& cancelled) const {
    FetchResult result;
    if (endpoint.port < 1 || endpoint.port > 65535) return result;
    for (const auto& root : rootURLs(endpoint)) {
        if (cancelled.load()) return {};
        FetchResult fetched = fetchFavicon(root, cancelled);
        // The first host with an icon wins; a host that answered without one only marks the
        // endpoint as answered.
        if (fetched.kind == FetchResult::Kind::icon) return fetched;
        if (fetched.kind == FetchResult::Kind::reachableWithoutIcon) result.kind = fetched.kind;
    }
    return result;
}

FaviconCache::FetchResult FaviconCache::fetchFavicon(const std::string& rootURL, const std::atomic<bool>& cancelled) const {
    auto page = session_->get(rootURL, kMaximumPageBytes, &cancelled);
    // Any status from 200 to 499 counts as an answer, so a 404 page is still searched for icon
    // links.
    if (!page || page->status < 200 || page->status > 499) return {};

    auto candidates = FaviconHTMLParser::iconURLs(decodeUtf8Lenient(page->body), rootURL);
    auto common = commonIconURLs(rootURL);
    candidates.insert(candidates.end(), common.begin(), common.end());
    std::set<std::string> tried;
    for (const auto& url : candidates) {
        // A link to another machine is dropped before it counts.
        if (tried.contains(url) || !WebUrl::isLoopbackWebAddress(url)) continue;
        // The check comes before inserting, so at most kMaximumCandidates distinct loopback URLs
        // are fetched; repeats and links to other machines are not counted.
        if (tried.size() == kMaximumCandidates) break;
        tried.insert(url);
        if (cancelled.load()) return {};
        auto response = session_->get(url, kMaximumIconBytes, &cancelled);
        // An icon response must be 2xx, within kMaximumIconBytes and decodable as an image;
        // anything else moves on to the next candidate.
        if (!response || response->status < 200 || response->status > 299 || response->bodyExceeded) continue;
        if (ImageData::decodes(response->body)) return {FetchResult::Kind::icon, std::move(response->body)};
    }
    // The root page answered, so the host counts as reachable even when no candidate gave an icon.
    return {FetchResult::Kind::reachableWithoutIcon, {}};
}

void FaviconCache::storeIcon(const Uuid& commandID, const std::string& bytes) {
    const Entry* current = entry(commandID);
    // Unchanged bytes only renew the entry's time: nothing is written and no change is queued.
    if (current && current->data == bytes) {
        entries_[commandID] = Entry{bytes, clock_()};
        return;
    }
    try {
        createDirectories(paths_.faviconsDirectory());
        writeFileAtomically(paths_.faviconFile(commandID), bytes);
    } catch (const FileError&) {
        // A failed write leaves the memory entry and both queues as they were.
        return;
    }
    entries_[commandID] = Entry{bytes, clock_()};
    changedFaviconsByCommandID_[commandID] = bytes;
    // A newer icon withdraws a removal the owner has not collected yet.
    removedFaviconCommandIDs_.erase(commandID);
}

void FaviconCache::removeFavicon(const Uuid& commandID) {
    entries_.erase(commandID);
    // The pending change is dropped so the owner is not handed an icon that is now gone.
    changedFaviconsByCommandID_.erase(commandID);
    try {
        removeFileIfPresent(paths_.faviconFile(commandID));
    } catch (const FileError&) {
    }
    // The command is queued as removed even when no file was present.
    removedFaviconCommandIDs_.insert(commandID);
}

}  // namespace tavrin
