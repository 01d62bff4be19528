#include <algorithm>

#include "app/viewmodels/command_list_model.h"

namespace tavrin {

Task<void> CommandListModel::refreshFavicons() {
    std::set<Uuid> listed;
    for (const auto& command : commands_.get()) listed.insert(command.id);
    // A deleted command's favicon goes here.
    auto unlisted = [&](const auto& entry) { return !listed.contains(entry.first); };
    if (std::any_of(faviconImagesByCommandID_.get().begin(), faviconImagesByCommandID_.get().end(), unlisted)) {
        faviconImagesByCommandID_.modify([&](auto& map) { std::erase_if(map, unlisted); });
    }
    std::erase_if(faviconDataByCommandID_, unlisted);

    // Every call answers from the cache's memory or file; fetches run in the
    // cache's own background. One trip for all of them.
    struct Request {
        Uuid commandID;
        std::vector<DetectedEndpoint> endpoints;
        std::optional<std::string> data;
    };
    std::vector<Request> requests;
    const auto& running = runningCommandIDs_.get();
    for (const auto& command : commands_.get()) {
        if (!running.contains(command.id)) continue;  // a stopped command keeps its image
        const auto& endpoints = detectedEndpointsByCommandID_.get();
        auto found = endpoints.find(command.id);
        requests.push_back({command.id, found == endpoints.end() ? std::vector<DetectedEndpoint>{} : found->second, {}});
    }
    std::map<Uuid, std::string> changed;
    std::set<Uuid> removed;
    auto asking = attempt([cache = services_.faviconCache, listed, running, at = now(), &requests, &changed, &removed] {
        cache->retainCommands(listed, running);
        for (auto& request : requests) request.data = cache->favicon(request.commandID, request.endpoints, at);
        changed = cache->consumeChangedFavicons();
        removed = cache->consumeRemovedFaviconCommandIDs();
    });
    auto error = co_await asking;
    if (error) co_return;  // the cache reports nothing; the next pass asks again

    for (const auto& request : requests) {
        if (request.data) applyFaviconData(*request.data, request.commandID);
    }
    // Icons written by the cache's background refreshes since the last pass.
    for (const auto& [commandID, data] : changed) {
        if (listed.contains(commandID)) applyFaviconData(data, commandID);
    }
    for (const auto& commandID : removed) {
        faviconDataByCommandID_.erase(commandID);
        if (faviconImagesByCommandID_.get().contains(commandID)) {
            faviconImagesByCommandID_.modify([&](auto& map) { map.erase(commandID); });
        }
    }
}

void CommandListModel::applyFaviconData(const std::string& data, const Uuid& commandID) {
    // The same bytes are not decoded again.
    if (auto known = faviconDataByCommandID_.find(commandID); known != faviconDataByCommandID_.end() && known->second == data) {
        return;
    }
    auto image = FaviconImage::decode(data);
    if (!image) return;  // the previous icon, if any, stays
    faviconDataByCommandID_[commandID] = data;
    faviconImagesByCommandID_.modify([&](auto& map) { map.insert_or_assign(commandID, *image); });
}

void CommandListModel::startGitBranchRefresh() {
    if (gitBranchRefreshRunning_) return;
    gitBranchRefreshRunning_ = true;
    startDetached(refreshGitBranches(), [self = self()] { self->gitBranchRefreshRunning_ = false; });
}

Task<void> CommandListModel::refreshGitBranches() {
    // The folders exactly as stored: "dir" and "dir/" are different keys.
    std::vector<std::string> directories;
    for (const auto& command : commands_.get()) directories.push_back(command.workingDirectory);
    std::map<std::string, std::string> answer;
    auto asking = attempt([cache = services_.gitBranchCache, directories = std::move(directories), at = now(), &answer] {
        answer = cache->branches(directories, at);
    });
    auto error = co_await asking;
    if (error) co_return;
    std::map<Uuid, std::string> branches;
    for (const auto& command : commands_.get()) {
        if (auto found = answer.find(command.workingDirectory); found != answer.end()) {
            branches.emplace(command.id, found->second);
        }
    }
    gitBranchesByCommandID_.set(std::move(branches));
}

}  // namespace tavrin
