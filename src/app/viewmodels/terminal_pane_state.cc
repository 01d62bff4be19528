/*
 * Tracks which command's terminal configuration the pane shows, starting one asynchronous load per
 * new command id and deriving the phase from the loaded, loading and switching flags. Each load
 * bumps a generation counter, so only the newest result and its overlay timer take effect. A
 * shared alive token lets callbacks that outlive the object return without touching it.
 */
#include "app/viewmodels/terminal_pane_state.h"

namespace tavrin {

TerminalPaneState::TerminalPaneState(MainLoopRuntime& runtime, Loader loader)
    : runtime_(runtime), loader_(std::move(loader)) {}

TerminalPaneState::~TerminalPaneState() { cancelOverlayTimer(); }

TerminalPaneState::Phase TerminalPaneState::phase() const {
    // A failed later load clears both loaded_ and isLoading_, so the phase falls to unavailable.
    if (loaded_) return isSwitching_ ? Phase::switching : Phase::showing;
    return isLoading_ ? Phase::opening : Phase::unavailable;
}

void TerminalPaneState::show(const SavedCommand& command) {
    // The first call has no command_, so sameID is false and a load starts.
    bool sameID = command_ && command_->id == command.id;
    command_ = command;
    if (!sameID) load();
}

void TerminalPaneState::sessionLoaded() { endSwitching(); }

void TerminalPaneState::load() {
    // A newer load supersedes the running one and its overlay wait.
    std::uint64_t generation = ++generation_;
    cancelOverlayTimer();
    // With a terminal already shown the overlay covers it; without one the pane shows opening.
    bool hadConfiguration = loaded_.has_value();
    if (hadConfiguration) {
        isSwitching_ = true;
    } else {
        isLoading_ = true;
    }
    changed_.emit();
    std::weak_ptr<bool> alive = alive_;
    loader_(*command_, [this, alive, generation, hadConfiguration](OptionalConfiguration result) {
        if (alive.expired()) return;
        finishLoad(generation, hadConfiguration, std::move(result));
    });
}

void TerminalPaneState::finishLoad(std::uint64_t generation, bool hadConfiguration, OptionalConfiguration result) {
    // A result from a superseded load is dropped.
    if (generation != generation_ || !command_) return;
    // A failed load ends the overlay at once instead of waiting for the timer.
    if (!result) isSwitching_ = false;
    loaded_ = result ? std::optional<LoadedTerminalConfiguration>({command_->id, *result}) : std::nullopt;
    isLoading_ = false;
    changed_.emit();
    // Only a successful switch arms the 0.4 s limit, which ends the overlay if the host never
    // calls sessionLoaded.
    if (hadConfiguration && result) {
        std::weak_ptr<bool> alive = alive_;
        overlayTimer_ = runtime_.postAfter(kSwitchOverlayLimit, [this, alive, generation] {
            if (alive.expired() || generation != generation_) return;
            overlayTimer_.reset();
            endSwitching();
        });
    }
}

void TerminalPaneState::endSwitching() {
    if (!isSwitching_) return;
    isSwitching_ = false;
    changed_.emit();
}

void TerminalPaneState::cancelOverlayTimer() {
    if (overlayTimer_) runtime_.cancelTimer(*overlayTimer_);
    overlayTimer_.reset();
}

}  // namespace tavrin
