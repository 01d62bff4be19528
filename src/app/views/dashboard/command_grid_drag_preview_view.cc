#include "app/views/dashboard/command_grid_drag_preview_view.h"

#include "app/utilities/tilde_path.h"

namespace tavrin {

CommandGridDragPreviewView::CommandGridDragPreviewView(const SavedCommand& command, Glib::RefPtr<Gdk::Texture> favicon)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 8), title_(command, std::move(favicon)) {
    add_css_class("command-grid-drag-preview");
    set_size_request(kWidth, -1);
    append(title_);
    // One character of natural width each: the labels never widen the preview
    // past its fixed width, they cut their text instead.
    folder_.add_css_class("folder");
    folder_.set_text(abbreviatingWithTilde(command.workingDirectory));
    folder_.set_single_line_mode(true);
    folder_.set_ellipsize(Pango::EllipsizeMode::MIDDLE);
    folder_.set_max_width_chars(1);
    folder_.set_xalign(0);
    append(folder_);
    commandLine_.add_css_class("command-line");
    commandLine_.set_text(command.command);
    commandLine_.set_single_line_mode(true);
    commandLine_.set_ellipsize(Pango::EllipsizeMode::END);
    commandLine_.set_max_width_chars(1);
    commandLine_.set_xalign(0);
    append(commandLine_);
    title_.title().set_max_width_chars(1);
}

}  // namespace tavrin
