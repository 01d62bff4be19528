/*
 * Handles a command's terminal for the list model: clearing it, copying its text, batching scroll
 * steps and building the configuration a terminal view attaches with. Each entry point starts a
 * coroutine that holds a shared pointer to the model until its work ends. Tmux work goes through
 * reportingTmuxCall with an alert title, or through inBackground when a failure should stay
 * silent. Scroll steps gather in scrollBuffer_, and one drain loop at a time, guarded by
 * scrollTaskRunning_, sends them tick by tick. Configurations are cached per command id, and
 * knownSessionCommandIDs_ lets the display path skip the full tmux call when a session already
 * exists.
 */
#include <algorithm>

#include "app/viewmodels/command_list_model.h"

namespace tavrin {

void CommandListModel::clearTerminal(const SavedCommand& command) { clearTask(self(), command); }

// The unused self parameter is copied into the coroutine frame, so the model stays alive until the
// clear finishes.
AsyncTask CommandListModel::clearTask([[maybe_unused]] std::shared_ptr<CommandListModel> self, SavedCommand command) {
    auto clearing =
        reportingTmuxCall([command](TmuxControl& tmux) { tmux.clearTerminal(command); }, "Couldn’t clear terminal");
    co_await clearing;
}

void CommandListModel::copyAllTerminal(const SavedCommand& command) { copyTask(self(), command); }

// A failed capture yields no text, which leaves the clipboard alone; the alert title is handed to
// reportingTmuxCall with the call.
AsyncTask CommandListModel::copyTask([[maybe_unused]] std::shared_ptr<CommandListModel> self, SavedCommand command) {
    auto capturing = reportingTmuxCall<std::string>(
        [command](TmuxControl& tmux) { return tmux.captureAllTerminal(command); }, "Couldn’t copy terminal");
    auto text = co_await capturing;
    // After a failure the clipboard keeps what it held.
    if (text) services_.clipboard->setText(*text);
}

// Each append is stamped with the runtime's uptime, which the buffer later uses to decide what is
// pending. Only a nonzero append made while no drain runs starts one; every other append just
// feeds the buffer.
void CommandListModel::scrollTerminal(std::int64_t steps, const Uuid& commandID) {
    scrollBuffer_.append(steps, commandID, runtime_.uptimeSeconds());
    // A zero append has dropped what was pending; a running drain sends the rest.
    if (steps == 0 || scrollTaskRunning_) return;
    // Set before the drain starts, so an append arriving while the drain sleeps cannot start a
    // second loop.
    scrollTaskRunning_ = true;
    drainScroll(self());
}

// Runs one tick after another and stops at the first tick with nothing pending. Clearing the flag
// afterwards lets the next nonzero append start a fresh drain.
AsyncTask CommandListModel::drainScroll([[maybe_unused]] std::shared_ptr<CommandListModel> self) {
    for (;;) {
        auto tick = drainScrollTick();
        bool sent = co_await tick;
        if (!sent) break;
    }
    scrollTaskRunning_ = false;
}

// Waits kScrollTick, then takes what is pending as a pair of command id and steps. It sends the
// steps and answers true to keep the drain going; with nothing pending it answers false and the
// drain ends.
Task<bool> CommandListModel::drainScrollTick() {
    co_await sleepFor(runtime_, kScrollTick);
    auto pending = scrollBuffer_.takePendingSteps(runtime_.uptimeSeconds());
    if (!pending) co_return false;
    auto scrolling = performTerminalScroll(pending->second, pending->first);
    co_await scrolling;
    co_return true;
}

// The command is looked up by id when the steps are sent, so the scroll uses the saved command as
// it is now rather than as it was when the steps were appended.
Task<void> CommandListModel::performTerminalScroll(std::int64_t steps, Uuid commandID) {
    auto index = indexOf(commandID);
    if (!index) co_return;  // deleted meanwhile: nothing to scroll
    // Copied, because the command list can change while the scroll is awaited.
    SavedCommand command = commands_.get()[*index];
    try {
        auto scrolling =
            inBackground(runtime_, [tmux = services_.tmuxClient, steps, command] { tmux->scrollTerminal(steps, command); });
        co_await scrolling;
    } catch (...) {
        // A failed scroll is not worth an alert; the drain goes on.
    }
}

// Answers from the cache when it can; otherwise it makes the full tmux call, caches the result and
// marks the session as known. keepAlive holds the model across the await. While
// knownSessionCommandIDs_ holds no set, nothing is marked.
Task<CommandListModel::OptionalConfiguration> CommandListModel::terminalConfiguration(SavedCommand command) {
    auto keepAlive = self();
    if (auto cached = terminalConfigurationsByCommandID_.find(command.id);
        cached != terminalConfigurationsByCommandID_.end()) {
        co_return cached->second;
    }
    auto making = reportingTmuxCall<TmuxTerminalConfiguration>(
        [command](TmuxControl& tmux) { return tmux.terminalConfiguration(command); }, "Couldn’t open terminal");
    auto configuration = co_await making;
    if (!configuration) co_return std::nullopt;
    terminalConfigurationsByCommandID_[command.id] = *configuration;
    if (knownSessionCommandIDs_) knownSessionCommandIDs_->insert(command.id);  // the session exists now
    co_return configuration;
}

// Tries three sources in turn: the cache, then the attach-only configuration for a session known
// to exist, then the full path. A result from the attach path is cached, but the known set is left
// unchanged.
Task<CommandListModel::OptionalConfiguration> CommandListModel::terminalConfigurationForDisplay(SavedCommand command) {
    auto keepAlive = self();
    if (auto cached = terminalConfigurationsByCommandID_.find(command.id);
        cached != terminalConfigurationsByCommandID_.end()) {
        co_return cached->second;
    }
    if (knownSessionCommandIDs_ && knownSessionCommandIDs_->contains(command.id)) {
        // A session known to exist needs only the attach line, no tmux call.
        OptionalConfiguration configuration;
        try {
            auto building =
                inBackground(runtime_, [tmux = services_.tmuxClient, command] { return tmux->attachConfiguration(command); });
            configuration = co_await building;
        } catch (...) {
            // Falls back to the full path below, which reports its own failure.
        }
        if (configuration) {
            terminalConfigurationsByCommandID_[command.id] = *configuration;
            co_return configuration;
        }
    }
    auto opening = terminalConfiguration(std::move(command));
    auto configuration = co_await opening;
    co_return configuration;
}

// Callback form for callers outside coroutines: the task is handed to startDetached together with
// done, which receives the configuration or none.
void CommandListModel::terminalConfigurationForDisplay(const SavedCommand& command,
                                                       std::function<void(OptionalConfiguration)> done) {
    startDetached(terminalConfigurationForDisplay(command), std::move(done));
}

// Collects the listed commands that have a session but no cached configuration and builds all of
// them in one background call. Ids without a matching command are ignored, and an empty list makes
// no call. Each result replaces any entry cached while the call ran.
Task<void> CommandListModel::warmAttachConfigurations(std::set<Uuid> sessionCommandIDs) {
    auto keepAlive = self();
    std::vector<SavedCommand> missing;
    for (const auto& command : commands_.get()) {
        if (sessionCommandIDs.contains(command.id) && !terminalConfigurationsByCommandID_.contains(command.id)) {
            missing.push_back(command);
        }
    }
    if (missing.empty()) co_return;
    try {
        auto building =
            inBackground(runtime_, [tmux = services_.tmuxClient, missing] { return tmux->attachConfigurations(missing); });
        auto configurations = co_await building;
        for (auto& [id, configuration] : configurations) terminalConfigurationsByCommandID_[id] = std::move(configuration);
    } catch (...) {
        // No tmux program: the terminal's own path reports that.
    }
}

}  // namespace tavrin
