/*
 * Flags the palette panel's window and finds where to place it on X11. The skip hints and the move
 * to the current desktop go through GDK's X11 surface calls, and the above state goes through
 * keepAbove. The work area is that of the monitor whose geometry holds the pointer. If no monitor
 * holds it, the first monitor's area is used, and with no monitors the root window's.
 */
#include "platform/x11_floating_panel.h"

#include <gdkmm/display.h>
#include <gdkmm/monitor.h>
#include <gdkmm/surface.h>

// X11 after every gtkmm header.
#include <gdk/x11/gdkx.h>
#include <X11/Xlib.h>

namespace tavrin::x11 {
namespace {

// Null for an unrealized native or a non-X11 surface.
GdkSurface* x11Surface(Gtk::Native& native) {
    auto surface = native.get_surface();
    if (!surface || !GDK_IS_X11_SURFACE(surface->gobj())) return nullptr;
    return surface->gobj();
}

}  // namespace

void skipTaskbarAndPager(Gtk::Native& native) {
    GdkSurface* surface = x11Surface(native);
    if (!surface) return;
    gdk_x11_surface_set_skip_taskbar_hint(surface, TRUE);
    gdk_x11_surface_set_skip_pager_hint(surface, TRUE);
}

void floatOnCurrentDesktop(Gtk::Native& native) {
    GdkSurface* surface = x11Surface(native);
    if (!surface) return;
    gdk_x11_surface_move_to_current_desktop(surface);
    // keepAbove also asks for the skip-taskbar state.
    keepAbove(native);
}

std::optional<Rectangle> pointerMonitorWorkArea() {
    GdkDisplay* gdkDisplay = gdk_display_get_default();
    if (!gdkDisplay || !GDK_IS_X11_DISPLAY(gdkDisplay)) return std::nullopt;
    Display* xdisplay = gdk_x11_display_get_xdisplay(gdkDisplay);
    Window root = DefaultRootWindow(xdisplay), rootReturn = None, child = None;
    int x = 0, y = 0, windowX = 0, windowY = 0;
    unsigned int mask = 0;
    // When this fails, no monitor matches and the first one's work area is returned.
    const bool pointer = XQueryPointer(xdisplay, root, &rootReturn, &child, &x, &y, &windowX, &windowY, &mask);
    GListModel* monitors = gdk_display_get_monitors(gdkDisplay);
    const guint count = g_list_model_get_n_items(monitors);
    std::optional<Rectangle> first;
    for (guint i = 0; i < count; ++i) {
        // The item comes with a new reference, which is dropped at 309 once both rectangles are
        // read.
        auto* monitor = static_cast<GdkMonitor*>(g_list_model_get_item(monitors, i));
        GdkRectangle geometry{}, area{};
        gdk_monitor_get_geometry(monitor, &geometry);
        gdk_x11_monitor_get_workarea(monitor, &area);
        g_object_unref(monitor);
        const Rectangle workArea{area.x, area.y, area.width, area.height};
        if (!first) first = workArea;
        // The bounds are half-open. For a monitor at x 1920 with width 1920, the pointer matches
        // at x 1920 through 3839, and x 3840 falls to the next monitor.
        if (pointer && x >= geometry.x && x < geometry.x + geometry.width && y >= geometry.y &&
            y < geometry.y + geometry.height) {
            return workArea;
        }
    }
    // With no monitors at all, this falls back to the root-window work area.
    return first ? first : workArea();
}

}  // namespace tavrin::x11
