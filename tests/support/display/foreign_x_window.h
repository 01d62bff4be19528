#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/display/ui_driver.h"

namespace tavrin::testing {

// "Another application": a plain X window on a connection of its own that
// records the key and button presses it gets. Kept apart: the X11 headers
// must come after every gtkmm header.
class ForeignXWindow {
public:
    ForeignXWindow(int x, int y, int width, int height);
    ~ForeignXWindow();
    ForeignXWindow(const ForeignXWindow&) = delete;
    ForeignXWindow& operator=(const ForeignXWindow&) = delete;

    std::uint64_t id() const { return window_; }
    // Asks the window manager to activate it and waits until it is active.
    bool activate();
    // Destroys the window now (a remembered window going away).
    void destroy();
    // Presses received so far.
    int keyPresses();
    int buttonPresses();
    // A point inside the window, on the screen.
    ScreenPoint centre() const;

    // The window manager's active window.
    std::uint64_t activeWindow();
    // The _NET_WM_STATE atoms of any window, by name.
    std::vector<std::string> windowState(std::uint64_t window);

private:
    void drain();

    void* display_ = nullptr;
    std::uint64_t window_ = 0;
    int x_, y_, width_, height_;
    int keys_ = 0;
    int buttons_ = 0;
};

}  // namespace tavrin::testing
