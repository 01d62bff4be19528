#pragma once

#include "app/viewmodels/command_palette_hot_key_manager.h"
#include "app/viewmodels/hot_key_row_state.h"

namespace tavrin {

// The palette row: its hot key always exists, so Escape only cancels.
class CommandPaletteHotKeyRowState : public HotKeyRowState {
public:
    explicit CommandPaletteHotKeyRowState(CommandPaletteHotKeyManager& manager) : manager_(manager) {}

    CommandPaletteHotKeyManager& manager() const { return manager_; }

    void escape() override { cancel(); }

    // The scope picker: a recording ends first, then the scope applies.
    void chooseScope(CommandPaletteHotKeyScope scope) {
        cancel();
        manager_.setScope(scope);
    }

protected:
    std::optional<HotKeyShortcut> savedShortcut() const override { return manager_.shortcut(); }
    void releaseForRecording() override { manager_.beginRecording(); }
    bool commit(const HotKeyShortcut& shortcut) override { return manager_.commit(shortcut); }
    void restoreAfterCancel() override {
        manager_.setRecording(false);
        manager_.applyActiveRegistration();
    }

private:
    CommandPaletteHotKeyManager& manager_;
};

}  // namespace tavrin
