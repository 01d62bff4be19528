#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/models/tmux_terminal_configuration.h"
#include "app/viewmodels/main_loop_runtime.h"
#include "app/viewmodels/terminal_backend.h"
#include "app/viewmodels/terminal_scroll_router.h"

namespace tavrin {

// The rules of one embedded terminal: it attaches to a command's session once,
// follows the pane to other commands by moving its own tmux client to their
// sessions (rebuilding only when that fails), recolours on a light or dark
// change without respawning, turns scroll input into line steps, and takes
// keyboard focus once its window is active after it first connected.
//
// Main loop only. Switch results come back on the main loop and are dropped
// once the coordinator is gone or has moved on to another command.
class TerminalCoordinator : public std::enable_shared_from_this<TerminalCoordinator> {
public:
    // Moves the client on `clientTerminal` from one session to another;
    // blocking (run in the background), throws on failure.
    using SwitchClient = std::function<void(const TmuxTerminalConfiguration& from, const TmuxTerminalConfiguration& to,
                                            const std::string& clientTerminal)>;
    using OnScroll = std::function<void(const Uuid& commandID, std::int64_t lines)>;
    using OnSessionLoaded = std::function<void()>;

    static constexpr std::chrono::milliseconds kFocusInterval{25};
    static constexpr int kFocusAttempts = 40;

    static std::shared_ptr<TerminalCoordinator> create(MainLoopRuntime& runtime, TerminalBackend& backend,
                                                       TmuxTerminalConfiguration configuration, bool dark,
                                                       SwitchClient switchClient, OnScroll onScroll,
                                                       OnSessionLoaded onSessionLoaded);
    ~TerminalCoordinator();
    TerminalCoordinator(const TerminalCoordinator&) = delete;
    TerminalCoordinator& operator=(const TerminalCoordinator&) = delete;

    // Starts the terminal, the scroll routing and the focus attempts.
    void connect();
    // Ends the switch and focus work, drops pending scroll lines, detaches.
    void disconnect();
    // The host's current state: the appearance, the session-loaded action and
    // the configuration to show (another command's starts a switch).
    void update(const TmuxTerminalConfiguration& configuration, bool dark, OnSessionLoaded onSessionLoaded);

    // Scroll input over the terminal (every event is taken).
    void scrollBegan();
    void scrolled(double dy, TerminalScrollRouter::Unit unit);

    const TmuxTerminalConfiguration& configuration() const { return configuration_; }
    bool isDarkAppearance() const { return dark_; }
    bool isSwitching() const { return switchInFlight_; }
    const TerminalScrollRouter& scrollRouter() const { return router_; }

private:
    TerminalCoordinator(MainLoopRuntime& runtime, TerminalBackend& backend, TmuxTerminalConfiguration configuration,
                        bool dark, SwitchClient switchClient, OnScroll onScroll, OnSessionLoaded onSessionLoaded);

    void setConfiguration(TmuxTerminalConfiguration configuration);
    void reconnect(const TmuxTerminalConfiguration& configuration);
    void installScrollRouter();
    void removeScrollRouter();
    void requestInitialFocus();
    void attemptFocus(int attempt);
    void cancelFocus();
    void startNextSwitch();
    void finishSwitch(std::uint64_t serial, const Uuid& target, bool failed);

    struct QueuedSwitch {
        std::uint64_t serial;
        Uuid target;
        TmuxTerminalConfiguration from, to;
        std::string clientTerminal;
    };

    MainLoopRuntime& runtime_;
    TerminalBackend& backend_;
    TmuxTerminalConfiguration configuration_;
    bool dark_;
    SwitchClient switchClient_;
    OnScroll onScroll_;
    OnSessionLoaded onSessionLoaded_;
    TerminalScrollRouter router_;
    bool routing_ = false;
    bool connected_ = false;
    std::uint64_t switchSerial_ = 0;
    bool switchInFlight_ = false;
    bool switchRunning_ = false;
    std::deque<QueuedSwitch> queuedSwitches_;
    std::optional<MainLoopRuntime::TimerID> focusTimer_;
};

}  // namespace tavrin
