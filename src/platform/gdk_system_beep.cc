/*
 * Sounds the default GDK display's alert, or does nothing if there is no display.
 */
#include "platform/gdk_system_beep.h"

#include <gdkmm/display.h>

namespace tavrin {

void GdkSystemBeep::beep() {
    if (auto display = Gdk::Display::get_default()) display->beep();
}

}  // namespace tavrin
