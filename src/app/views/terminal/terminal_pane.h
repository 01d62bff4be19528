#pragma once

#include <functional>
#include <memory>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/stack.h>

#include "app/viewmodels/command_list_model.h"
#include "app/viewmodels/terminal_pane_state.h"
#include "app/views/common/empty_state_view.h"
#include "app/views/terminal/terminal_command_header_view.h"
#include "app/views/terminal/terminal_host.h"
#include "app/views/terminal/terminal_loading_overlay.h"
#include "app/views/terminal/terminal_quick_actions_view.h"

namespace tavrin {

// The selected command's pane: the header, the live terminal (or its opening
// progress or unavailable placeholder) under the switching overlay, and the
// quick-action bar. Made once and given each newly selected command:
// the terminal stays and only its tmux client moves.
class TerminalPane : public Gtk::Box {
public:
    // `settings` holds the header's open-in choice.
    TerminalPane(std::shared_ptr<CommandListModel> model, MainLoopRuntime& runtime, const SavedCommand& command,
                 std::shared_ptr<ObservedSettingsStore> settings, std::function<void(const SavedCommand&)> editCommand,
                 std::shared_ptr<GitRepositoryOperations> git = TerminalQuickActionsView::sharedGitService());
    ~TerminalPane() override;

    void setCommand(const SavedCommand& command);

    const TerminalPaneState& state() const { return state_; }
    // The terminal while one is shown.
    TerminalHost* host() { return host_.get(); }
    EmptyStateView& placeholder() { return placeholder_; }
    TerminalLoadingOverlay& overlay() { return overlay_; }
    TerminalCommandHeaderView& header() { return header_; }
    TerminalQuickActionsView& quickActions() { return quickActions_; }

private:
    void render();

    std::shared_ptr<CommandListModel> model_;
    MainLoopRuntime& runtime_;
    std::function<void(const SavedCommand&)> editCommand_;
    TerminalPaneState state_;
    TerminalCommandHeaderView header_;
    Gtk::Overlay area_;
    Gtk::Stack stack_;
    Gtk::Box hostSlot_;
    EmptyStateView placeholder_;
    TerminalLoadingOverlay overlay_;
    TerminalQuickActionsView quickActions_;
    std::unique_ptr<TerminalHost> host_;
    sigc::connection stateChanged_;
};

}  // namespace tavrin
