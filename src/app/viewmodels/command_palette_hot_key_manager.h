#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <sigc++/signal.h>

#include "app/models/app_alert.h"
#include "app/models/command_palette_hot_key_scope.h"
#include "app/models/hot_key_shortcut.h"
#include "app/viewmodels/hot_key_controller.h"
#include "app/viewmodels/key_down_monitors.h"
#include "core/settings_store.h"

namespace tavrin {

// The palette shortcut (Super+K when none is stored), its scope and whether the
// palette is shown. Global scope: hot key 2, whichever application is in
// front. Window-only scope: a key-down monitor of the application's windows,
// matching key and every stored modifier bit (Caps Lock included) and
// consuming the press. A press toggles the palette. Main loop only.
class CommandPaletteHotKeyManager {
public:
    static constexpr const char* kShortcutStorageKey = "commandPaletteHotKeyShortcut";
    static constexpr const char* kScopeStorageKey = "commandPaletteHotKeyScope";
    static HotKeyShortcut defaultShortcut() { return {40, HotKeyShortcut::kCommand, "K"}; }

    // Loads the shortcut and the scope; registers nothing.
    CommandPaletteHotKeyManager(std::shared_ptr<SettingsStore> defaults, std::shared_ptr<HotKeyGrabBackend> backend,
                                std::shared_ptr<MainLoopRuntime> runtime, std::shared_ptr<KeyDownMonitors> monitors);
    ~CommandPaletteHotKeyManager();
    CommandPaletteHotKeyManager(const CommandPaletteHotKeyManager&) = delete;
    CommandPaletteHotKeyManager& operator=(const CommandPaletteHotKeyManager&) = delete;

    const HotKeyShortcut& shortcut() const { return shortcut_; }
    CommandPaletteHotKeyScope scope() const { return scope_; }
    bool isPresented() const { return isPresented_; }
    bool isRecording() const { return isRecording_; }
    const std::optional<AppAlert>& alert() const { return alert_; }

    // Show and hide the palette.
    std::function<void()> presentHandler;
    std::function<void()> dismissHandler;

    // Makes the registration match the state: nothing while recording, else
    // the hot key (a refusal is silent) or the key-down monitor.
    void applyActiveRegistration();
    // Set the flag, then call the handler, even when the flag had that value.
    void present();
    void dismiss();
    // What a press of the shortcut does.
    void toggle();
    // Releases the shortcut while the settings row records a new one.
    void beginRecording();
    // Stores and activates a recorded shortcut; false, with the alert and the
    // previous shortcut back, when the system refused it.
    bool commit(const HotKeyShortcut& shortcut);
    // Stores the scope and re-registers; the same scope changes nothing.
    void setScope(CommandPaletteHotKeyScope scope);
    // At the application's end.
    void unregisterAll();

    // Direct assignments by the palette's views and the settings row.
    void setPresented(bool presented);
    void setRecording(bool recording);
    void dismissAlert();

    // On a change of the value; the alert's on every write.
    sigc::signal<void()>& signalShortcutChanged() { return shortcutChanged_; }
    sigc::signal<void()>& signalScopeChanged() { return scopeChanged_; }
    sigc::signal<void()>& signalPresentedChanged() { return presentedChanged_; }
    sigc::signal<void()>& signalRecordingChanged() { return recordingChanged_; }
    sigc::signal<void()>& signalAlertChanged() { return alertChanged_; }

private:
    HotKeyController& globalController();
    void installLocalMonitor();
    void removeLocalMonitor();
    bool handleLocalKeyDown(const HotKeyEvent& event);
    void setShortcut(const HotKeyShortcut& shortcut);
    void setAlert(std::optional<AppAlert> alert);

    std::shared_ptr<SettingsStore> defaults_;
    std::shared_ptr<HotKeyGrabBackend> backend_;
    std::shared_ptr<MainLoopRuntime> runtime_;
    std::shared_ptr<KeyDownMonitors> monitors_;
    std::unique_ptr<HotKeyController> globalController_;  // made on first use
    std::optional<KeyDownMonitors::MonitorID> localMonitor_;

    HotKeyShortcut shortcut_;
    CommandPaletteHotKeyScope scope_ = CommandPaletteHotKeyScope::global;
    bool isPresented_ = false;
    bool isRecording_ = false;
    std::optional<AppAlert> alert_;

    sigc::signal<void()> shortcutChanged_;
    sigc::signal<void()> scopeChanged_;
    sigc::signal<void()> presentedChanged_;
    sigc::signal<void()> recordingChanged_;
    sigc::signal<void()> alertChanged_;
};

}  // namespace tavrin
