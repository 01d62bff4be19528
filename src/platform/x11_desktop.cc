/*
 * Talks to the X server and window manager through GDK's own Xlib display. It reads root-window
 * properties, sends EWMH client messages to the root window and moves windows directly. Every
 * public function first asks display(), which is null on any other GDK backend, so each of them
 * then returns none or does nothing. Window IDs cross the interface as the 64-bit WindowID and are
 * cast back to Xlib's Window at each call.
 */
#include "platform/x11_desktop.h"

#include <gdkmm/surface.h>

// X11 after every gtkmm header.
#include <gdk/x11/gdkx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace tavrin::x11 {
namespace {

// Null when GDK has no default display or it is not an X11 one; every caller tests this before it
// touches Xlib.
Display* display() {
    GdkDisplay* gdkDisplay = gdk_display_get_default();
    if (!gdkDisplay || !GDK_IS_X11_DISPLAY(gdkDisplay)) return nullptr;
    return gdk_x11_display_get_xdisplay(gdkDisplay);
}

// A 32-bit-format property of the root window as longs.
std::vector<long> rootProperty(Display* xdisplay, const char* name, Atom type) {
    std::vector<long> values;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(xdisplay, name, False);
    // Reads at most 64 longs from offset 0 and deletes nothing, so a longer property is cut off.
    // Xlib hands format-32 data back as an array of C longs, even where long is 64 bits, which is
    // why the cast at 114 is to long.
    if (XGetWindowProperty(xdisplay, DefaultRootWindow(xdisplay), property, 0, 64, False, type, &actualType, &format,
                           &count, &after, &data) == Success &&
        data) {
        // A property of another type or format gives an empty vector rather than misread bytes.
        if (actualType == type && format == 32) {
            const long* longs = reinterpret_cast<const long*>(data);
            values.assign(longs, longs + count);
        }
        XFree(data);
    }
    return values;
}

// The message names `window` but is sent to the root window with the substructure masks, which is
// where EWMH window managers take such requests. The callers pass three or four longs into data.l.
void sendRootMessage(Display* xdisplay, Window window, const char* type, std::initializer_list<long> data) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(xdisplay, type, False);
    event.xclient.format = 32;
    int index = 0;
    for (long value : data) event.xclient.data.l[index++] = value;
    XSendEvent(xdisplay, DefaultRootWindow(xdisplay), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    // Sends the request now rather than with the next one that blocks.
    XFlush(xdisplay);
}

}  // namespace

std::optional<WindowID> activeWindow() {
    Display* xdisplay = display();
    if (!xdisplay) return std::nullopt;
    auto values = rootProperty(xdisplay, "_NET_ACTIVE_WINDOW", XA_WINDOW);
    // A value of 0 means that no window is active.
    if (values.empty() || values[0] == 0) return std::nullopt;
    // Goes through unsigned long so that an ID with the top bit set does not sign-extend into the
    // 64-bit WindowID.
    return static_cast<WindowID>(static_cast<unsigned long>(values[0]));
}

std::optional<WindowID> windowOf(Gtk::Native& native) {
    if (!display()) return std::nullopt;
    auto surface = native.get_surface();
    // A native that is not yet realized has no surface.
    if (!surface || !GDK_IS_X11_SURFACE(surface->gobj())) return std::nullopt;
    return static_cast<WindowID>(gdk_x11_surface_get_xid(surface->gobj()));
}

void activateWindow(WindowID window) {
    Display* xdisplay = display();
    if (!xdisplay) return;
    // The window may be gone meanwhile: its error must not reach GDK's handler.
    GdkDisplay* gdkDisplay = gdk_display_get_default();
    gdk_x11_display_error_trap_push(gdkDisplay);
    // Source 2: a pager, which window managers obey.
    sendRootMessage(xdisplay, static_cast<Window>(window), "_NET_ACTIVE_WINDOW",
                    {2, static_cast<long>(lastUserTime()), 0});
    gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
}

std::optional<Rectangle> workArea() {
    Display* xdisplay = display();
    if (!xdisplay) return std::nullopt;
    auto values = rootProperty(xdisplay, "_NET_WORKAREA", XA_CARDINAL);
    // Takes the first four values as x, y, width and height.
    if (values.size() >= 4) {
        return Rectangle{static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
                         static_cast<int>(values[3])};
    }
    // Without the property, the whole screen is the work area.
    Screen* screen = DefaultScreenOfDisplay(xdisplay);
    return Rectangle{0, 0, WidthOfScreen(screen), HeightOfScreen(screen)};
}

void moveWindow(Gtk::Native& native, int x, int y) {
    Display* xdisplay = display();
    auto window = windowOf(native);
    if (!xdisplay || !window) return;
    // Moves the window through Xlib directly, not through GDK.
    XMoveWindow(xdisplay, static_cast<Window>(*window), x, y);
    XFlush(xdisplay);
}

void keepAbove(Gtk::Native& native) {
    Display* xdisplay = display();
    auto window = windowOf(native);
    if (!xdisplay || !window) return;
    // In _NET_WM_STATE, 1 is the "add" action. The two atoms set both states in one message, and
    // the final 1 marks the request as coming from a normal application.
    const long add = 1;
    sendRootMessage(xdisplay, static_cast<Window>(*window), "_NET_WM_STATE",
                    {add, static_cast<long>(XInternAtom(xdisplay, "_NET_WM_STATE_ABOVE", False)),
                     static_cast<long>(XInternAtom(xdisplay, "_NET_WM_STATE_SKIP_TASKBAR", False)), 1});
}

std::optional<int> pointerRootY() {
    Display* xdisplay = display();
    if (!xdisplay) return std::nullopt;
    Window root = None, child = None;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned int mask = 0;
    // XQueryPointer returns False when the pointer is on another screen.
    if (!XQueryPointer(xdisplay, DefaultRootWindow(xdisplay), &root, &child, &rootX, &rootY, &windowX, &windowY,
                       &mask)) {
        return std::nullopt;
    }
    return rootY;
}

std::uint32_t lastUserTime() {
    GdkDisplay* gdkDisplay = gdk_display_get_default();
    // Gives 0, X's CurrentTime, on any other backend.
    if (!gdkDisplay || !GDK_IS_X11_DISPLAY(gdkDisplay)) return 0;
    return gdk_x11_display_get_user_time(gdkDisplay);
}

}  // namespace tavrin::x11
