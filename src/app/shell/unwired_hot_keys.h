#pragma once

#include "app/viewmodels/app_hot_keys.h"

namespace tavrin {

// The hot keys until the managers are wired in: nothing is registered, and
// the palette's presented state is kept here so the delegate's palette logic
// works unchanged. Replace with forwarding to HotKeyManager and
// CommandPaletteHotKeyManager.
class UnwiredHotKeys : public AppHotKeys {
public:
    void activateWindowHotKey(std::function<void()> toggle) override { toggle_ = std::move(toggle); }
    void activatePaletteHotKey(std::function<void()> present, std::function<void()> dismiss) override {
        present_ = std::move(present);
        dismiss_ = std::move(dismiss);
    }
    bool isPalettePresented() const override { return presented_; }
    void setPalettePresented(bool presented) override { presented_ = presented; }
    void dismissPalette() override {
        presented_ = false;
        if (dismiss_) dismiss_();
    }
    void unregisterAll() override {}

    // What a press of each shortcut would do.
    void pressWindowHotKey() {
        if (toggle_) toggle_();
    }
    void pressPaletteHotKey() {
        if (presented_) {
            dismissPalette();
        } else {
            presented_ = true;
            if (present_) present_();
        }
    }

private:
    std::function<void()> toggle_;
    std::function<void()> present_;
    std::function<void()> dismiss_;
    bool presented_ = false;
};

}  // namespace tavrin
