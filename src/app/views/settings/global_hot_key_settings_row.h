#pragma once

#include <memory>

#include <gtkmm.h>

#include "app/views/common/scoped_connection.h"

#include "app/viewmodels/global_hot_key_row_state.h"
#include "app/views/settings/hot_key_settings_card.h"

namespace tavrin {

// The show/hide-window hot key, recorded in place; Escape disables it. Shows
// the manager's alert; going away while recording cancels.
class GlobalHotKeySettingsRow : public Gtk::Box {
public:
    GlobalHotKeySettingsRow(HotKeyManager& manager, std::shared_ptr<ApplicationEventMonitor> monitor);
    ~GlobalHotKeySettingsRow() override;

    GlobalHotKeyRowState& state() { return state_; }
    HotKeySettingsCard& card() { return card_; }

private:
    void updateAccessibility();
    void showAlert();

    GlobalHotKeyRowState state_;
    HotKeySettingsCard card_;
    ScopedConnection shortcutChanged_, alertChanged_, stateChanged_;
};

}  // namespace tavrin
