/*
 * Plays another application's window in tests. It opens its own Xlib connection, creates and maps
 * a plain window at the requested place, and counts the key and button presses the server delivers
 * to it. Counts update lazily: keyPresses and buttonPresses first drain the connection's queue, so
 * they include only events the server has sent by then. It also reads window-manager properties on
 * the root and on any window, and activates itself through xdotool, polling _NET_ACTIVE_WINDOW
 * until the window manager reports it.
 */
#include "support/display/foreign_x_window.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "app/services/process_runner.h"

namespace tavrin::testing {
namespace {

::Display* xd(void* display) { return static_cast<::Display*>(display); }

}  // namespace

ForeignXWindow::ForeignXWindow(int x, int y, int width, int height) : x_(x), y_(y), width_(width), height_(height) {
    display_ = XOpenDisplay(nullptr);
    // A null name makes Xlib use DISPLAY, so the window lands on the display that variable names.
    if (!display_) throw std::runtime_error("no X display");
    ::Display* display = xd(display_);
    // Border width 0 and border pixel 0, with a white background.
    const ::Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), x, y,
                                                static_cast<unsigned>(width), static_cast<unsigned>(height), 0, 0,
                                                WhitePixel(display, DefaultScreen(display)));
    window_ = window;
    XStoreName(display, window, "Other Application");
    // Only presses are selected, so drain sees no other input events from this window.
    XSelectInput(display, window, KeyPressMask | ButtonPressMask);
    // Place it where asked, as a user would have.
    XSizeHints hints{};
    // USPosition and USSize mark the geometry as chosen by the user rather than by the program.
    hints.flags = USPosition | USSize;
    hints.x = x;
    hints.y = y;
    hints.width = width;
    hints.height = height;
    XSetWMNormalHints(display, window, &hints);
    XMapWindow(display, window);
    // XSync returns only after the server has processed the create and map requests.
    XSync(display, False);
}

ForeignXWindow::~ForeignXWindow() {
    // After destroy, window_ is 0, so a window already destroyed by a test is not destroyed twice.
    destroy();
    XCloseDisplay(xd(display_));
}

bool ForeignXWindow::activate() {
    // Each round asks xdotool to activate the window, then checks 20 times 25 ms apart (about 0.5
    // s) before asking again, for up to 5 s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        ProcessRunner::run("/usr/bin/xdotool", {"windowactivate", std::to_string(window_)});
        for (int i = 0; i < 20; ++i) {
            if (activeWindow() == window_) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
    }
    return false;
}

void ForeignXWindow::destroy() {
    // A zero id means the window is already gone, so repeated calls do nothing.
    if (!window_) return;
    XDestroyWindow(xd(display_), static_cast<::Window>(window_));
    XSync(xd(display_), False);
    window_ = 0;
}

void ForeignXWindow::drain() {
    ::Display* display = xd(display_);
    // XSync first, so every event the server has sent is in the local queue before XPending counts
    // it.
    XSync(display, False);
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == KeyPress) ++keys_;
        if (event.type == ButtonPress) ++buttons_;
    }
}

int ForeignXWindow::keyPresses() {
    drain();
    return keys_;
}

int ForeignXWindow::buttonPresses() {
    drain();
    return buttons_;
}

ScreenPoint ForeignXWindow::centre() const {
    ::Display* display = xd(display_);
    int x = 0, y = 0;
    ::Window child = 0;
    // Uses the size given at construction. A 200x100 window gives the point (100, 50) inside it,
    // translated to root coordinates.
    XTranslateCoordinates(display, static_cast<::Window>(window_), DefaultRootWindow(display), width_ / 2,
                          height_ / 2, &x, &y, &child);
    return {x, y};
}

std::uint64_t ForeignXWindow::activeWindow() {
    ::Display* display = xd(display_);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::uint64_t active = 0;
    // Reads at most one item of type WINDOW. Xlib hands 32-bit items back as longs, hence the
    // unsigned long read. A missing property, or a count other than 1, leaves 0.
    if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_ACTIVE_WINDOW", False), 0,
                           1, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data) {
        if (count == 1) active = *reinterpret_cast<unsigned long*>(data);
        XFree(data);
    }
    return active;
}

std::vector<std::string> ForeignXWindow::windowState(std::uint64_t window) {
    ::Display* display = xd(display_);
    std::vector<std::string> names;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // At most 64 atoms are read. An atom whose name cannot be fetched is skipped.
    if (XGetWindowProperty(display, static_cast<::Window>(window), XInternAtom(display, "_NET_WM_STATE", False), 0,
                           64, False, XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        data) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            char* name = XGetAtomName(display, atoms[i]);
            if (name) {
                names.emplace_back(name);
                XFree(name);
            }
        }
        XFree(data);
    }
    return names;
}

}  // namespace tavrin::testing
