#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "app/models/hot_key_shortcut.h"

namespace tavrin {

// The system side of global shortcuts: grabs of key combinations, each
// reported under the id it was registered with, and the handlers that hear
// those presses. A press is offered to the handlers in the order they were
// installed until one takes it. Main loop only; handlers run there too.
//
// The X11 backend (src/platform) grabs on the root window; tests use a fake.
class HotKeyGrabBackend {
public:
    using HandlerID = std::uint64_t;
    using GrabID = std::uint64_t;
    // True when the handler took the press.
    using PressHandler = std::function<bool(std::uint32_t hotKeyID)>;

    virtual ~HotKeyGrabBackend() = default;

    // Throws HotKeyError (eventHandler) when presses cannot be heard at all.
    HandlerID installHandler(PressHandler handler);
    void removeHandler(HandlerID handler);

    // Grabs the shortcut's key with its Shift, Ctrl, Alt and Super, whatever
    // the Caps Lock and NumLock states; other modifier bits are ignored.
    // Throws HotKeyError (registration) when the system refuses, also when
    // another hot key of this backend holds the same combination.
    virtual GrabID registerHotKey(const HotKeyShortcut& shortcut, std::uint32_t hotKeyID) = 0;
    virtual void unregisterHotKey(GrabID grab) = 0;

    // The system's time of the last press offered to the handlers (0 before
    // any): a window shown for a press presents itself with it.
    virtual std::uint32_t lastPressTime() const { return 0; }

protected:
    // Throws HotKeyError when no handler can be installed.
    virtual void checkHandlersCanBeInstalled() {}

    // Offers a press to the handlers; true when one took it.
    bool dispatchPress(std::uint32_t hotKeyID);

private:
    std::map<HandlerID, PressHandler> handlers_;  // ids grow: the map keeps installation order
    HandlerID nextHandler_ = 1;
};

}  // namespace tavrin
