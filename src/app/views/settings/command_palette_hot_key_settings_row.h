/*
 * Declares the command palette hot key row: the recording card, the "Window Only" and "Global"
 * toggle pair with its caption, and accessors to them for callers and tests. The row state is
 * declared before the card so it exists when the card takes it by reference, and refreshing_ marks
 * the scope being copied onto the buttons from the manager.
 */
#pragma once

#include <memory>

#include <gtkmm.h>

#include "app/views/common/scoped_connection.h"

#include "app/viewmodels/command_palette_hot_key_row_state.h"
#include "app/views/settings/hot_key_settings_card.h"

namespace tavrin {

// The palette hot key, recorded in place (Escape cancels), and where it
// works: "Window Only" or "Global", with the scope's description.
class CommandPaletteHotKeySettingsRow : public Gtk::Box {
public:
    CommandPaletteHotKeySettingsRow(CommandPaletteHotKeyManager& manager,
                                    std::shared_ptr<ApplicationEventMonitor> monitor);
    ~CommandPaletteHotKeySettingsRow() override;

    CommandPaletteHotKeyRowState& state() { return state_; }
    HotKeySettingsCard& card() { return card_; }
    Gtk::ToggleButton& windowOnlyButton() { return windowOnly_; }
    Gtk::ToggleButton& globalButton() { return global_; }
    Gtk::Label& description() { return description_; }

    static std::string scopeDescription(CommandPaletteHotKeyScope scope);

private:
    void refreshScope();
    void showAlert();

    // Declared before card_, which is constructed with a reference to it.
    CommandPaletteHotKeyRowState state_;
    HotKeySettingsCard card_;
    Gtk::Box picker_{Gtk::Orientation::HORIZONTAL};
    Gtk::ToggleButton windowOnly_{"Window Only"};
    Gtk::ToggleButton global_{"Global"};
    Gtk::Label description_;
    // True only inside refreshScope, so the toggled handlers ignore the buttons' programmatic
    // changes.
    bool refreshing_ = false;
    ScopedConnection shortcutChanged_, scopeChanged_, alertChanged_;
};

}  // namespace tavrin
