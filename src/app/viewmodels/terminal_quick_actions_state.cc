/*
 * Polls a folder's git status in the background and runs one pull or push at a time, publishing
 * each result on the main loop through the changed signal. A generation counter, bumped by
 * stopWatching, ties each poll chain to one watch: a stale status still updates the figures but
 * arms no further timer. Polling holds only a weak reference, so the chain stops once the state is
 * gone, while a pull or push holds a strong one until its result is applied.
 */
#include "app/viewmodels/terminal_quick_actions_state.h"

#include <exception>

namespace tavrin {

std::shared_ptr<TerminalQuickActionsState> TerminalQuickActionsState::create(
    MainLoopRuntime& runtime, std::shared_ptr<GitRepositoryOperations> git) {
    // Construction goes through create because poll and start call weak_from_this and
    // shared_from_this, which need a shared_ptr owner.
    return std::shared_ptr<TerminalQuickActionsState>(new TerminalQuickActionsState(runtime, std::move(git)));
}

TerminalQuickActionsState::TerminalQuickActionsState(MainLoopRuntime& runtime,
                                                     std::shared_ptr<GitRepositoryOperations> git)
    : runtime_(runtime), git_(std::move(git)) {}

TerminalQuickActionsState::~TerminalQuickActionsState() { cancelTimer(); }

void TerminalQuickActionsState::watch(const std::string& folder) {
    // Watching the same folder again keeps the running chain instead of starting a second one.
    if (folder_ == folder) return;
    stopWatching();
    folder_ = folder;
    // stopWatching has just bumped generation_, so the new chain carries the fresh value and older
    // chains stop at their next check.
    poll(generation_);
}

void TerminalQuickActionsState::stopWatching() {
    ++generation_;  // a status in flight lands but arms no further pass
    cancelTimer();
    folder_.reset();
}

void TerminalQuickActionsState::cancelTimer() {
    if (timer_) runtime_.cancelTimer(*timer_);
    timer_.reset();
}

void TerminalQuickActionsState::poll(std::uint64_t generation) {
    // The timer that led here has already fired, so its id is forgotten rather than cancelled
    // later.
    timer_.reset();
    std::weak_ptr<TerminalQuickActionsState> weak = weak_from_this();
    MainLoopRuntime& runtime = runtime_;
    // The folder is copied into the task, so the background thread never reads folder_ itself.
    runtime_.runInBackground([&runtime, weak, generation, git = git_, folder = *folder_] {
        std::optional<RepositoryStatus> status;
        try {
            status = git->status(folder);
        } catch (...) {
            // A failing status shows no git controls, like any other failure.
        }
        runtime.postToMain([weak, generation, status] {
            if (auto self = weak.lock()) self->statusArrived(generation, status);
        });
    });
}

void TerminalQuickActionsState::statusArrived(std::uint64_t generation, std::optional<RepositoryStatus> status) {
    // The status is applied before the generation check, so a result for a folder no longer
    // watched still replaces the figures.
    status_ = status;
    changed_.emit();
    if (generation != generation_ || !folder_) return;
    std::weak_ptr<TerminalQuickActionsState> weak = weak_from_this();
    // The next pass is armed 2 s after this result arrives, not after the previous one started, so
    // passes never overlap.
    timer_ = runtime_.postAfter(kPollInterval, [weak, generation] {
        auto self = weak.lock();
        if (self && generation == self->generation_) self->poll(generation);
    });
}

void TerminalQuickActionsState::pull() { start(Operation::pull); }
void TerminalQuickActionsState::push() { start(Operation::push); }

void TerminalQuickActionsState::start(Operation operation) {
    // A request while either operation runs, or with no folder watched, is ignored.
    if (isPulling_ || isPushing_ || !folder_) return;
    (operation == Operation::pull ? isPulling_ : isPushing_) = true;
    changed_.emit();
    // The operation holds this state: it ends here even when the bar is gone.
    auto self = shared_from_this();
    MainLoopRuntime& runtime = runtime_;
    runtime_.runInBackground([&runtime, self, operation, git = git_, folder = *folder_] {
        std::optional<std::string> error;
        std::optional<RepositoryStatus> status;
        try {
            operation == Operation::pull ? git->pull(folder) : git->push(folder);
        } catch (const std::exception& failure) {
            error = failure.what();
        } catch (...) {
            // A non-standard exception still counts as a failure, with an empty message.
            error = "";
        }
        // Status is fetched only after success; a status failure leaves it empty and the bar shows
        // no git controls.
        if (!error) {
            try {
                status = git->status(folder);
            } catch (...) {
            }
        }
        runtime.postToMain([self, operation, error, status] { self->finish(operation, error, status); });
    });
}

void TerminalQuickActionsState::finish(Operation operation, std::optional<std::string> error,
                                       std::optional<RepositoryStatus> status) {
    // On failure the previous status stays and the alert opens; a rejected push, for example,
    // gives the title Couldn’t Push and the exception's text.
    if (error) {
        errorTitle_ = operation == Operation::pull ? "Couldn’t Pull" : "Couldn’t Push";
        errorMessage_ = *error;
    } else {
        status_ = status;
    }
    (operation == Operation::pull ? isPulling_ : isPushing_) = false;
    changed_.emit();
}

void TerminalQuickActionsState::dismissError() {
    if (!errorMessage_) return;
    errorMessage_.reset();
    changed_.emit();
}

// Example: pullTitle(3) gives "Pull 3" and pullTooltip(3) gives "Pull 3 commits with fast-forward
// only".
std::string TerminalQuickActionsState::pullTitle(std::int64_t commits) { return "Pull " + std::to_string(commits); }
std::string TerminalQuickActionsState::pullTooltip(std::int64_t commits) {
    return "Pull " + std::to_string(commits) + " commits with fast-forward only";
}
std::string TerminalQuickActionsState::pushTitle(std::int64_t commits) { return "Push " + std::to_string(commits); }
std::string TerminalQuickActionsState::pushTooltip(std::int64_t commits) {
    return "Push " + std::to_string(commits) + " commits";
}
std::string TerminalQuickActionsState::additionsText(std::int64_t additions) { return "+" + std::to_string(additions); }
std::string TerminalQuickActionsState::deletionsText(std::int64_t deletions) { return "-" + std::to_string(deletions); }
// Example: (12, 4) gives "12 additions, 4 deletions".
std::string TerminalQuickActionsState::diffAccessibleLabel(std::int64_t additions, std::int64_t deletions) {
    return std::to_string(additions) + " additions, " + std::to_string(deletions) + " deletions";
}

}  // namespace tavrin
