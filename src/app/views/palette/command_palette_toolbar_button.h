#pragma once

#include <functional>
#include <string>

#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "app/views/common/fixed_size_box.h"

namespace tavrin {

// The search-field-like button of the main window's toolbar: a magnifying
// glass, "Search commands" and the palette's hot key, always 270 x 28; a
// click calls `action` (the palette's present).
class CommandPaletteToolbarButton : public FixedSizeBox {
public:
    static constexpr int kWidth = 270;
    static constexpr int kHeight = 28;

    CommandPaletteToolbarButton(const std::string& shortcutDisplay, std::function<void()> action);
    ~CommandPaletteToolbarButton() override;

    // A changed hot key.
    void setShortcutDisplay(const std::string& shortcutDisplay);
    std::string shortcutDisplay() const { return shortcut_.get_text(); }
    Gtk::Button& button() { return button_; }

private:
    std::function<void()> action_;
    Gtk::Button button_;
    Gtk::Label title_;
    Gtk::Label shortcut_;
};

}  // namespace tavrin
