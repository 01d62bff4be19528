#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <sigc++/signal.h>

#include "app/models/app_alert.h"
#include "app/models/hot_key_shortcut.h"
#include "app/viewmodels/hot_key_controller.h"
#include "core/settings_store.h"

namespace tavrin {

// The show/hide-window shortcut: loaded from the settings (Ctrl+Alt+Space when
// none is stored), registered globally as hot key 1, replaced or disabled by
// its settings row; a refused registration becomes the alert. Main loop only.
class HotKeyManager {
public:
    static constexpr const char* kStorageKey = "globalHotKeyShortcut";
    static constexpr const char* kDisabledStorageKey = "globalHotKeyDisabled";
    static HotKeyShortcut defaultShortcut() { return {49, HotKeyShortcut::kControl | HotKeyShortcut::kOption, "Space"}; }

    // Loads the shortcut; registers nothing and writes nothing.
    HotKeyManager(std::shared_ptr<SettingsStore> defaults, std::shared_ptr<HotKeyGrabBackend> backend,
                  std::shared_ptr<MainLoopRuntime> runtime, std::function<void()> action);
    HotKeyManager(const HotKeyManager&) = delete;
    HotKeyManager& operator=(const HotKeyManager&) = delete;

    // Absent while the hot key is disabled.
    const std::optional<HotKeyShortcut>& shortcut() const { return shortcut_; }
    const std::optional<AppAlert>& alert() const { return alert_; }
    // Its settings row releases the shortcut while it records, and the
    // application at its end.
    HotKeyController& controller() { return controller_; }

    // Registers the current shortcut (an alert when refused), or unregisters
    // when disabled.
    void activate();
    // Makes a recorded shortcut active and stored; false, with the alert and
    // the previous state back, when it was refused.
    bool commit(const HotKeyShortcut& shortcut);
    // Disables the hot key; the stored shortcut stays, ignored.
    void clear();
    // The alert was dismissed.
    void dismissAlert();

    // On a change of the shortcut's value; the alert's on every write.
    sigc::signal<void()>& signalShortcutChanged() { return shortcutChanged_; }
    sigc::signal<void()>& signalAlertChanged() { return alertChanged_; }

private:
    void setShortcut(std::optional<HotKeyShortcut> shortcut);
    void setAlert(std::optional<AppAlert> alert);
    void persist(const HotKeyShortcut& shortcut);

    std::shared_ptr<SettingsStore> defaults_;
    HotKeyController controller_;
    std::optional<HotKeyShortcut> shortcut_;
    std::optional<AppAlert> alert_;
    sigc::signal<void()> shortcutChanged_;
    sigc::signal<void()> alertChanged_;
};

}  // namespace tavrin
