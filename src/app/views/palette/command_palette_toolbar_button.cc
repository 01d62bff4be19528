/*
 * Builds the toolbar's search-like button inside a fixed-size box: a frameless button holding a
 * row of magnifying glass, a title that stretches and ellipsizes at its end, and a shortcut label
 * ellipsized at its start. A click forwards to the stored action. The shortcut text can be
 * replaced later through `setShortcutDisplay`, which the constructor also uses for the first
 * value.
 */
#include "app/views/palette/command_palette_toolbar_button.h"

#include <gtkmm/box.h>

#include "app/views/common/accessible_text.h"
#include "app/views/common/symbol_image.h"

namespace tavrin {

CommandPaletteToolbarButton::CommandPaletteToolbarButton(const std::string& shortcutDisplay,
                                                         std::function<void()> action)
    : FixedSizeBox(kWidth, kHeight), action_(std::move(action)) {
    add_css_class("palette-toolbar-button");
    button_.set_has_frame(false);
    // A pointer click leaves keyboard focus where it was.
    button_.set_focus_on_click(false);
    button_.set_tooltip_text("Open command palette");
    setAccessibleText(button_, Gtk::Accessible::Property::LABEL, "Search commands");
    setAccessibleText(button_, Gtk::Accessible::Property::DESCRIPTION, "Opens the command palette");
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 4);
    row->set_valign(Gtk::Align::CENTER);
    auto* glass = makeSymbolImage("magnifyingglass");
    glass->add_css_class("secondary");
    row->append(*glass);
    title_.set_text("Search commands");
    title_.add_css_class("secondary");
    // The expanding title pushes the shortcut label to the row's right end.
    title_.set_hexpand(true);
    title_.set_xalign(0);
    title_.set_ellipsize(Pango::EllipsizeMode::END);
    row->append(title_);
    shortcut_.add_css_class("palette-toolbar-shortcut");
    // Ellipsizing at the start keeps the end of a long shortcut text visible.
    shortcut_.set_ellipsize(Pango::EllipsizeMode::START);
    row->append(shortcut_);
    button_.set_child(*row);
    button_.signal_clicked().connect([this] {
        // With an empty action a click does nothing.
        if (action_) action_();
    });
    setChild(button_);
    setShortcutDisplay(shortcutDisplay);
}

// Detaches the button from the box before the members, `button_` among them, are destroyed.
CommandPaletteToolbarButton::~CommandPaletteToolbarButton() { clearChild(); }

void CommandPaletteToolbarButton::setShortcutDisplay(const std::string& shortcutDisplay) {
    shortcut_.set_text(shortcutDisplay);
}

}  // namespace tavrin
