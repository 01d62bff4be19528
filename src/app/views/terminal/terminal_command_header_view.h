/*
 * Declares the terminal header: a Gtk::Widget that holds its child views as members and lays out a
 * single row itself through the measure and allocate overrides. It shares the command list model,
 * keeps its own copy of the command, and uses the settings only to build the open-in button.
 * availableWidth and density report the last allocation.
 */
#pragma once

#include <functional>
#include <memory>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/separator.h>

#include "app/viewmodels/command_list_model.h"
#include "app/viewmodels/observed_settings_store.h"
#include "app/viewmodels/terminal_header_layout.h"
#include "app/views/common/command_git_branch_view.h"
#include "app/views/common/command_run_button.h"
#include "app/views/common/command_status_view.h"
#include "app/views/common/command_title_view.h"
#include "app/views/common/compact_command_ports_view.h"
#include "app/views/common/item_menu.h"
#include "app/views/common/open_in_folder_button.h"

namespace tavrin {

// The one-row header above the terminal: the command's identity (icon, title,
// folder, branch), the open-in button, the command line, its ports, status,
// run and restart buttons, and "Edit Command" on a right click. It measures
// its own width and drops elements as it narrows (TerminalHeaderLayout).
class TerminalCommandHeaderView : public Gtk::Widget {
public:
    // `settings` holds the open-in button's preferred application.
    TerminalCommandHeaderView(std::shared_ptr<CommandListModel> model, const SavedCommand& command,
                              std::shared_ptr<ObservedSettingsStore> settings, std::function<void()> editCommand);
    ~TerminalCommandHeaderView() override;

    void setCommand(const SavedCommand& command);
    // The menu entry reads editCommand_ when clicked, so a new callback takes effect at once.
    void setEditCommand(std::function<void()> editCommand) { editCommand_ = std::move(editCommand); }

    double availableWidth() const { return availableWidth_; }
    TerminalHeaderDensity density() const { return density_; }

    Gtk::Box& identity() { return identity_; }
    CommandTitleView& title() { return title_; }
    Gtk::Label& folder() { return folder_; }
    CommandGitBranchView& branch() { return branch_; }
    OpenInFolderButton& openIn() { return openIn_; }
    Gtk::Label& commandLine() { return commandLine_; }
    Gtk::Widget& spacer() { return spacer_; }
    CompactCommandPortsView& ports() { return ports_; }
    CommandStatusView& status() { return status_; }
    CommandRunButton& runButton() { return run_; }
    Gtk::Button& restartButton() { return restart_; }
    ItemMenu& contextMenu() { return menu_; }

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                       int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;

private:
    void refresh();
    void applyDensity();

    std::shared_ptr<CommandListModel> model_;
    SavedCommand command_;
    std::function<void()> editCommand_;
    // Holds kInitialWidth until the first allocation.
    double availableWidth_ = TerminalHeaderLayout::kInitialWidth;
    // Derived from the same starting width, so it matches availableWidth_ and is ready when
    // openIn_ is built.
    TerminalHeaderDensity density_ = TerminalHeaderLayout::density(TerminalHeaderLayout::kInitialWidth);
    // The pending idle that applies a changed density; at most one at a time.
    sigc::connection densityIdle_;

    // Holds every visible element and is parented straight to this widget.
    Gtk::Box row_;
    Gtk::Box identity_;
    CommandTitleView title_;
    Gtk::Box secondRow_;
    Gtk::Label folder_;
    CommandGitBranchView branch_;
    OpenInFolderButton openIn_;
    Gtk::Separator commandDivider_;
    Gtk::Label commandLine_;
    // A plain box used as filler; it takes the free width when shown.
    Gtk::Box spacer_;
    CompactCommandPortsView ports_;
    CommandStatusView status_;
    Gtk::Separator runDivider_;
    CommandRunButton run_;
    Gtk::Button restart_;
    // Parented to this widget and popped up at the point of a right click.
    ItemMenu menu_;
    // Model signal connections, disconnected in the destructor.
    std::vector<sigc::connection> connections_;
};

}  // namespace tavrin
