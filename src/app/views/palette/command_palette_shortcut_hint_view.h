#pragma once

#include <gtkmm/box.h>

#include "app/viewmodels/command_palette_shortcut_hint.h"

namespace tavrin {

// One keyboard hint of the palette's footer: a cap per key (2 px apart, at
// least 22 x 24), then the label, 5 px further; read as one element, "Esc Back".
class CommandPaletteShortcutHintView : public Gtk::Box {
public:
    explicit CommandPaletteShortcutHintView(const CommandPaletteShortcutHint& hint);

    const CommandPaletteShortcutHint& hint() const { return hint_; }
    Gtk::Box& caps() { return caps_; }

private:
    CommandPaletteShortcutHint hint_;
    Gtk::Box caps_;
};

}  // namespace tavrin
