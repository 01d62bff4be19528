/*
 * Turns each window input into one callback. `isCancelling_` latches on the first cancel or clear,
 * so Escape, an outside click, window deactivation and focus loss together trigger at most one.
 */
#include "app/viewmodels/hot_key_recorder.h"

namespace tavrin {

void HotKeyRecorder::handleKeyDown(const HotKeyEvent& event) {
    // Repeats are dropped before anything else, Return and Escape included.
    if (event.isRepeat) return;
    // Taken first, so these keys never become a recorded shortcut.
    if (event.keyCode == kReturnKeyCode || event.keyCode == kKeypadEnterKeyCode) {
        // Confirm does not latch and fires again on every press.
        callbacks_.onConfirm();
        return;
    }
    if (event.keyCode == kEscapeKeyCode) {
        if (isCancelling_) return;
        isCancelling_ = true;
        // Copied: the owner may end the recording, and this recorder, inside.
        if (auto clear = callbacks_.onClear) {
            clear();
        } else {
            auto cancel = callbacks_.onCancel;
            cancel();
        }
        return;
    }
    // HotKeyShortcut::fromEvent decides validity; no result means the key is reported as invalid.
    if (auto shortcut = HotKeyShortcut::fromEvent(event)) {
        auto report = callbacks_.onShortcut;
        report(*shortcut);
    } else {
        auto report = callbacks_.onInvalid;
        report();
    }
}

void HotKeyRecorder::handleMouseDown(bool insideRecorder) {
    if (!insideRecorder) cancelOnce();
}

void HotKeyRecorder::handleWindowDeactivated() { cancelOnce(); }

void HotKeyRecorder::handleFocusLost() { cancelOnce(); }

void HotKeyRecorder::cancelOnce() {
    if (isCancelling_) return;
    isCancelling_ = true;
    auto cancel = callbacks_.onCancel;
    cancel();
}

}  // namespace tavrin
