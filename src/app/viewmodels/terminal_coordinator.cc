/*
 * Drives the embedded terminal for one command's tmux session. It spawns and detaches through the
 * backend, moves the running tmux client to another session when the command changes, routes
 * scroll gestures to onScroll, and retries focusing the terminal after connecting. Session
 * switches are queued and run one at a time in the background, and switchSerial_ makes any switch
 * overtaken by a newer update or a disconnect end without effect. Work that comes back later holds
 * only a weak pointer and is applied on the main loop.
 */
#include "app/viewmodels/terminal_coordinator.h"

namespace tavrin {

std::shared_ptr<TerminalCoordinator> TerminalCoordinator::create(MainLoopRuntime& runtime, TerminalBackend& backend,
                                                                 TmuxTerminalConfiguration configuration, bool dark,
                                                                 SwitchClient switchClient, OnScroll onScroll,
                                                                 OnSessionLoaded onSessionLoaded) {
    // The constructor is private; create returns a shared_ptr because switches and focus retries
    // rely on weak_from_this.
    return std::shared_ptr<TerminalCoordinator>(new TerminalCoordinator(runtime, backend, std::move(configuration), dark,
                                                                        std::move(switchClient), std::move(onScroll),
                                                                        std::move(onSessionLoaded)));
}

TerminalCoordinator::TerminalCoordinator(MainLoopRuntime& runtime, TerminalBackend& backend,
                                         TmuxTerminalConfiguration configuration, bool dark, SwitchClient switchClient,
                                         OnScroll onScroll, OnSessionLoaded onSessionLoaded)
    : runtime_(runtime),
      backend_(backend),
      configuration_(std::move(configuration)),
      dark_(dark),
      switchClient_(std::move(switchClient)),
      onScroll_(std::move(onScroll)),
      onSessionLoaded_(std::move(onSessionLoaded)) {}

// Teardown drops the work in flight without reporting a scroll reset.
TerminalCoordinator::~TerminalCoordinator() { cancelFocus(); }

void TerminalCoordinator::connect() {
    // Records that a backend terminal exists, so disconnect knows to detach it.
    connected_ = true;
    backend_.spawn(configuration_, dark_);
    installScrollRouter();
    requestInitialFocus();
}

void TerminalCoordinator::reconnect(const TmuxTerminalConfiguration& configuration) {
    // Unlike connect, this starts no focus retries and leaves connected_ as it is.
    backend_.detach();
    setConfiguration(configuration);
    backend_.spawn(configuration_, dark_);
    installScrollRouter();
}

void TerminalCoordinator::disconnect() {
    ++switchSerial_;  // a switch still running changes nothing any more
    switchInFlight_ = false;
    // Queued switches never start; one already running still reports back, but its serial no
    // longer matches.
    queuedSwitches_.clear();
    cancelFocus();
    removeScrollRouter();
    // Detaches only after connect, so disconnecting before connect or a second time leaves the
    // backend alone.
    if (connected_) backend_.detach();
    connected_ = false;
}

void TerminalCoordinator::setConfiguration(TmuxTerminalConfiguration configuration) {
    Uuid previous = configuration_.commandID;
    bool changed = previous != configuration.commandID;
    configuration_ = std::move(configuration);
    // Only a new command id resets the scroll router, and the previous command is told that its
    // offset is back to 0.
    if (!changed) return;
    router_.reset();
    onScroll_(previous, 0);
}

void TerminalCoordinator::update(const TmuxTerminalConfiguration& configuration, bool dark,
                                 OnSessionLoaded onSessionLoaded) {
    // The session-loaded action is replaced on every call, even when nothing else changes.
    onSessionLoaded_ = std::move(onSessionLoaded);
    if (dark != dark_) {
        dark_ = dark;
        backend_.setDark(dark);
    }
    // Same command: at most the colours changed, and no switch is needed.
    if (configuration.commandID == configuration_.commandID) return;
    // Copied before setConfiguration overwrites it, because the switch needs the session it moves
    // from.
    TmuxTerminalConfiguration previous = configuration_;
    setConfiguration(configuration);
    // This serial marks the newest switch; finishSwitch ignores results for any older one.
    std::uint64_t serial = ++switchSerial_;
    switchInFlight_ = true;
    Uuid target = configuration.commandID;
    auto terminal = backend_.clientTerminal();
    if (!terminal) {
        // Nothing of ours runs to be moved: rebuild at once.
        finishSwitch(serial, target, true);
        return;
    }
    // Queued with both configurations and the client's terminal; if a switch is already running,
    // its completion starts this one.
    queuedSwitches_.push_back({serial, target, std::move(previous), configuration, *terminal});
    if (!switchRunning_) startNextSwitch();
}

// One switch at a time, in the order asked: two racing calls could reach tmux
// in the wrong order and leave our client on an older session.
void TerminalCoordinator::startNextSwitch() {
    if (queuedSwitches_.empty()) return;
    // The oldest queued switch runs first.
    QueuedSwitch next = std::move(queuedSwitches_.front());
    queuedSwitches_.pop_front();
    switchRunning_ = true;
    std::weak_ptr<TerminalCoordinator> weak = weak_from_this();
    MainLoopRuntime& runtime = runtime_;
    // Holds the runtime by reference and its own copy of switchClient; an exception of any type
    // counts as a failed switch.
    runtime_.runInBackground([&runtime, weak, next = std::move(next), switchClient = switchClient_] {
        bool failed = false;
        try {
            switchClient(next.from, next.to, next.clientTerminal);
        } catch (...) {
            failed = true;
        }
        // The coordinator is touched only on the main loop, and only while it exists.
        runtime.postToMain([weak, serial = next.serial, target = next.target, failed] {
            auto coordinator = weak.lock();
            if (!coordinator) return;
            coordinator->switchRunning_ = false;
            // The next queued switch starts before this one's result is applied.
            coordinator->startNextSwitch();
            coordinator->finishSwitch(serial, target, failed);
        });
    });
}

void TerminalCoordinator::finishSwitch(std::uint64_t serial, const Uuid& target, bool failed) {
    // Stale when a newer switch or a disconnect raised the serial, or the command changed since;
    // then nothing happens, not even the loaded action. Switching to B and then C gives serials 1
    // and 2, so B's result is dropped and only C's is applied.
    if (serial != switchSerial_ || configuration_.commandID != target) return;
    switchInFlight_ = false;
    // A failed switch, or one with no running client, rebuilds the terminal by detaching and
    // spawning with the current configuration.
    if (failed) reconnect(configuration_);
    // The action may end this coordinator's host: copy it first.
    if (auto loaded = onSessionLoaded_) loaded();
}

void TerminalCoordinator::installScrollRouter() {
    // Reinstalling first reports offset 0 for the current command and clears the router.
    removeScrollRouter();
    router_.reset();
    routing_ = true;
}

void TerminalCoordinator::removeScrollRouter() {
    router_.reset();
    onScroll_(configuration_.commandID, 0);
    routing_ = false;
}

void TerminalCoordinator::scrollBegan() {
    // Gestures are ignored while no router is installed, as after disconnect.
    if (!routing_) return;
    router_.reset();
    onScroll_(configuration_.commandID, 0);
}

void TerminalCoordinator::scrolled(double dy, TerminalScrollRouter::Unit unit) {
    if (!routing_) return;
    // The router accumulates the deltas, and only a result that tests true is passed to onScroll.
    if (auto lines = router_.scroll(dy, unit)) onScroll_(configuration_.commandID, lines);
}

void TerminalCoordinator::requestInitialFocus() {
    // Cancels any earlier retry chain before starting again at attempt 1.
    cancelFocus();
    attemptFocus(1);
}

void TerminalCoordinator::attemptFocus(int attempt) {
    // The timer that led here has fired, so its handle is forgotten and cancelFocus will not
    // cancel it.
    focusTimer_.reset();
    if (backend_.windowIsActive()) {
        backend_.grabFocus();
        return;
    }
    // Stops after kFocusAttempts tries, kFocusInterval apart, without focusing if the window never
    // became active.
    if (attempt >= kFocusAttempts) return;
    std::weak_ptr<TerminalCoordinator> weak = weak_from_this();
    focusTimer_ = runtime_.postAfter(kFocusInterval, [weak, attempt] {
        // A destroyed coordinator ends the retry chain.
        if (auto coordinator = weak.lock()) coordinator->attemptFocus(attempt + 1);
    });
}

void TerminalCoordinator::cancelFocus() {
    // Cancels a pending retry, if any, and forgets its handle either way.
    if (focusTimer_) runtime_.cancelTimer(*focusTimer_);
    focusTimer_.reset();
}

}  // namespace tavrin
