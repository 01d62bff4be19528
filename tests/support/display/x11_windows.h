#pragma once

#include <gtkmm.h>

#include "support/display/ui_driver.h"

namespace tavrin::testing {

// Kept apart: the X11 headers must come after every gtkmm header.

// Where the native's X window starts on the screen (a window manager's frame
// moves it, so ask the server).
ScreenPoint surfaceOrigin(Gtk::Native& native);

// Whether the server shows the window's X window (mapped, with mapped parents).
bool isViewable(Gtk::Native& native);

// Asks the server to resize the native's X window, as a user's drag would.
void resizeSurface(Gtk::Native& native, int width, int height);

}  // namespace tavrin::testing
