/*
 * Builds a fixed-size button with a magnifying-glass icon, a "Search commands" title and a dimmed
 * shortcut label, plus a tooltip and accessible label and description. Clicking runs the given
 * action.
 */
#include "app/views/placeholders/command_palette_toolbar_button.h"

#include "app/views/common/accessible_text.h"
#include "app/views/common/symbol_image.h"

namespace tavrin {

CommandPaletteToolbarButton::CommandPaletteToolbarButton(const std::string& shortcutDisplay,
                                                         std::function<void()> action) {
    add_css_class("palette-toolbar-button");
    set_size_request(270, 28);
    set_tooltip_text("Open command palette");
    setAccessibleText(*this, Gtk::Accessible::Property::LABEL, "Search commands");
    setAccessibleText(*this, Gtk::Accessible::Property::DESCRIPTION, "Opens the command palette");
    content_.append(*makeSymbolImage("magnifyingglass"));
    title_.set_text("Search commands");
    // Expanding the title takes the spare width and pushes the shortcut label to the right edge.
    title_.set_hexpand(true);
    title_.set_xalign(0);
    content_.append(title_);
    shortcut_.set_text(shortcutDisplay);
    shortcut_.add_css_class("dim-label");
    content_.append(shortcut_);
    set_child(content_);
    // The action becomes the button's only click handler.
    signal_clicked().connect(std::move(action));
}

}  // namespace tavrin
