/*
 * Binds the generic row state to the window hot key's manager. The saved shortcut is the
 * manager's, recording unregisters its controller, confirming commits through the manager, and a
 * cancel registers it again.
 */
#pragma once

#include "app/viewmodels/hot_key_manager.h"
#include "app/viewmodels/hot_key_row_state.h"

namespace tavrin {

// The show/hide-window row: Escape disables the hot key, dropping the draft.
class GlobalHotKeyRowState : public HotKeyRowState {
public:
    explicit GlobalHotKeyRowState(HotKeyManager& manager) : manager_(manager) {}

    HotKeyManager& manager() const { return manager_; }

    // Clearing the manager before endRecording makes the row show no shortcut afterwards, because
    // the saved shortcut is then absent.
    void escape() override {
        manager_.clear();
        endRecording();
    }

protected:
    std::optional<HotKeyShortcut> savedShortcut() const override { return manager_.shortcut(); }
    void releaseForRecording() override { manager_.controller().unregister(); }
    bool commit(const HotKeyShortcut& shortcut) override { return manager_.commit(shortcut); }
    void restoreAfterCancel() override { manager_.activate(); }

private:
    HotKeyManager& manager_;
};

}  // namespace tavrin
