/*
 * Tracks which commands are in the middle of starting or stopping. Each begin makes a fresh
 * attempt id for the command, records it and adds the command to an observed set; finishing
 * removes both. A timeout for an attempt ends the mark only while that attempt is still the
 * current one, so an old timer never clears a newer attempt's mark.
 */
#include "app/viewmodels/command_list_model.h"

namespace tavrin {

Uuid CommandListModel::beginStarting(const Uuid& commandID) {
    Uuid attempt = Uuid::random();
    // A second begin for the same command replaces the attempt id, which turns any timer still
    // pending for the earlier attempt into a no-op.
    startingAttemptIDsByCommandID_[commandID] = attempt;
    startingCommandIDs_.modify([&](std::set<Uuid>& ids) { ids.insert(commandID); });
    return attempt;
}

Uuid CommandListModel::beginStopping(const Uuid& commandID) {
    Uuid attempt = Uuid::random();
    stoppingAttemptIDsByCommandID_[commandID] = attempt;
    stoppingCommandIDs_.modify([&](std::set<Uuid>& ids) { ids.insert(commandID); });
    return attempt;
}

namespace {

// Ends a mark unless `attemptID` names an attempt other than the current one.
void finishMark(std::map<Uuid, Uuid>& attempts, Observed<std::set<Uuid>>& marked, const Uuid& commandID,
                const std::optional<Uuid>& attemptID) {
    // Without an attempt id the mark always ends; the monitoring pass finishes marks this way once
    // tmux reports the command running or not running.
    if (attemptID) {
        auto current = attempts.find(commandID);
        if (current == attempts.end() || current->second != *attemptID) return;
    }
    attempts.erase(commandID);
    marked.modify([&](std::set<Uuid>& ids) { ids.erase(commandID); });
}

}  // namespace

void CommandListModel::finishStarting(const Uuid& commandID, const std::optional<Uuid>& attemptID) {
    finishMark(startingAttemptIDsByCommandID_, startingCommandIDs_, commandID, attemptID);
}

void CommandListModel::finishStopping(const Uuid& commandID, const std::optional<Uuid>& attemptID) {
    finishMark(stoppingAttemptIDsByCommandID_, stoppingCommandIDs_, commandID, attemptID);
}

void CommandListModel::scheduleStartingTimeout(const Uuid& commandID, const Uuid& attemptID) {
    markTimeout(self(), commandID, attemptID, true);
}

void CommandListModel::scheduleStoppingTimeout(const Uuid& commandID, const Uuid& attemptID) {
    markTimeout(self(), commandID, attemptID, false);
}

// The shared pointer lives in the coroutine frame and keeps the model alive until the timer has
// fired.
AsyncTask CommandListModel::markTimeout([[maybe_unused]] std::shared_ptr<CommandListModel> self, Uuid commandID, Uuid attemptID,
                                        bool starting) {
    // A sleep that does not complete leaves the mark as it is.
    bool slept = co_await sleepFor(runtime_, kMarkTimeout);
    if (!slept) co_return;
    if (starting) {
        finishStarting(commandID, attemptID);
    } else {
        finishStopping(commandID, attemptID);
    }
}

}  // namespace tavrin
