/*
 * Lays out the selected command's pane top to bottom: header, terminal area and quick actions.
 * TerminalPaneState drives the terminal area. The state asks the model for a display configuration
 * and emits its change signal, and each emission runs render. render creates the TerminalHost on
 * the first loaded configuration and updates it afterwards. When no configuration is loaded, it
 * drops the host and shows a progress or an unavailable placeholder. The switching overlay follows
 * the state's switching flag on every render.
 */
#include "app/views/terminal/terminal_pane.h"

namespace tavrin {

TerminalPane::TerminalPane(std::shared_ptr<CommandListModel> model, MainLoopRuntime& runtime,
                           const SavedCommand& command, std::shared_ptr<ObservedSettingsStore> settings,
                           std::function<void(const SavedCommand&)> editCommand,
                           std::shared_ptr<GitRepositoryOperations> git)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0),
      model_(std::move(model)),
      runtime_(runtime),
      editCommand_(std::move(editCommand)),
      state_(runtime,
             [model = model_](const SavedCommand& shown, std::function<void(TerminalPaneState::OptionalConfiguration)> done) {
                 // The state passes its completion to the model, which reports the configuration,
                 // or none, through done.
                 model->terminalConfigurationForDisplay(shown, std::move(done));
             }),
      header_(model_, command, std::move(settings), [this] {
          // Uses the state's current command rather than the constructor's, so it follows
          // setCommand. Nothing happens while the state holds no command or no edit callback was
          // given.
          if (state_.command() && editCommand_) editCommand_(*state_.command());
      }),
      quickActions_(model_, runtime, command, std::move(git)) {
    add_css_class("terminal-pane");
    set_hexpand(true);
    set_vexpand(true);

    append(header_);

    hostSlot_.set_hexpand(true);
    hostSlot_.set_vexpand(true);
    stack_.add(hostSlot_, "terminal");
    stack_.add(placeholder_, "placeholder");
    stack_.set_hexpand(true);
    stack_.set_vexpand(true);
    area_.set_child(stack_);
    // The loading overlay covers the whole stack, so it sits over the terminal and the placeholder
    // alike.
    area_.add_overlay(overlay_);
    area_.set_hexpand(true);
    area_.set_vexpand(true);
    append(area_);

    append(quickActions_);

    // Connected before show, so a change emitted during show still renders. The direct render
    // afterwards covers the initial state.
    stateChanged_ = state_.signalChanged().connect([this] { render(); });
    state_.show(command);
    render();
}

TerminalPane::~TerminalPane() {
    stateChanged_.disconnect();
    // The signal is disconnected first, so no render can run or re-create the host while it is
    // torn down.
    host_.reset();
}

void TerminalPane::setCommand(const SavedCommand& command) {
    header_.setCommand(command);
    quickActions_.setCommand(command);
    state_.show(command);
}

void TerminalPane::render() {
    const auto& loaded = state_.loadedConfiguration();
    if (loaded) {
        // A fresh callback goes to the host on each render and routes its session-loaded report
        // back to the state.
        auto sessionLoaded = [this] { state_.sessionLoaded(); };
        if (!host_) {
            host_ = std::make_unique<TerminalHost>(model_, runtime_, loaded->configuration, sessionLoaded);
            hostSlot_.append(*host_);
        } else {
            host_->update(loaded->configuration, sessionLoaded);
        }
        stack_.set_visible_child("terminal");
    } else {
        // The terminal goes with its configuration, which disconnects it.
        host_.reset();
        if (state_.isLoading()) {
            placeholder_.showProgress("Opening terminal…");
        } else {
            placeholder_.showMessage("terminal", "Terminal Unavailable", "Select the command again to reconnect.");
        }
        stack_.set_visible_child("placeholder");
    }
    overlay_.setShown(state_.isSwitchingTerminal());
}

}  // namespace tavrin
