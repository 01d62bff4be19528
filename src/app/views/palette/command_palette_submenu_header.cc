/*
 * Builds a sub-level's header: a frameless back button showing a chevron, which calls the given
 * callback, beside a column with the level title over the command title. setTitles replaces both
 * texts.
 */
#include "app/views/palette/command_palette_submenu_header.h"

#include "app/views/common/symbol_image.h"

namespace tavrin {

CommandPaletteSubmenuHeader::CommandPaletteSubmenuHeader(std::function<void()> back)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 8) {
    add_css_class("palette-submenu-header");
    set_size_request(-1, 42);
    set_margin_start(16);
    set_margin_end(16);
    back_.set_has_frame(false);
    back_.set_focus_on_click(false);
    // The button never takes the keyboard focus, so clicking it leaves the focus where it was.
    back_.set_focusable(false);
    back_.add_css_class("palette-back-button");
    back_.set_size_request(22, 22);
    back_.set_valign(Gtk::Align::CENTER);
    back_.set_tooltip_text("Back");
    back_.set_child(*makeSymbolImage("chevron.left"));
    // The callback is moved into the handler; an empty one makes clicks do nothing.
    back_.signal_clicked().connect([back = std::move(back)] {
        if (back) back();
    });
    append(back_);
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 1);
    column->set_valign(Gtk::Align::CENTER);
    column->set_hexpand(true);
    title_.add_css_class("palette-header-title");
    title_.set_single_line_mode(true);
    title_.set_xalign(0);
    commandTitle_.add_css_class("palette-header-subtitle");
    commandTitle_.set_single_line_mode(true);
    // Middle ellipsis keeps both the start and the end of a long command title visible.
    commandTitle_.set_ellipsize(Pango::EllipsizeMode::MIDDLE);
    commandTitle_.set_xalign(0);
    column->append(title_);
    column->append(commandTitle_);
    append(*column);
}

void CommandPaletteSubmenuHeader::setTitles(const std::string& title, const std::string& commandTitle) {
    title_.set_text(title);
    commandTitle_.set_text(commandTitle);
}

}  // namespace tavrin
