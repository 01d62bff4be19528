#pragma once

#include <functional>

#include "app/viewmodels/command_list_model.h"
#include "app/views/common/command_git_branch_view.h"
#include "app/views/common/command_run_button.h"
#include "app/views/common/command_status_view.h"
#include "app/views/common/compact_command_ports_view.h"
#include "app/views/palette/command_palette_selectable_row.h"

namespace tavrin {

// A saved command in the palette: its title (alias, else folder) over the
// branch badge and the command line, the ports while it runs, the status
// dot and the run button, which starts or stops it through the model.
class CommandPaletteRowView : public CommandPaletteSelectableRow {
public:
    CommandPaletteRowView(const SavedCommand& command, CommandListModel& model, std::function<void()> openCommand);

    // The same command with other fields (an edit).
    void setCommand(const SavedCommand& command);
    // Redraws what it reads from the model: run state, branch, ports.
    void refresh();

    const SavedCommand& command() const { return command_; }
    Gtk::Label& title() { return *title_; }
    Gtk::Label& commandLine() { return *commandLine_; }
    CommandGitBranchView& branch() { return branch_; }
    CompactCommandPortsView& ports() { return ports_; }
    CommandStatusView& status() { return status_; }
    CommandRunButton& runButton() { return runButton_; }

private:
    SavedCommand command_;
    CommandListModel& model_;
    Gtk::Label* title_ = nullptr;
    Gtk::Label* commandLine_ = nullptr;
    CommandGitBranchView branch_;
    CompactCommandPortsView ports_;
    CommandStatusView status_;
    CommandRunButton runButton_;
};

}  // namespace tavrin
