#include "app/viewmodels/command_list_model.h"

namespace tavrin {

void CommandListModel::run(const SavedCommand& command) {
    if (runtimeState(command) != app::CommandRuntimeState::idle) return;
    Uuid attemptID = beginStarting(command.id);
    forgetPorts(command.id);
    runTask(self(), command, attemptID);
}

void CommandListModel::stop(const SavedCommand& command) {
    if (runtimeState(command) != app::CommandRuntimeState::running) return;
    Uuid attemptID = beginStopping(command.id);
    stopTask(self(), command, attemptID);
}

void CommandListModel::restart(const SavedCommand& command) {
    forgetPorts(command.id);
    restartTask(self(), command);
}

void CommandListModel::forgetPorts(const Uuid& commandID) {
    if (detectedEndpointsByCommandID_.get().contains(commandID)) {
        detectedEndpointsByCommandID_.modify([&](auto& map) { map.erase(commandID); });
    }
    portDetectionWindowsByCommandID_.erase(commandID);
}

// Each task works on the command as it was when called: an edit made
// meanwhile does not reach it.
AsyncTask CommandListModel::runTask([[maybe_unused]] std::shared_ptr<CommandListModel> self, SavedCommand command,
                                    Uuid attemptID) {
    auto removing = attempt([ports = services_.detectedPortsStore, command] { ports->remove(command); });
    auto error = co_await removing;
    std::uint64_t logOffset = 0;
    if (!error) {
        auto starting = attempt([tmux = services_.tmuxClient, command, &logOffset] { logOffset = tmux->start(command); });
        error = co_await starting;
    }
    if (error) {
        // Ends only this attempt's mark: a newer run keeps its own.
        finishStarting(command.id, attemptID);
        presentError(error, "Couldn’t run command");
        co_return;
    }
    auto finishing = afterStart(command, logOffset, attemptID);
    co_await finishing;
}

AsyncTask CommandListModel::stopTask([[maybe_unused]] std::shared_ptr<CommandListModel> self, SavedCommand command,
                                     Uuid attemptID) {
    auto stopping = attempt([tmux = services_.tmuxClient, command] { tmux->stop(command); });
    auto error = co_await stopping;
    if (error) {
        finishStopping(command.id, attemptID);
        presentError(error, "Couldn’t stop command");
        co_return;
    }
    auto refreshing = refreshRuntimeState(true);
    co_await refreshing;
    // Armed only now, after the refresh: a stop's process may take a moment to end.
    scheduleStoppingTimeout(command.id, attemptID);
}

AsyncTask CommandListModel::restartTask([[maybe_unused]] std::shared_ptr<CommandListModel> self, SavedCommand command) {
    auto removing = attempt([ports = services_.detectedPortsStore, command] { ports->remove(command); });
    auto error = co_await removing;
    std::uint64_t logOffset = 0;
    if (!error) {
        auto restarting =
            attempt([tmux = services_.tmuxClient, command, &logOffset] { logOffset = tmux->restart(command); });
        error = co_await restarting;
    }
    if (error) {
        presentError(error, "Couldn’t restart command");
        co_return;
    }
    auto finishing = afterStart(command, logOffset, std::nullopt);
    co_await finishing;
}

Task<void> CommandListModel::afterStart(SavedCommand command, std::uint64_t logOffset, std::optional<Uuid> attemptID) {
    recordRecent(command.id);
    if (attemptID) scheduleStartingTimeout(command.id, *attemptID);
    portDetectionWindowsByCommandID_[command.id] = PortDetectionWindow::make(logOffset, std::nullopt);
    // An empty snapshot with the offset, so that the window can be rebuilt
    // after the application restarts.
    DetectedPortsSnapshot snapshot({}, now(), logOffset);
    auto saving = attempt([ports = services_.detectedPortsStore, snapshot, command] { ports->save(snapshot, command); });
    auto error = co_await saving;
    if (error) presentError(error, "Couldn’t save detected ports");
    auto refreshing = refreshRuntimeState(true);
    co_await refreshing;
}

void CommandListModel::recordRecent(const Uuid& commandID) {
    try {
        recentCommandIDs_.set(services_.recentCommandStore->record(commandID, recentCommandIDs_.get()));
    } catch (const std::exception&) {
        // The settings file could not be written: the run itself went ahead,
        // and the recent list stays as it was rather than differ from disk.
    }
}

}  // namespace tavrin
