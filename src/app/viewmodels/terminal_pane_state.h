#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <sigc++/signal.h>

#include "app/models/loaded_terminal_configuration.h"
#include "app/models/tmux_terminal_configuration.h"
#include "app/viewmodels/main_loop_runtime.h"
#include "core/saved_command.h"

namespace tavrin {

// What the terminal pane shows while it follows the selected command:
//   opening     nothing shown yet, the first load runs ("Opening terminal…");
//   unavailable the last load gave nothing ("Terminal Unavailable");
//   showing     a loaded configuration's terminal;
//   switching   the previous command's terminal under the overlay, until the
//               host reports the new session, 0.4 s passed, or the load failed.
// One load runs per command id; a result for an older id is dropped. Main
// loop only; results that arrive after the state is gone do nothing.
class TerminalPaneState {
public:
    enum class Phase { opening, unavailable, showing, switching };
    using OptionalConfiguration = std::optional<TmuxTerminalConfiguration>;
    // Loads a command's attach configuration; `done` runs later, on the main loop.
    using Loader = std::function<void(const SavedCommand&, std::function<void(OptionalConfiguration)> done)>;

    static constexpr std::chrono::milliseconds kSwitchOverlayLimit{400};

    TerminalPaneState(MainLoopRuntime& runtime, Loader loader);
    ~TerminalPaneState();
    TerminalPaneState(const TerminalPaneState&) = delete;
    TerminalPaneState& operator=(const TerminalPaneState&) = delete;

    // Shows `command`: a new id starts a load (the first call always does);
    // the same id only takes the command's new fields.
    void show(const SavedCommand& command);
    // The host moved its client to the shown command's session.
    void sessionLoaded();

    const std::optional<SavedCommand>& command() const { return command_; }
    const std::optional<LoadedTerminalConfiguration>& loadedConfiguration() const { return loaded_; }
    bool isLoading() const { return isLoading_; }
    bool isSwitchingTerminal() const { return isSwitching_; }
    Phase phase() const;

    // Emitted after every change of the three fields above.
    sigc::signal<void()>& signalChanged() { return changed_; }

private:
    void load();
    void finishLoad(std::uint64_t generation, bool hadConfiguration, OptionalConfiguration result);
    void endSwitching();
    void cancelOverlayTimer();

    MainLoopRuntime& runtime_;
    Loader loader_;
    std::optional<SavedCommand> command_;
    std::optional<LoadedTerminalConfiguration> loaded_;
    bool isLoading_ = true;
    bool isSwitching_ = false;
    std::uint64_t generation_ = 0;
    std::optional<MainLoopRuntime::TimerID> overlayTimer_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    sigc::signal<void()> changed_;
};

}  // namespace tavrin
