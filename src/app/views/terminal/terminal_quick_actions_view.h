#pragma once

#include <memory>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/separator.h>

#include "app/services/git_repository_operations.h"
#include "app/viewmodels/command_list_model.h"
#include "app/viewmodels/terminal_quick_actions_state.h"

namespace tavrin {

// The bar under the terminal: the folder's git figures with Pull and Push
// (while git gives a status), then Clear and Copy All at the trailing edge.
// Git failures show in an alert of its own; the terminal actions report
// through the model's alert.
class TerminalQuickActionsView : public Gtk::Box {
public:
    // The git service every bar of the process shares.
    static std::shared_ptr<GitRepositoryOperations> sharedGitService();

    TerminalQuickActionsView(std::shared_ptr<CommandListModel> model, MainLoopRuntime& runtime,
                             const SavedCommand& command,
                             std::shared_ptr<GitRepositoryOperations> git = sharedGitService());
    ~TerminalQuickActionsView() override;

    void setCommand(const SavedCommand& command);

    const TerminalQuickActionsState& state() const { return *state_; }
    Gtk::Box& diffSummary() { return diff_; }
    Gtk::Label& additions() { return additions_; }
    Gtk::Label& deletions() { return deletions_; }
    Gtk::Button& pullButton() { return pull_; }
    Gtk::Button& pushButton() { return push_; }
    Gtk::Button& clearButton() { return clear_; }
    Gtk::Button& copyAllButton() { return copyAll_; }
    Gtk::Label& pullLabel() { return pullLabel_; }
    Gtk::Label& pushLabel() { return pushLabel_; }

private:
    void render();

    std::shared_ptr<CommandListModel> model_;
    SavedCommand command_;
    std::shared_ptr<TerminalQuickActionsState> state_;
    bool alertShown_ = false;
    Gtk::Box diff_;
    Gtk::Label additions_;
    Gtk::Label deletions_;
    Gtk::Separator divider_;
    Gtk::Button pull_;
    Gtk::Label pullLabel_;
    Gtk::Button push_;
    Gtk::Label pushLabel_;
    Gtk::Box spacer_;
    Gtk::Button clear_;
    Gtk::Button copyAll_;
    sigc::connection changed_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tavrin
