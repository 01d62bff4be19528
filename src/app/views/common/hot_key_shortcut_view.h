#pragma once

#include <string>

#include <gtkmm/box.h>

#include "app/models/hot_key_shortcut.h"

namespace tavrin {

// A shortcut as a row of key caps, one per display component (modifiers in
// the order Ctrl, Alt, Shift, Super, then the key), 4 px apart. For
// accessibility the row is one element labelled with the components joined
// by spaces.
class HotKeyShortcutView : public Gtk::Box {
public:
    explicit HotKeyShortcutView(const HotKeyShortcut& shortcut);

    static std::string accessibleLabel(const HotKeyShortcut& shortcut);
};

}  // namespace tavrin
