/*
 * Beeps on the default display; it does nothing when there is none.
 */
#include "app/views/common/display_beep.h"

#include <gdkmm/display.h>

namespace tavrin {

void DisplayBeep::beep() {
    if (auto display = Gdk::Display::get_default()) display->beep();
}

}  // namespace tavrin
