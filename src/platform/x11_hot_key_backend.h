#pragma once

#include <memory>
#include <optional>
#include <string>

#include <gdkmm/display.h>

#include "app/services/hot_key_grab_backend.h"

namespace tavrin {

// Global shortcuts on an X server: key grabs on the root window over a
// connection of its own, read by the default GLib main context. Each grab also
// covers the Caps Lock and NumLock states. A press of a key still held down
// (auto-repeat) is not reported again. Without an X display (a Wayland display,
// none at all) no handler can be installed and the hot keys report it.
class X11HotKeyBackend : public HotKeyGrabBackend {
public:
    // On GDK's display when it is an X11 one, else without a display.
    static std::shared_ptr<X11HotKeyBackend> create(const Glib::RefPtr<Gdk::Display>& display);
    // On the named X display; without one when it is absent or cannot be opened.
    static std::shared_ptr<X11HotKeyBackend> open(const std::optional<std::string>& displayName);

    ~X11HotKeyBackend() override;
    X11HotKeyBackend(const X11HotKeyBackend&) = delete;
    X11HotKeyBackend& operator=(const X11HotKeyBackend&) = delete;

    bool hasDisplay() const { return connection_ != nullptr; }

    GrabID registerHotKey(const HotKeyShortcut& shortcut, std::uint32_t hotKeyID) override;
    void unregisterHotKey(GrabID grab) override;
    std::uint32_t lastPressTime() const override { return lastPressTime_; }

protected:
    void checkHandlersCanBeInstalled() override;

private:
    struct Connection;
    explicit X11HotKeyBackend(std::unique_ptr<Connection> connection);

    void handleKeyEvent(bool pressed, unsigned keyCode, unsigned state, unsigned long time);

    std::unique_ptr<Connection> connection_;
    std::uint32_t lastPressTime_ = 0;
};

}  // namespace tavrin
