#pragma once

#include <memory>
#include <string>

#include <gtkmm.h>

#include "app/views/common/scoped_connection.h"

#include "app/shell/application_event_monitor.h"
#include "app/viewmodels/app_settings.h"
#include "app/viewmodels/update_controller.h"
#include "app/views/common/update_ready_button.h"
#include "app/views/settings/command_palette_hot_key_settings_row.h"
#include "app/views/settings/global_hot_key_settings_row.h"

namespace tavrin {

// The settings form: General (start on login, menu-bar icon), Keyboard (the
// two hot-key rows) and Updates (version, then the restart button or "Check
// for Updates"). It keeps no state of its own. Each time it is shown it
// refreshes start at login from the login item, and it shows the settings'
// alert.
class SettingsView : public Gtk::ScrolledWindow {
public:
    SettingsView(std::shared_ptr<AppSettings> settings, UpdateController& updateController,
                 HotKeyManager& hotKeyManager, CommandPaletteHotKeyManager& commandPaletteHotKeyManager,
                 std::shared_ptr<ApplicationEventMonitor> monitor, std::string appVersion);

    // The version the row shows: the given text, or "—" when it is empty.
    static std::string versionText(const std::string& version);

    Gtk::Switch& startOnLoginSwitch() { return startOnLogin_; }
    Gtk::Spinner& startOnLoginSpinner() { return spinner_; }
    Gtk::Switch& menuBarIconSwitch() { return menuBarIcon_; }
    Gtk::Label& versionLabel() { return version_; }
    Gtk::Button& checkForUpdatesButton() { return checkForUpdates_; }
    GlobalHotKeySettingsRow& windowRow() { return windowRow_; }
    CommandPaletteHotKeySettingsRow& paletteRow() { return paletteRow_; }

private:
    Gtk::ListBox& addSection(const std::string& title);
    Gtk::Box& addRow(Gtk::ListBox& section, const std::string& label);
    void refresh();
    void showAlert();

    std::shared_ptr<AppSettings> settings_;
    UpdateController& updateController_;
    Gtk::Box form_{Gtk::Orientation::VERTICAL, 6};
    Gtk::Switch startOnLogin_;
    Gtk::Spinner spinner_;
    Gtk::Switch menuBarIcon_;
    GlobalHotKeySettingsRow windowRow_;
    CommandPaletteHotKeySettingsRow paletteRow_;
    Gtk::Label version_;
    UpdateReadyButton updateReady_;
    Gtk::Button checkForUpdates_{"Check for Updates"};
    bool refreshing_ = false;
    ScopedConnection startChanged_, updatingChanged_, iconChanged_, alertChanged_, readyChanged_;
};

}  // namespace tavrin
