#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "app/viewmodels/command_list_model.h"
#include "app/views/common/command_git_branch_view.h"
#include "app/views/common/command_run_button.h"
#include "app/views/common/command_status_view.h"
#include "app/views/common/command_title_view.h"
#include "app/views/common/compact_command_ports_view.h"

namespace tavrin {

// One command of the popover's list on its card: the title (with the
// favicon) and the git branch, then the status dot, the command line on one
// line (all of it as tooltip), the ports while it runs, restart (only while
// it runs; its place kept otherwise) and the run button. The row reads the
// model by the command's id; its owner calls `refresh` when the model's
// state changed.
class MenuBarCommandRowView : public Gtk::Box {
public:
    MenuBarCommandRowView(const SavedCommand& command, CommandListModel& model);

    const SavedCommand& command() const { return command_; }
    // A new value of the same command (edited).
    void setCommand(const SavedCommand& command);
    // Reads the state, favicon, branch and endpoints again.
    void refresh();

    CommandTitleView& titleView() { return title_; }
    // None while the model knows no branch.
    CommandGitBranchView* branchView() { return branch_.get_visible() ? &branch_ : nullptr; }
    CommandStatusView& statusView() { return status_; }
    Gtk::Label& commandLine() { return commandLine_; }
    CompactCommandPortsView& portsView() { return ports_; }
    Gtk::Button& restartButton() { return restart_; }
    CommandRunButton& runButton() { return run_; }

private:
    SavedCommand command_;
    CommandListModel& model_;
    Gtk::Box titleLine_{Gtk::Orientation::HORIZONTAL, 8};
    CommandTitleView title_;
    CommandGitBranchView branch_;
    Gtk::Box statusLine_{Gtk::Orientation::HORIZONTAL, 4};
    CommandStatusView status_;
    Gtk::Label commandLine_;
    CompactCommandPortsView ports_;
    Gtk::Button restart_;
    CommandRunButton run_;
    const void* shownFavicon_ = nullptr;  // the image the title shows
};

}  // namespace tavrin
