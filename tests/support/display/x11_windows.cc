/*
 * Bridges GTK natives to Xlib. Each helper takes the native's GDK surface, gets the X display and
 * window id from GDK's X11 backend, and asks the X server directly. They need the X11 backend and
 * a surface; only isViewable checks that the surface exists.
 */
#include "support/display/x11_windows.h"

#include <gdk/x11/gdkx.h>
#include <X11/Xlib.h>

namespace tavrin::testing {
namespace {

::Display* xDisplay(Gtk::Native& native) {
    return gdk_x11_display_get_xdisplay(gdk_surface_get_display(native.get_surface()->gobj()));
}

::Window xWindow(Gtk::Native& native) { return gdk_x11_surface_get_xid(native.get_surface()->gobj()); }

}  // namespace

ScreenPoint surfaceOrigin(Gtk::Native& native) {
    ::Display* display = xDisplay(native);
    int x = 0, y = 0;
    ::Window child = 0;
    // The X window's (0, 0) translated to root coordinates is its top-left corner on the screen.
    XTranslateCoordinates(display, xWindow(native), DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return {x, y};
}

bool isViewable(Gtk::Native& native) {
    if (!native.get_surface()) return false;
    XWindowAttributes attributes{};
    // A zero return from XGetWindowAttributes (failure) counts as not viewable.
    if (!XGetWindowAttributes(xDisplay(native), xWindow(native), &attributes)) return false;
    return attributes.map_state == IsViewable;
}

void resizeSurface(Gtk::Native& native, int width, int height) {
    ::Display* display = xDisplay(native);
    XResizeWindow(display, xWindow(native), static_cast<unsigned>(width), static_cast<unsigned>(height));
    // XFlush sends the request without waiting for the server; callers such as resizeAndWait then
    // wait for GTK to follow.
    XFlush(display);
}

}  // namespace tavrin::testing
