/*
 * Builds one command row from a title line and a status line, and binds its buttons to the model
 * through the current `command_`. `setCommand` stores a new command, pushes its text into the
 * title and the command label, then calls `refresh`. `refresh` reads run state, favicon, git
 * branch and endpoints from the model's maps keyed by the command's id. The button lambdas read
 * `command_` when clicked, so after `setCommand` they act on the new value.
 */
#include "app/views/popover/menu_bar_command_row_view.h"

#include <gdkmm/texture.h>

#include "app/views/common/accessible_text.h"
#include "app/views/common/symbol_image.h"

namespace tavrin {

MenuBarCommandRowView::MenuBarCommandRowView(const SavedCommand& command, CommandListModel& model)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 2),
      command_(command),
      model_(model),
      title_(command),
      run_(app::CommandRuntimeState::idle, {}, {}) {
    add_css_class("menu-bar-command-row");
    set_hexpand(true);

    title_.set_hexpand(true);
    titleLine_.append(title_);
    branch_.set_margin_start(4);
    branch_.set_hexpand(false);
    titleLine_.append(branch_);
    append(titleLine_);

    statusLine_.add_css_class("status-line");
    status_.set_hexpand(false);  // its dot's expansion would spread to it
    statusLine_.append(status_);
    commandLine_.add_css_class("command-line");
    commandLine_.set_single_line_mode(true);
    commandLine_.set_ellipsize(Pango::EllipsizeMode::END);
    commandLine_.set_xalign(0);
    commandLine_.set_hexpand(true);
    statusLine_.append(commandLine_);
    statusLine_.append(ports_);
    restart_.add_css_class("restart-button");
    restart_.set_has_frame(false);
    restart_.set_focus_on_click(false);
    restart_.set_size_request(30, 26);
    restart_.set_valign(Gtk::Align::CENTER);
    restart_.set_child(*makeSymbolImage("arrow.clockwise"));
    restart_.set_tooltip_text("Restart");
    setAccessibleText(restart_, Gtk::Accessible::Property::LABEL, "Restart");
    // Captures `this`, not the command, so a click restarts whatever command the row holds at that
    // moment.
    restart_.signal_clicked().connect([this] { model_.restart(command_); });
    statusLine_.append(restart_);
    run_.setActions([this] { model_.run(command_); }, [this] { model_.stop(command_); });
    statusLine_.append(run_);
    append(statusLine_);

    // Ending with setCommand makes the first `refresh` read the model before the row is shown.
    setCommand(command);
}

void MenuBarCommandRowView::setCommand(const SavedCommand& command) {
    command_ = command;
    title_.setCommand(command);
    commandLine_.set_text(command.command);
    commandLine_.set_tooltip_text(command.command);
    refresh();
}

void MenuBarCommandRowView::refresh() {
    const auto state = model_.runtimeState(command_);
    const bool running = state == app::CommandRuntimeState::running;
    status_.setState(state);
    run_.setState(state);
    // Hidden, the button keeps its place, so every state lays out alike.
    restart_.set_sensitive(running);
    restart_.set_opacity(running ? 1 : 0);

    const auto& favicons = model_.faviconImagesByCommandID().get();
    auto favicon = favicons.find(command_.id);
    // The pixbuf pointer stands for the shown image. A new texture is made only when it changes,
    // for example from nullptr to an image or from one image to another, not on every refresh.
    const void* image = favicon == favicons.end() ? nullptr : favicon->second.pixbuf();
    if (image != shownFavicon_) {
        shownFavicon_ = image;
        // Passing true to Glib::wrap takes a new reference, so the texture does not consume the
        // model's own reference.
        title_.setFavicon(image ? Gdk::Texture::create_for_pixbuf(Glib::wrap(favicon->second.pixbuf(), true))
                                : Glib::RefPtr<Gdk::Texture>());
    }

    const auto& branches = model_.gitBranchesByCommandID().get();
    auto branch = branches.find(command_.id);
    // Hidden when the model has no branch for this id, which `branchView` then reports as nullptr.
    branch_.set_visible(branch != branches.end());
    if (branch != branches.end()) branch_.setBranch(branch->second);

    // Left empty unless the command is running, so a stopped command shows no ports even if the
    // model still lists some.
    std::vector<DetectedEndpoint> endpoints;
    if (running) {
        const auto& all = model_.detectedEndpointsByCommandID().get();
        if (auto found = all.find(command_.id); found != all.end()) endpoints = found->second;
    }
    // Comparing first avoids resetting the ports view when the endpoints did not change.
    if (endpoints != ports_.endpoints()) ports_.setEndpoints(std::move(endpoints));
}

}  // namespace tavrin
