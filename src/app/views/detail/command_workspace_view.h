#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <gtkmm/box.h>
#include <gtkmm/stack.h>

#include "app/viewmodels/command_list_model.h"
#include "app/views/common/empty_state_view.h"
#include "app/views/terminal/terminal_pane.h"

namespace tavrin {

// The detail destination: the selected command's terminal pane, the set-up
// empty state when there are no commands at all, else "Select a Command".
// The pane is made once per selection and follows the selection between
// existing commands; a cleared or vanished selection tears it down.
class CommandWorkspaceView : public Gtk::Box {
public:
    CommandWorkspaceView(std::shared_ptr<CommandListModel> model, MainLoopRuntime& runtime,
                         std::shared_ptr<ObservedSettingsStore> settings,
                         std::function<void(const SavedCommand&)> editCommand,
                         std::shared_ptr<GitRepositoryOperations> git = TerminalQuickActionsView::sharedGitService());
    ~CommandWorkspaceView() override;

    void setSelectedCommandID(std::optional<Uuid> id);
    const std::optional<Uuid>& selectedCommandID() const { return selectedCommandID_; }

    // Which content shows: "terminal", "empty" or "select".
    std::string visibleContent() const { return stack_.get_visible_child_name(); }
    TerminalPane* pane() { return pane_.get(); }
    EmptyStateView& selectPlaceholder() { return selectPlaceholder_; }
    // Where the set-up empty state goes.
    Gtk::Box& emptyStateSlot() { return emptyStateSlot_; }

private:
    void render();

    std::shared_ptr<CommandListModel> model_;
    MainLoopRuntime& runtime_;
    std::shared_ptr<ObservedSettingsStore> settings_;
    std::function<void(const SavedCommand&)> editCommand_;
    std::shared_ptr<GitRepositoryOperations> git_;
    std::optional<Uuid> selectedCommandID_;
    Gtk::Stack stack_;
    Gtk::Box paneSlot_;
    Gtk::Box emptyStateSlot_;
    EmptyStateView selectPlaceholder_;
    std::unique_ptr<TerminalPane> pane_;
    sigc::connection commandsChanged_;
};

}  // namespace tavrin
