#pragma once

#include <functional>

#include "app/models/hot_key_event.h"
#include "app/models/hot_key_shortcut.h"

namespace tavrin {

// What the shortcut recorder reports for each input while a settings row
// records: one report per accepted key press (none for a repeat), and at most
// one cancel or clear from the whole recorder. Each recording uses a new one.
// The widget (HotKeyRecorderView) feeds it its window's events.
class HotKeyRecorder {
public:
    static constexpr std::uint32_t kReturnKeyCode = 36;
    static constexpr std::uint32_t kKeypadEnterKeyCode = 76;
    static constexpr std::uint32_t kEscapeKeyCode = 53;

    struct Callbacks {
        std::function<void(const HotKeyShortcut&)> onShortcut = [](const HotKeyShortcut&) {};
        std::function<void()> onCancel = [] {};
        // When given, Escape clears instead of cancelling.
        std::function<void()> onClear;
        std::function<void()> onConfirm = [] {};
        std::function<void()> onInvalid = [] {};
    };

    HotKeyRecorder() = default;
    explicit HotKeyRecorder(Callbacks callbacks) : callbacks_(std::move(callbacks)) {}

    // The owner's callbacks may change while recording.
    void setCallbacks(Callbacks callbacks) { callbacks_ = std::move(callbacks); }

    // Return or keypad Enter confirm, Escape clears or cancels, a key with
    // Ctrl, Alt or Super is a shortcut, any other key is invalid.
    void handleKeyDown(const HotKeyEvent& event);
    // A mouse button went down in one of the application's windows.
    void handleMouseDown(bool insideRecorder);
    // The recorder's window stopped being the active one.
    void handleWindowDeactivated();
    // The recorder lost the keyboard focus while in its window.
    void handleFocusLost();

    bool isCancelling() const { return isCancelling_; }

private:
    void cancelOnce();

    Callbacks callbacks_;
    bool isCancelling_ = false;
};

}  // namespace tavrin
