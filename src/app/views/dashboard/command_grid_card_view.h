#pragma once

#include <optional>

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include "app/models/favicon_image.h"
#include "app/viewmodels/command_context_menu.h"
#include "app/viewmodels/command_list_model.h"
#include "app/viewmodels/command_run_control.h"
#include "app/views/common/command_git_branch_view.h"
#include "app/views/common/command_run_button.h"
#include "app/views/common/command_status_view.h"
#include "app/views/common/command_title_view.h"
#include "app/views/common/compact_command_ports_view.h"
#include "app/views/common/item_menu.h"

namespace tavrin {

// One card of the grid: title and status, the folder (with the branch when
// known), the command line, the ports while running and the run button. A
// click anywhere outside its buttons opens the command; a secondary click
// shows the command's menu. The grid rebinds a card to another command as it
// scrolls and tells it whether a drag hovers over it.
class CommandGridCardView : public Gtk::Box {
public:
    CommandGridCardView(CommandListModel& model, CommandRunControl& runControl, CommandContextMenuActions actions);
    ~CommandGridCardView() override;

    const std::optional<SavedCommand>& command() const { return command_; }
    void bind(const SavedCommand& command);
    void unbind();
    // Reads the model again for the bound command.
    void refresh();

    bool isDropTargeted() const { return dropTargeted_; }
    void setDropTargeted(bool targeted);
    bool isHovered() const { return hovered_; }

    // The menu at a point of the card.
    void openMenu(double x, double y);

    CommandTitleView& titleView() { return title_; }
    CommandStatusView& statusView() { return status_; }
    Gtk::Label& folderLabel() { return folder_; }
    CommandGitBranchView& branchView() { return branch_; }
    Gtk::Label& commandLabel() { return commandLine_; }
    CompactCommandPortsView& portsView() { return ports_; }
    CommandRunButton& runButton() { return run_; }
    ItemMenu& menu() { return menu_; }

private:
    void showAppearance();

    CommandListModel& model_;
    CommandRunControl& runControl_;
    CommandContextMenuActions actions_;
    std::optional<SavedCommand> command_;
    std::optional<FaviconImage> favicon_;
    bool dropTargeted_ = false;
    bool hovered_ = false;
    const char* appearanceClass_ = nullptr;

    Gtk::Box titleRow_{Gtk::Orientation::HORIZONTAL, 8};
    CommandTitleView title_{SavedCommand{}};
    CommandStatusView status_;
    Gtk::Box details_{Gtk::Orientation::VERTICAL, 2};
    Gtk::Box folderRow_{Gtk::Orientation::HORIZONTAL, 8};
    Gtk::Label folder_;
    Gtk::Box branchSpace_;
    CommandGitBranchView branch_;
    Gtk::Label commandLine_;
    Gtk::Box bottomRow_{Gtk::Orientation::HORIZONTAL, 8};
    CompactCommandPortsView ports_;
    Gtk::Box runSpace_;
    CommandRunButton run_{app::CommandRuntimeState::idle, nullptr, nullptr};
    ItemMenu menu_;
};

}  // namespace tavrin
