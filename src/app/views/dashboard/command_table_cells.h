#pragma once

#include <memory>
#include <optional>

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>

#include "app/viewmodels/command_list_model.h"
#include "app/viewmodels/command_run_control.h"
#include "app/views/common/command_git_branch_view.h"
#include "app/views/common/command_run_button.h"
#include "app/views/common/command_status_view.h"
#include "app/views/common/command_title_view.h"
#include "app/views/common/compact_command_ports_view.h"

namespace tavrin {

// The columns of the command table, left to right.
enum class CommandTableColumn { name, command, status, ports, run };

// The root of one cell of the command table: it shows the command of the row
// it is bound to and redraws from the model when asked.
class CommandTableCell : public Gtk::Box {
public:
    CommandTableCell(CommandTableColumn column, CommandListModel& model, CommandRunControl& runControl);

    CommandTableColumn column() const { return column_; }
    // The bound row's command; none while unbound.
    const std::optional<SavedCommand>& command() const { return command_; }
    void bind(const SavedCommand& command);
    void unbind() { command_.reset(); }
    // Reads the model again for the bound command.
    void refresh();

    CommandTitleView* titleView() { return title_.get(); }
    CommandGitBranchView* branchView() { return branch_.get(); }
    CommandStatusView* statusView() { return status_.get(); }
    CompactCommandPortsView* portsView() { return ports_.get(); }
    CommandRunButton* runButton() { return run_.get(); }
    Gtk::Label* folderLabel() { return folder_.get(); }
    Gtk::Label* commandLabel() { return commandLine_.get(); }

private:
    void buildName();
    void buildCommand();

    CommandTableColumn column_;
    CommandListModel& model_;
    CommandRunControl& runControl_;
    std::optional<SavedCommand> command_;
    std::optional<FaviconImage> favicon_;  // shown in the title

    std::unique_ptr<CommandTitleView> title_;
    std::unique_ptr<Gtk::Overlay> branchLine_;
    std::unique_ptr<CommandGitBranchView> branchSpacer_;
    std::unique_ptr<CommandGitBranchView> branch_;
    std::unique_ptr<Gtk::Label> folder_;
    std::unique_ptr<Gtk::Label> commandLine_;
    std::unique_ptr<CommandStatusView> status_;
    std::unique_ptr<CompactCommandPortsView> ports_;
    std::unique_ptr<CommandRunButton> run_;
};

}  // namespace tavrin
