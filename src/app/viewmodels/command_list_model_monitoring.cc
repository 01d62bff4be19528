#include "app/viewmodels/command_list_model.h"

namespace tavrin {

Task<void> CommandListModel::monitor(Cancellation cancellation) {
    auto keepAlive = self();
    services_.completionNotifier->configure();
    auto firstPass = monitoringPass(true);
    co_await firstPass;
    for (;;) {
        if (cancellation.isCancelled()) break;
        bool slept = co_await sleepFor(runtime_, kMonitoringInterval, cancellation);
        if (!slept) break;
        auto pass = monitoringPass(false);
        co_await pass;
    }
}

void CommandListModel::monitor(Cancellation cancellation, std::function<void()> ended) {
    startDetached(monitor(std::move(cancellation)), [ended = std::move(ended)] {
        if (ended) ended();
    });
}

// Every step in order; only the first pass reports failures, and only later
// passes ask the notifier for ended runs.
Task<void> CommandListModel::monitoringPass(bool first) {
    auto reloading = refreshCommandsFromStore(first);
    co_await reloading;
    auto refreshing = refreshRuntimeState(first);
    co_await refreshing;
    if (!first) services_.completionNotifier->refresh(paths_);
    auto restoring = restoreDetectedPorts(first);
    co_await restoring;
    auto detecting = refreshDetectedPorts();
    co_await detecting;
    auto favicons = refreshFavicons();
    co_await favicons;
    startGitBranchRefresh();
}

Task<void> CommandListModel::refreshCommandsFromStore(bool reportErrors) {
    // A list read while a local edit waited to be saved may predate that
    // edit: it is not shown, and the next pass reads again.
    std::int64_t revisionBefore = revision_;
    bool editPendingBefore = !pendingEdits_.empty();
    Commands loaded;
    auto loading = attempt([store = services_.store, &loaded] { loaded = store->load(); });
    auto error = co_await loading;
    if (error) {
        if (reportErrors) presentError(error, "Couldn’t load commands");
        co_return;
    }
    if (!editPendingBefore && pendingEdits_.empty() && revision_ == revisionBefore) {
        commands_.set(std::move(loaded));
        commandsLoaded_.set(true);
    }
    std::set<Uuid> listed;
    for (const auto& command : commands_.get()) listed.insert(command.id);
    std::erase_if(terminalConfigurationsByCommandID_, [&](const auto& entry) { return !listed.contains(entry.first); });
}

Task<void> CommandListModel::refreshRuntimeState(bool reportErrors) {
    std::set<Uuid> running;
    std::set<Uuid> existing;
    auto querying =
        attempt([tmux = services_.tmuxClient, list = commands_.get(), &running] { running = tmux->runningCommandIDs(list); });
    auto error = co_await querying;
    if (!error) {
        auto listing = attempt([tmux = services_.tmuxClient, list = commands_.get(), &existing] {
            existing = tmux->existingSessionCommandIDs(list);
        });
        error = co_await listing;
    }
    if (error) {
        // tmux cannot be asked: nothing runs as far as anyone can tell. The
        // marks and known sessions stay for when it can be asked again.
        runningCommandIDs_.set({});
        detectedEndpointsByCommandID_.set({});
        portDetectionWindowsByCommandID_.clear();
        if (reportErrors) presentError(error, "tmux required");
        co_return;
    }
    auto clearing = clearCachesForDestroyedSessions(existing, reportErrors);
    co_await clearing;
    knownSessionCommandIDs_ = existing;
    runningCommandIDs_.set(running);
    auto warming = warmAttachConfigurations(existing);
    co_await warming;

    // The marks as they are now, against the answer tmux gave before.
    for (const Uuid& id : std::set<Uuid>(startingCommandIDs_.get())) {
        if (running.contains(id)) finishStarting(id, std::nullopt);
    }
    for (const Uuid& id : std::set<Uuid>(stoppingCommandIDs_.get())) {
        if (!running.contains(id)) finishStopping(id, std::nullopt);
    }
    // Shown ports and their windows belong to running commands only.
    const auto& nowRunning = runningCommandIDs_.get();
    auto endpoints = detectedEndpointsByCommandID_.get();
    std::erase_if(endpoints, [&](const auto& entry) { return !nowRunning.contains(entry.first); });
    detectedEndpointsByCommandID_.set(std::move(endpoints));
    std::erase_if(portDetectionWindowsByCommandID_, [&](const auto& entry) { return !nowRunning.contains(entry.first); });
}

Task<void> CommandListModel::clearCachesForDestroyedSessions(std::set<Uuid> currentSessionCommandIDs,
                                                             bool reportErrors) {
    // Before the first successful refresh every listed command counts as
    // having had a session, so launch clears the snapshots of those without one.
    std::vector<SavedCommand> destroyed;
    for (const auto& command : commands_.get()) {
        bool hadSession = !knownSessionCommandIDs_ || knownSessionCommandIDs_->contains(command.id);
        if (hadSession && !currentSessionCommandIDs.contains(command.id)) destroyed.push_back(command);
    }
    if (destroyed.empty()) co_return;
    for (const auto& command : destroyed) {
        forgetPorts(command.id);
        terminalConfigurationsByCommandID_.erase(command.id);
    }
    // One trip for all removals; the failures come back in list order.
    std::vector<std::exception_ptr> failures(destroyed.size());
    auto removing = attempt([ports = services_.detectedPortsStore, destroyed, &failures] {
        for (std::size_t i = 0; i < destroyed.size(); ++i) {
            try {
                ports->remove(destroyed[i]);
            } catch (...) {
                failures[i] = std::current_exception();
            }
        }
    });
    co_await removing;
    if (!reportErrors) co_return;
    for (const auto& failure : failures) {
        if (failure) presentError(failure, "Couldn’t clear detected ports");
    }
}

}  // namespace tavrin
