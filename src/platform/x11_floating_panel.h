#pragma once

#include <optional>

#include <gtkmm/native.h>

#include "platform/x11_desktop.h"

namespace tavrin {

// The palette panel's conversations with the X server and window manager,
// kept apart because the X11 headers must come after every gtkmm header.
// Each is a no-op (or none) on another GDK backend.
namespace x11 {

// Kept off the taskbar and pager (GDK's own hints, applied on every map).
// Needs a realized native.
void skipTaskbarAndPager(Gtk::Native& native);
// Keeps the mapped window above others, on the current desktop.
void floatOnCurrentDesktop(Gtk::Native& native);
// The work area of the monitor under the pointer.
std::optional<Rectangle> pointerMonitorWorkArea();

}  // namespace x11
}  // namespace tavrin
