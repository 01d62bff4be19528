/*
 * One cell of the command table, building only the widgets of its column. bind stores the command
 * and fills its static text, then refresh reads the run control and the model's favicon, branch
 * and endpoint maps for that command. Cells are reused across rows, so everything shown depends on
 * the last bound command.
 */
#include "app/views/dashboard/command_table_cells.h"

#include "app/utilities/tilde_path.h"
#include "app/views/common/favicon_texture.h"

namespace tavrin {

CommandTableCell::CommandTableCell(CommandTableColumn column, CommandListModel& model, CommandRunControl& runControl)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 2), column_(column), model_(model), runControl_(runControl) {
    add_css_class("command-table-cell");
    // Each column sets its own minimum width; the status, ports and run widgets are built here,
    // and name and command are built by their helpers.
    switch (column) {
    case CommandTableColumn::name:
        buildName();
        break;
    case CommandTableColumn::command:
        buildCommand();
        break;
    case CommandTableColumn::status:
        set_size_request(22, -1);
        status_ = std::make_unique<CommandStatusView>();
        status_->set_vexpand(true);
        append(*status_);
        break;
    case CommandTableColumn::ports:
        set_size_request(64, -1);
        ports_ = std::make_unique<CompactCommandPortsView>();
        ports_->set_halign(Gtk::Align::START);
        ports_->set_valign(Gtk::Align::CENTER);
        ports_->set_vexpand(true);
        append(*ports_);
        break;
    case CommandTableColumn::run:
        set_size_request(38, -1);
        run_ = std::make_unique<CommandRunButton>(app::CommandRuntimeState::idle, nullptr, nullptr);
        run_->set_halign(Gtk::Align::END);
        run_->set_hexpand(true);
        run_->set_vexpand(true);
        append(*run_);
        break;
    }
}

void CommandTableCell::buildName() {
    add_css_class("name-cell");
    set_size_request(210, -1);
    set_margin_top(5);
    set_margin_bottom(5);
    title_ = std::make_unique<CommandTitleView>(SavedCommand{});
    append(*title_);
    // A hidden badge keeps the line's height whether a branch is known or not.
    branchLine_ = std::make_unique<Gtk::Overlay>();
    branchLine_->set_margin_start(24);
    branchSpacer_ = std::make_unique<CommandGitBranchView>("Branch");
    branchSpacer_->set_opacity(0);
    // The spacer is invisible and takes no pointer events, so clicks fall through to the row.
    branchSpacer_->set_can_target(false);
    branchSpacer_->set_halign(Gtk::Align::START);
    branchLine_->set_child(*branchSpacer_);
    branch_ = std::make_unique<CommandGitBranchView>();
    branch_->set_halign(Gtk::Align::START);
    branch_->set_visible(false);
    branchLine_->add_overlay(*branch_);
    append(*branchLine_);
}

void CommandTableCell::buildCommand() {
    add_css_class("command-cell");
    set_size_request(140, -1);
    set_margin_top(5);
    set_margin_bottom(5);
    folder_ = std::make_unique<Gtk::Label>();
    folder_->add_css_class("folder");
    folder_->set_single_line_mode(true);
    folder_->set_ellipsize(Pango::EllipsizeMode::MIDDLE);
    folder_->set_xalign(0);
    append(*folder_);
    commandLine_ = std::make_unique<Gtk::Label>();
    commandLine_->add_css_class("command-line");
    commandLine_->set_single_line_mode(true);
    commandLine_->set_ellipsize(Pango::EllipsizeMode::END);
    commandLine_->set_xalign(0);
    append(*commandLine_);
}

void CommandTableCell::bind(const SavedCommand& command) {
    // Kept because the run button's actions and refresh read the bound command later.
    command_ = command;
    switch (column_) {
    case CommandTableColumn::name:
        title_->setCommand(command);
        break;
    case CommandTableColumn::command:
        folder_->set_text(abbreviatingWithTilde(command.workingDirectory));
        commandLine_->set_text(command.command);
        commandLine_->set_tooltip_text(command.command);
        break;
    case CommandTableColumn::run: {
        // The cell outlives many rows: the actions read the bound command.
        run_->setActions([this] { if (command_) runControl_.run(*command_); },
                         [this] { if (command_) runControl_.stop(*command_); });
        break;
    }
    // Status and ports have no fixed text; refresh fills them in.
    default: break;
    }
    refresh();
}

void CommandTableCell::refresh() {
    // An unbound cell shows nothing new.
    if (!command_) return;
    const auto& id = command_->id;
    switch (column_) {
    case CommandTableColumn::name: {
        std::optional<FaviconImage> favicon = commandFavicon(model_, id);
        // The texture is only rebuilt when the favicon differs from the one last shown.
        if (favicon != favicon_) {
            favicon_ = favicon;
            title_->setFavicon(faviconTexture(favicon_));
        }
        const auto& branches = model_.gitBranchesByCommandID().get();
        auto found = branches.find(id);
        if (found == branches.end()) {
            branch_->set_visible(false);
        } else {
            // setBranch only runs for a changed name; an unknown branch hides the badge and the
            // spacer keeps the line.
            if (branch_->branch() != found->second) branch_->setBranch(found->second);
            branch_->set_visible(true);
        }
        break;
    }
    case CommandTableColumn::status:
        status_->setState(runControl_.runtimeState(*command_));
        break;
    case CommandTableColumn::ports: {
        std::vector<DetectedEndpoint> endpoints;
        // Ports show only while running; a starting or stopping command shows an empty list.
        if (runControl_.runtimeState(*command_) == app::CommandRuntimeState::running) {
            const auto& all = model_.detectedEndpointsByCommandID().get();
            if (auto found = all.find(id); found != all.end()) endpoints = found->second;
        }
        // Skipped when the list matches, so an unchanged set leaves the view alone.
        if (endpoints != ports_->endpoints()) ports_->setEndpoints(std::move(endpoints));
        break;
    }
    case CommandTableColumn::run:
        run_->setState(runControl_.runtimeState(*command_));
        break;
    case CommandTableColumn::command: break;
    }
}

}  // namespace tavrin
