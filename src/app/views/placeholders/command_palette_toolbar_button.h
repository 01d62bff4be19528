#pragma once

// Placeholder: the toolbar's palette button until the palette's own is
// built; delete this file with it.

#include <functional>
#include <string>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

namespace tavrin {

// Placeholder. 270 x 28: the magnifying glass, "Search commands" and the
// palette's shortcut; a press calls `action`.
class CommandPaletteToolbarButton : public Gtk::Button {
public:
    CommandPaletteToolbarButton(const std::string& shortcutDisplay, std::function<void()> action);

    void setShortcutDisplay(const std::string& shortcutDisplay) { shortcut_.set_text(shortcutDisplay); }
    std::string shortcutDisplay() const { return shortcut_.get_text(); }

private:
    Gtk::Box content_{Gtk::Orientation::HORIZONTAL, 6};
    Gtk::Label title_;
    Gtk::Label shortcut_;
};

}  // namespace tavrin
