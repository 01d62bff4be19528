#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <gtkmm/native.h>

namespace tavrin {

// The few window-manager conversations the shell needs on X11, kept apart
// because the X11 headers must come after every gtkmm header. Everything is
// a no-op (or none) on another GDK backend.
namespace x11 {

using WindowID = std::uint64_t;

struct Rectangle {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The window the window manager calls active (_NET_ACTIVE_WINDOW).
std::optional<WindowID> activeWindow();
// The X window of a realized native, when on X11.
std::optional<WindowID> windowOf(Gtk::Native& native);
// Asks the window manager to activate the window, as a pager would.
void activateWindow(WindowID window);
// The work area of the current desktop (_NET_WORKAREA), else the screen.
std::optional<Rectangle> workArea();
// Moves a realized, undecorated native's window to a screen position.
void moveWindow(Gtk::Native& native, int x, int y);
// Asks the window manager to keep the window above others and off the taskbar.
void keepAbove(Gtk::Native& native);
// The pointer's vertical position on the screen, in root-window pixels.
std::optional<int> pointerRootY();
// The server's time of the latest event GDK has seen, for presenting windows.
std::uint32_t lastUserTime();

}  // namespace x11
}  // namespace tavrin
