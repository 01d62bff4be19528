#pragma once

#include <cstdint>
#include <optional>

namespace tavrin {

// What the application delegate needs of the desktop: the main window and the
// window that had the focus before the palette. The application implements it
// with GTK and X11; tests with a recording fake.
class AppShellHost {
public:
    using ForeignWindow = std::uint64_t;  // an X window of another client

    virtual ~AppShellHost() = default;

    // The main window exists (neither the palette nor the popover counts).
    virtual bool hasMainWindow() const = 0;
    // It is shown and has the focus.
    virtual bool isMainWindowVisibleAndActive() const = 0;
    // Shows it, raised and focused, with the latest user event's time.
    virtual void presentMainWindow() = 0;
    // Takes it off the screen, keeping it for the next show.
    virtual void hideMainWindow() = 0;

    // The window of another client that has the focus now; none when it is
    // one of ours or cannot be told.
    virtual std::optional<ForeignWindow> activeForeignWindow() const = 0;
    virtual void activateForeignWindow(ForeignWindow window) = 0;
};

}  // namespace tavrin
