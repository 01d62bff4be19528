#pragma once

#include <gdkmm/display.h>
#include <gdkmm/enums.h>

#include "app/models/hot_key_event.h"

namespace tavrin {

// A GDK key press in the stored form's terms: the X key code through the
// shared key table, Shift, Caps Lock, Ctrl, Alt and Super as modifier bits, and
// the characters of the key with no modifier but Shift in the event's layout
// group (none for a key that types nothing printable).
HotKeyEvent hotKeyEventFromGdk(const Glib::RefPtr<Gdk::Display>& display, unsigned keyCode, Gdk::ModifierType state,
                               int group, bool isRepeat);

}  // namespace tavrin
